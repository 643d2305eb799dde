/*
 * Builds a folder of message files and resolves __MSG_key__ texts against it. The requested locale
 * is searched first, then vi, en and en_US serve as fallbacks. An entry without a string message
 * does not end the search, and a key found nowhere comes back as the bare key.
 */
#include "core/extensions/localized_message.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel::extensions {
namespace {

using namespace orvel::testing;

TEST(LocalizedMessage, ResolvesThroughTheLocalesInOrder) {
  TempDir temp;
  const auto& folder = temp.path();
  // Both spellings match appName when case is ignored; "APPNAME" wins because capitals come first
  // in byte order.
  write_bytes(folder / "_locales/vi/messages.json",
              R"({"APPNAME": {"message": "Tên"}, "appname": {"message": "later"}, "onlyNumber": {"message": 5},
                  "notObject": "x", "noMessage": {"description": "d"}})");
  write_bytes(folder / "_locales/fr/messages.json",
              R"({"title": {"message": "Titre"}, "onlyNumber": {"message": "fr"}, "notObject": {"message": "fr2"}})");
  write_bytes(folder / "_locales/en/messages.json", R"({"title": {"message": "Title"}, "en": {"message": "E"}})");
  write_bytes(folder / "_locales/en_US/messages.json",
              "// comment\n{\"us\": {\"message\": \"U\"}, \"noMessage\": {\"message\": \"US\"}}");
  write_bytes(folder / "_locales/xx/messages.json", "broken");
  // Lies outside _locales but can be reached from it through "../up". Getting the key "up" instead
  // of "outside" shows that such a locale is not followed.
  write_bytes(folder / "up/messages.json", R"({"up": {"message": "outside"}})");

  // The prefix takes 6 bytes and the closing underscores 2, so a reference needs at least 8.
  // "__MSG__" has 7 and stays as it is, while "__MSG___" has exactly 8 and leaves an empty key.
  const struct {
    std::string locale;
    std::string text;
    std::string result;
  } cases[] = {
      {"", "__MSG_appName__", "Tên"},  // ASCII case ignored, first in byte order
      {"", "__MSG_missing__", "missing"},
      {"fr", "__MSG_title__", "Titre"},
      {"", "__MSG_title__", "Title"},
      {"fr", "__MSG_onlyNumber__", "fr"},
      {"fr", "__MSG_notObject__", "fr2"},
      {"", "__MSG_noMessage__", "US"},
      {"", "__MSG_us__", "U"},
      {"xx", "__MSG_en__", "E"},  // a broken file skips its locale
      {"../up", "__MSG_up__", "up"},
      {"..", "__MSG_up__", "up"},
      {"a\\b", "__MSG_up__", "up"},
      {"", "__MSG__", "__MSG__"},  // 7 bytes
      {"", "__MSG___", ""},        // the empty key
      {"", "__MSG_appName_", "__MSG_appName_"},
      {"", "_MSG_appName__", "_MSG_appName__"},
      {"", "plain name", "plain name"},
      {"", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(localized_message(folder, c.locale, c.text), c.result) << c.text;
}

}  // namespace
}  // namespace orvel::extensions
