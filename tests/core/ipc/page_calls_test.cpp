// The scripts by which the browser calls into its pages.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/ipc/page_calls.h"

namespace orvel::ipc {
namespace {

// The scripts are compared whole, so the guard around the call is pinned too: `window.f &&
// window.f(...)` does nothing in a page that has not defined the function. receive_script adds a
// try and catch, which hands an exception from the page's handler to `__orvelReport` where that
// exists.
TEST(PageCalls, WriteTheExpectedScripts) {
  struct Case {
    std::string script;
    std::string expected;
  };
  // nlohmann::json keeps the keys of an object sorted, so the one built as type, then a, is
  // written `{"a":1,"type":"x"}`. The expected texts follow that order, not the order of building.
  const Case cases[] = {
      {receive_script(nlohmann::json{{"type", "state"}}),
       R"js(try{window.__orvelReceive && window.__orvelReceive({"type":"state"});}catch(e){window.__orvelReport && window.__orvelReport('receive: '+(e && e.stack || e));})js"},
      {receive_script(nlohmann::json{{"type", "x"}, {"a", 1}}),
       R"js(try{window.__orvelReceive && window.__orvelReceive({"a":1,"type":"x"});}catch(e){window.__orvelReport && window.__orvelReport('receive: '+(e && e.stack || e));})js"},
      {js_call_value("__orvelReceive", nlohmann::json{{"type", "bookmarks"}, {"items", nlohmann::json::array()}}),
       R"js(window.__orvelReceive && window.__orvelReceive({"items":[],"type":"bookmarks"});)js"},
      {js_call_string("__orvelBoost", ""), R"js(window.__orvelBoost && window.__orvelBoost("");)js"},
      {js_call_strings("__orvelCosmeticGeneric", {".ad", "#banner"}),
       R"js(window.__orvelCosmeticGeneric && window.__orvelCosmeticGeneric([".ad","#banner"]);)js"},
      {js_call_strings("__orvelCosmeticGeneric", {}),
       R"js(window.__orvelCosmeticGeneric && window.__orvelCosmeticGeneric([]);)js"},
      {cosmetic_script("__orvelCosmetic", {}),
       R"js(window.__orvelCosmetic && window.__orvelCosmetic({"hide":[],"generichide":false,"script":""});)js"},
      {cosmetic_script("__orvelCosmetic", {{".a", "div > p"}, true, "run()"}),
       R"js(window.__orvelCosmetic && window.__orvelCosmetic({"hide":[".a","div > p"],"generichide":true,"script":"run()"});)js"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.script, c.expected);
}

// Whatever the data holds, the argument stays one string literal: quotes,
// backslashes, control characters, line and paragraph separators and markup.
TEST(PageCalls, DataNeverEndsTheStatement) {
  struct Case {
    std::string text;
    // The literal with its own quotes, put into the expected script as it stands.
    std::string written;
  };
  // Single quotes stay as they are because the literal stands in double quotes. `<\/` means the
  // same as `</` to JavaScript, so the page still receives the original text. The C++ literal is
  // split after \xA8 and \xA9 because the b and c that follow are hex digits and would be read as
  // part of the escape.
  const Case cases[] = {
      {"a\"b\\c\nd", R"js("a\"b\\c\nd")js"},
      {"x');alert(1);('", R"js("x');alert(1);('")js"},
      {"\r\t\x01", R"js("\r\t\u0001")js"},
      {"a\xE2\x80\xA8"
       "b\xE2\x80\xA9"
       "c",
       R"js("a\u2028b\u2029c")js"},
      {"</script><script>alert(1)</script>", R"js("<\/script><script>alert(1)<\/script>")js"},
      {"<!--", R"js("\u003c!--")js"},
      {"tiếng Việt", R"js("tiếng Việt")js"},
  };
  for (const auto& c : cases) {
    // Both ways in must write the same literal: js_call_string takes the text itself,
    // receive_script a value that json_string_value made from it.
    EXPECT_EQ(js_call_string("__orvelBoost", c.text), "window.__orvelBoost && window.__orvelBoost(" + c.written + ");");
    EXPECT_EQ(receive_script(json_string_value(c.text)),
              "try{window.__orvelReceive && window.__orvelReceive(" + c.written +
                  ");}catch(e){window.__orvelReport && window.__orvelReport('receive: '+(e && e.stack || e));}");
  }
}

// JSON has no way to write NaN. The function is still called, with null as its argument.
TEST(PageCalls, ValuesThatAreNoJsonBecomeNull) {
  EXPECT_EQ(js_call_value("f", nlohmann::json(std::numeric_limits<double>::quiet_NaN())),
            "window.f && window.f(null);");
}

// Text that is not UTF-8 cannot be written as JSON, wherever it stands in
// the argument: the whole argument is null, as for any value that cannot.
TEST(PageCalls, TextThatIsNoUtf8MakesTheArgumentNull) {
  // \xC8 opens a two-byte sequence, and b cannot continue it.
  const std::string bad =
      "a\xC8"
      "b";
  // These bytes would encode U+D800, a surrogate, which UTF-8 does not allow.
  const std::string surrogate = "\xED\xA0\x80";
  // The bad text stands as a plain string, a list element, a selector, a script, a nested value
  // and an object key. Valid neighbours such as ".ok" are given up with it, so the page never gets
  // half a list.
  const std::string calls[] = {
      js_call_string("f", bad),
      js_call_string("f", surrogate),
      js_call_strings("f", {".ok", bad}),
      cosmetic_script("f", {{".ok", bad}, false, ""}),
      cosmetic_script("f", {{".ok"}, false, "run('" + surrogate + "')"}),
      js_call_value("f", nlohmann::json{{"items", {"ok", bad}}}),
      js_call_value("f", nlohmann::json{{bad, 1}}),
  };
  for (const std::string& call : calls) EXPECT_EQ(call, "window.f && window.f(null);");
  EXPECT_EQ(receive_script(nlohmann::json{{"type", "state"}, {"title", bad}}),
            "try{window.__orvelReceive && window.__orvelReceive(null);}catch(e){window.__orvelReport && "
            "window.__orvelReport('receive: '+(e && e.stack || e));}");
  EXPECT_EQ(js_call_strings("f", {".ok", "ti\xE1\xBA\xBFng"}), "window.f && window.f([\".ok\",\"ti\xE1\xBA\xBFng\"]);");
}

// The name goes into the script as code, outside any quotes, so escaping cannot protect it and
// anything but an identifier throws. Digits are accepted after the first character, as in `$__x9`.
TEST(PageCalls, RefuseAFunctionNameThatIsNoIdentifier) {
  EXPECT_THROW(js_call_string("a(1);b", "x"), BrokenInvariant);
  EXPECT_THROW(js_call_string("", "x"), BrokenInvariant);
  EXPECT_NO_THROW(js_call_string("$__x9", "x"));
}

}  // namespace
}  // namespace orvel::ipc
