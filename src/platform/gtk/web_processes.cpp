#include "platform/gtk/web_processes.h"

#include <fmt/format.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/log/log.h"
#include "core/tasks/process_tree.h"
#include "platform/gtk/glib_util.h"
#include "platform/gtk/platform_impl.h"
#include "platform/gtk/view_impl.h"

namespace orvel::platform::gtk {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLibrary = "liborvel_web_process.so";

// The folder that holds the module: web-process/ beside the executable or
// above it (the build), else the install's folder relative to the
// executable's.
std::optional<fs::path> module_dir() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  const fs::path here = exe.parent_path();
  for (const fs::path& dir : {here / "web-process", here.parent_path() / "web-process",
                              here.parent_path().parent_path() / "web-process", here / ORVEL_WEB_PROCESS_INSTALLED})
    if (fs::is_regular_file(dir / kLibrary, error)) return dir.lexically_normal();
  return std::nullopt;
}

// The pid names one of the engine's web processes that this process
// started, as the kernel says now: a pid the measurement knew may have been
// reused since.
bool own_web_process(uint32_t pid) {
  std::ifstream in(fmt::format("/proc/{}/stat", pid), std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return false;
  const std::optional<ProcStat> stat = parse_proc_stat(line);
  return stat && stat->ppid == static_cast<uint32_t>(::getpid()) && engine_process_kind(stat->comm) == "renderer";
}

}  // namespace

bool load_web_process_module(WebKitWebContext* context) {
  const std::optional<fs::path> dir = module_dir();
  if (!dir) {
    log::warn(kLogTarget,
              fmt::format("không thấy {}: không biết trang nào chạy trong tiến trình nào của trình duyệt", kLibrary));
    return false;
  }
  webkit_web_context_set_web_extensions_directory(context, dir->c_str());
  return true;
}

std::optional<uint32_t> reported_web_process(WebKitUserMessage* message) {
  const char* name = webkit_user_message_get_name(message);
  if (!name || std::string_view(name) != kWebProcessMessage) return std::nullopt;
  GVariant* pid = webkit_user_message_get_parameters(message);
  if (!pid || !g_variant_is_of_type(pid, G_VARIANT_TYPE_UINT32)) return std::nullopt;
  return g_variant_get_uint32(pid);
}

std::vector<ProcessInfo> GtkPlatform::measure_processes() {
  std::map<uint32_t, std::vector<uint32_t>> pages;
  for (const auto& [widget, view] : views_)
    if (view->web_process() != 0) pages[view->web_process()].push_back(view->page_id());
  const long ticks = ::sysconf(_SC_CLK_TCK);
  return measure_process_tree("/proc", static_cast<uint32_t>(::getpid()), pages,
                              ticks > 0 ? static_cast<uint64_t>(ticks) : 100);
}

Status GtkPlatform::end_web_process(uint32_t pid) {
  if (!own_web_process(pid)) return fail(fmt::format("{} is no web process of the browser", pid));
  // Through a view it serves, the engine ends it as asked for and tells
  // every view of it; a process that serves none (kept ready for the next
  // page) has no view to ask.
  for (const auto& [widget, view] : views_) {
    if (view->web_process() != pid) continue;
    webkit_web_view_terminate_web_process(widget);
    return {};
  }
  // Where pages cannot report, a process that says nothing may well draw
  // the browser's own views.
  if (!pages_report_) return fail(fmt::format("which pages process {} serves is unknown", pid));
  if (::kill(static_cast<pid_t>(pid), SIGKILL) != 0) return fail(fmt::format("kill {}: {}", pid, strerror(errno)));
  return {};
}

}  // namespace orvel::platform::gtk
