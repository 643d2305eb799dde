#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json/json.h"

namespace orvel::ipc {

// The argument of the page helper's cosmetic call.
struct CosmeticPayload {
  std::vector<std::string> hide;  // CSS selectors to hide
  bool generichide = false;       // the engine turned generic hiding off
  std::string script;             // script text to run, empty for none
};

const json::Record<CosmeticPayload>& json_record(json::Tag<CosmeticPayload>);

// Delivers a message to one of the browser's own views; an exception thrown
// by the page's handler goes back to the browser as a script error report.
std::string receive_script(const json::Value& message);
// The same for a message already written as JSON text.
std::string receive_script_text(std::string message_json);

// "window.<name> && window.<name>(<argument>);": a no-op on a page that does
// not define the function. The name is one of the browser's own constants.
std::string js_call_value(std::string_view function, const json::Value& value);
std::string js_call_string(std::string_view function, std::string_view text);
std::string js_call_strings(std::string_view function, const std::vector<std::string>& texts);
std::string cosmetic_script(std::string_view function, const CosmeticPayload& payload);

// A JSON string value holding a copy of the text.
json::Value json_string_value(std::string_view text);

}  // namespace orvel::ipc
