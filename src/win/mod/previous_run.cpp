/*
 * Turns the record of an unclean end into changed settings, a log line and the data for the
 * recovery page. The risk label is applied first, because the names it collects feed both the
 * warning and the recovery info. Settings are changed in place through the reference and are not
 * saved here.
 */
#include "win/mod/previous_run.h"

#include <fmt/format.h>

#include "core/json/sink.h"
#include "core/runstate/crash_report.h"

namespace orvel::win {
namespace {

// Switches off `flag` and names the feature, only when it was on.
void switch_off(bool& flag, const char* feature, std::vector<std::string>& disabled) {
  if (!flag) return;
  flag = false;
  disabled.emplace_back(feature);
}

void apply_risk_label(Settings& settings, std::string_view label, std::string_view webkit_version,
                      std::vector<std::string>& disabled) {
  if (label == "memory") {
    switch_off(settings.tab_memory, "tabMemory", disabled);
  } else if (label == "frames") {
    // Stores the engine version instead of clearing a flag, so the feature is listed even if that
    // version was already stored.
    settings.frames_off_runtime = std::string(webkit_version);
    disabled.emplace_back("pageFrames");
  } else if (label == "preview") {
    switch_off(settings.tab_previews, "tabPreviews", disabled);
  } else if (label == "capture") {
    switch_off(settings.thumbnails, "thumbnails", disabled);
  }
}

std::string as_quoted(std::string_view text) {
  std::string out;
  json::append_string(out, text);
  return out;
}

std::string quoted_list(const std::vector<std::string>& names) {
  std::string out = "[";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += ", ";
    out += as_quoted(names[i]);
  }
  return out + "]";
}

}  // namespace

bool safe_mode_for(const runstate::PreviousRun& previous) {
  // Any label rules safe mode out, even one that switched nothing off: three unclean ends give
  // true with an empty risk, false with "memory".
  return previous.risk.empty() && previous.unclean >= 2;
}

Judgement judge_previous_run(Settings& settings, const runstate::PreviousRun& previous,
                             const std::optional<std::string>& log_text, std::string_view webkit_version) {
  Judgement out;
  if (!previous.was_running) return out;
  apply_risk_label(settings, previous.risk, webkit_version, out.disabled);
  std::optional<std::string> report;
  // Without log text the report stays empty and the warning shows false.
  if (log_text) report = runstate::last_crash_report(*log_text, previous.started);
  bool safe = safe_mode_for(previous);
  out.warning = fmt::format(
      "lần chạy trước kết thúc bất thường (đang làm: {}, liên tiếp: {}, có báo cáo lỗi: {}); tắt: {}; chế độ an "
      "toàn: {}",
      as_quoted(previous.risk), previous.unclean, report.has_value(), quoted_list(out.disabled), safe);
  out.recovery = RecoveryInfo{out.disabled, previous.risk, std::move(report), safe};
  return out;
}

bool offer_recovery_page(const std::optional<RecoveryInfo>& recovery) {
  // One unclean end with no label and no report fills `recovery`, yet gives false here.
  return recovery && (!recovery->disabled.empty() || recovery->safe_mode || recovery->report);
}

}  // namespace orvel::win
