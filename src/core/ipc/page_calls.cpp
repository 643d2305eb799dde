#include "core/ipc/page_calls.h"

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "core/text/utf8.h"

namespace orvel::ipc {

namespace {

// JSON text as it goes into a script: the escapes keep it one expression
// whatever its strings hold. Line and paragraph separators end a line in
// older script engines, and "</" or "<!--" could end or open a tag where a
// script stands inside markup; outside strings JSON has none of these.
std::string script_json(std::string json) {
  static constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
  static constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";
  std::string out;
  out.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    std::string_view rest = std::string_view(json).substr(i);
    if (rest.starts_with(kLineSeparator)) {
      out += "\\u2028";
      i += kLineSeparator.size() - 1;
    } else if (rest.starts_with(kParagraphSeparator)) {
      out += "\\u2029";
      i += kParagraphSeparator.size() - 1;
    } else if (rest.starts_with("</")) {
      out += "<\\/";
      ++i;
    } else if (rest.starts_with("<!--")) {
      out += "\\u003c!--";
      i += 3;
    } else {
      out += json[i];
    }
  }
  return out;
}

// The page functions called are the browser's own names; anything but a
// plain identifier would change what the script does.
void check_function_name(std::string_view name) {
  bool ok = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
  for (char c : name) {
    ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$');
  }
  if (!ok) broken_invariant("page function name is no identifier: " + std::string(name));
}

// The argument as it goes into a script. Text that is not UTF-8 cannot be
// written as JSON, so an argument holding any becomes null, as does every
// value that cannot be written. The writer copies the bytes of strings and
// keys as they are, so the written text holds such bytes exactly when the
// value does.
std::string script_argument(std::string json) {
  if (!orvel::text::is_valid_utf8(json)) return "null";
  return script_json(std::move(json));
}

std::string guarded_call(std::string_view function, std::string argument_json) {
  check_function_name(function);
  std::string fn(function);
  return "window." + fn + " && window." + fn + "(" + script_argument(std::move(argument_json)) + ");";
}

constexpr json::Field<CosmeticPayload> kCosmeticPayloadFields[] = {
    json::required<&CosmeticPayload::hide>("hide"),
    json::required<&CosmeticPayload::generichide>("generichide"),
    json::required<&CosmeticPayload::script>("script"),
};
constexpr json::Record<CosmeticPayload> kCosmeticPayload{"struct CosmeticPayload", kCosmeticPayloadFields};

}  // namespace

const json::Record<CosmeticPayload>& json_record(json::Tag<CosmeticPayload>) {
  return kCosmeticPayload;
}

std::string receive_script(const json::Value& message) {
  return receive_script_text(json::write_text(message, json::Layout::Compact));
}

std::string receive_script_text(std::string message_json) {
  return "try{window.__orvelReceive && window.__orvelReceive(" + script_argument(std::move(message_json)) +
         ");}catch(e){window.__orvelReport && window.__orvelReport('receive: '+(e && e.stack || e));}";
}

std::string js_call_value(std::string_view function, const json::Value& value) {
  return guarded_call(function, json::write_text(value, json::Layout::Compact));
}

std::string js_call_string(std::string_view function, std::string_view text) {
  return guarded_call(function, json::to_text(std::string(text), json::Layout::Compact));
}

std::string js_call_strings(std::string_view function, const std::vector<std::string>& texts) {
  return guarded_call(function, json::to_text(texts, json::Layout::Compact));
}

std::string cosmetic_script(std::string_view function, const CosmeticPayload& payload) {
  return guarded_call(function, json::to_text(payload, json::Layout::Compact));
}

json::Value json_string_value(std::string_view text) {
  return json::Value(std::string(text));
}

}  // namespace orvel::ipc
