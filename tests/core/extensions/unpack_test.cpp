/*
 * Checks how a folder, a zip or a crx becomes an unpacked extension and its record. Most tests
 * build a package in memory, pass it through unpack_bytes or record_of to unpack_extension, and
 * compare the record's fields or the exact error text. Others read the unpacked manifest.json
 * back, because a key carried by the package may be written into it, and the id then follows from
 * that key. Every unpacking within a test gets a destination of its own, so no result depends on
 * files from an earlier one.
 */
#include "core/extensions/unpack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "core/extensions/crx_id.h"
#include "core/text/base64.h"
#include "package_bytes.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/zip_maker.h"

namespace orvel::extensions {
namespace {

using namespace orvel::testing;
namespace fs = std::filesystem;

// It has no key member, so an id can only come from a key the package brings.
const std::string kManifest = R"({"name": "Thử", "manifest_version": 3, "version": "1.0"})";

Result<Extension> unpack_bytes(std::string_view bytes, const fs::path& destination) {
  return unpack_extension(ExtensionPackage{to_package(bytes)}, destination);
}

// The record of a package holding only this manifest (and `more` files).
Result<Extension> record_of(const std::string& manifest, std::vector<ZipEntry> more = {}) {
  // The unpacked files live in this local folder, so callers can check the record only. Tests that
  // look at files call unpack_bytes with a folder of their own.
  TempDir temp;
  more.insert(more.begin(), ZipEntry{"manifest.json", manifest});
  return unpack_bytes(make_zip(more), temp / "dest");
}

TEST(UnpackExtension, TheFixturePackage) {
  const fs::path fixtures = fs::path(ORVEL_SOURCE_DIR) / "tests/fixtures/extensions";
  const std::string crx = read_bytes(fixtures / "test.crx");
  std::string id = read_bytes(fixtures / "test.id");
  while (!id.empty() && id.back() == '\n') id.pop_back();
  // The id is read from the package bytes alone, before anything is unpacked. The record must
  // later arrive at the same one.
  EXPECT_EQ(crx_declared_id(to_package(crx)), id);

  TempDir temp;
  const auto record = unpack_bytes(crx, temp / "dest");
  ASSERT_TRUE(record) << record.message();
  EXPECT_EQ(record->id, id);
  EXPECT_EQ(record->name, "Tiện ích thử");
  EXPECT_EQ(record->description, "Một tiện ích nhỏ để thử trình đọc gói");
  EXPECT_EQ(record->version, "1.2.0");
  EXPECT_EQ(record->manifest_version, 3u);
  EXPECT_EQ(record->popup, "popup.html");
  EXPECT_EQ(record->icon, "icons/icon128.png");
  EXPECT_EQ(record->options, std::nullopt);
  EXPECT_TRUE(record->enabled);
  EXPECT_FALSE(record->from_store);
  // The folder name and the time are filled in by an install, so unpacking leaves both empty.
  EXPECT_EQ(record->dir, "");
  EXPECT_EQ(record->installed_at, 0u);

  // The manifest now carries the package's key, sorted and indented by two.
  const std::string text = read_bytes(temp / "dest" / "manifest.json");
  const json::Value manifest = json::Value::parse(text);
  // Parsing and dumping again gives the same text only if the file already has sorted members, an
  // indent of two and no newline at the end.
  EXPECT_EQ(text, manifest.dump(2));
  EXPECT_NE(text.back(), '\n');
  EXPECT_TRUE(text.starts_with("{\n  \"action\": {\n    \"default_popup\": \"popup.html\"\n  },\n")) << text;
  const auto key = text::decode_base64(manifest.at("key").get<std::string>());
  ASSERT_TRUE(key);
  // Closes the circle: the key written into the manifest, decoded and hashed again, gives the id
  // the package declared.
  EXPECT_EQ(key_id(view(*key)), id);
  EXPECT_TRUE(fs::exists(temp / "dest" / "_locales" / "vi" / "messages.json"));
  // The package's _metadata folder is left out, while other folders such as _locales are kept.
  EXPECT_FALSE(fs::exists(temp / "dest" / "_metadata"));
}

TEST(UnpackExtension, FolderInput) {
  TempDir temp;
  const fs::path source = temp / "source";
  write_bytes(source / "manifest.json", kManifest);
  write_bytes(source / "popup.html", "<p>");
  const auto record = unpack_extension(ExtensionPackage{source}, temp / "dest");
  ASSERT_TRUE(record) << record.message();
  EXPECT_EQ(record->name, "Thử");
  EXPECT_EQ(record->id, "");
  EXPECT_EQ(read_bytes(temp / "dest" / "manifest.json"), kManifest);  // never rewritten

  const auto missing = unpack_extension(ExtensionPackage{temp / "nothing"}, temp / "dest2");
  ASSERT_FALSE(missing);
  // This text comes from the look at the source folder. The linked manifest below gets past that
  // look and fails with the other text, after the copy.
  EXPECT_EQ(missing.message(), "thư mục này không có manifest.json — hãy chọn thư mục gốc của tiện ích");

  // A linked manifest passes the first test but is not copied.
  const fs::path linked = temp / "linked";
  fs::create_directories(linked);
  fs::create_symlink(source / "manifest.json", linked / "manifest.json");
  const auto link = unpack_extension(ExtensionPackage{linked}, temp / "dest3");
  ASSERT_FALSE(link);
  EXPECT_EQ(link.message(), "gói không có manifest.json ở thư mục gốc — đây không phải tiện ích Chrome");
}

// Opening a pipe for reading waits until someone opens it for writing, which nobody does here. A
// copy that opened every entry would hang, so pipes have to be recognised by their type first.
TEST(UnpackExtension, AFifoInTheFolderNeverBlocks) {
  TempDir temp;
  const fs::path source = temp / "source";
  write_bytes(source / "manifest.json", kManifest);
  ASSERT_EQ(::mkfifo((source / "pipe").c_str(), 0644), 0);
  const fs::path fifo_manifest = temp / "fifo-manifest";
  fs::create_directories(fifo_manifest);
  ASSERT_EQ(::mkfifo((fifo_manifest / "manifest.json").c_str(), 0644), 0);

  const auto start = std::chrono::steady_clock::now();
  const auto record = unpack_extension(ExtensionPackage{source}, temp / "dest");
  ASSERT_TRUE(record) << record.message();
  // A pipe beside a good manifest is skipped and the rest installs. When the pipe is the manifest
  // itself, the package counts as having none.
  EXPECT_FALSE(fs::exists(temp / "dest" / "pipe"));
  const auto refused = unpack_extension(ExtensionPackage{fifo_manifest}, temp / "dest2");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.message(), "gói không có manifest.json ở thư mục gốc — đây không phải tiện ích Chrome");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(UnpackExtension, PackageFailures) {
  TempDir temp;
  const std::string no_manifest = make_zip({{"sub/manifest.json", kManifest}});
  // The same broken manifest gives two texts. With a package key it is parsed in order to add the
  // key, and the short text comes from there. Without one it is first parsed for the record, which
  // puts its own sentence in front. Comments are an error on that second path: in {"name": "x" //
  // name the first slash is column 14.
  const struct {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"3 bytes", "abc", "không phải gói tiện ích (.crx hoặc .zip)"},
      {"CRX version 4", "Cr24" + le(4, 4) + le(0, 8), "gói .crx phiên bản 4 không được hỗ trợ"},
      {"CRX2 ending at its lengths", crx2("key", "sig", ""), "gói tiện ích không đọc được: Not a zip archive"},
      {"no manifest at the root", no_manifest,
       "gói không có manifest.json ở thư mục gốc — đây không phải tiện ích Chrome"},
      {"not an object with a key to add", crx2("key", "", make_zip({{"manifest.json", "[1]"}})),
       "manifest.json không hợp lệ"},
      {"unreadable with a key to add", crx2("key", "", make_zip({{"manifest.json", "{"}})),
       "manifest.json không hợp lệ: EOF while parsing an object at line 1 column 1"},
      {"unreadable", make_zip({{"manifest.json", "{"}}),
       "thư mục không có manifest.json hợp lệ — đây không phải tiện ích Chrome: manifest.json không hợp lệ: EOF "
       "while parsing an object at line 1 column 1"},
      {"a comment after a value", make_zip({{"manifest.json", "{\"name\": \"x\" // name\n}"}}),
       "thư mục không có manifest.json hợp lệ — đây không phải tiện ích Chrome: manifest.json không hợp lệ: "
       "expected `,` or `}` at line 1 column 14"},
      {"a manifest folder", make_zip({{"manifest.json/", ""}}),
       "thư mục không có manifest.json hợp lệ — đây không phải tiện ích Chrome: không đọc được manifest.json: Is a "
       "directory"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const auto record = unpack_bytes(c.bytes, temp / std::to_string(n++));
    ASSERT_FALSE(record) << c.what;
    EXPECT_EQ(record.message(), c.message) << c.what;
  }

  std::vector<ZipEntry> entries;
  // The loop includes its end and so makes 20,001 entries, stored uncompressed. The package is
  // refused and no destination folder remains.
  for (int i = 0; i <= 20'000; ++i) entries.push_back({"f" + std::to_string(i), "", ZIP_CM_STORE});
  const auto many = unpack_bytes(make_zip(entries), temp / "many");
  ASSERT_FALSE(many);
  EXPECT_EQ(many.message(), "gói tiện ích có quá nhiều file");
  EXPECT_FALSE(fs::exists(temp / "many"));
}

TEST(UnpackExtension, Crx3KeyGoesIntoTheManifestWhenTheIdNamesIt) {
  const std::string zip = make_zip({{"manifest.json", kManifest}});
  // The manifest wants the key as base64, while key_id works on the raw bytes, so the tests below
  // compare against this raw form.
  const std::string own_key = "own key";
  const std::string with_own_key = make_zip(
      {{"manifest.json", R"({"name": "x", "manifest_version": 2, "key": ")" + text::encode_base64(own_key) + "\"}"}});
  TempDir temp;
  // The id names the second key: that key is added.
  const auto second =
      unpack_bytes(crx3(key_proof(2, "k1") + key_proof(3, "k2") + signed_data(digest16("k2")), zip), temp / "a");
  ASSERT_TRUE(second) << second.message();
  // The first proof holds k1, so taking simply the first key would give another id. The key is
  // chosen by comparing its digest with the signed one.
  EXPECT_EQ(second->id, key_id(view("k2")));
  EXPECT_EQ(json::Value::parse(read_bytes(temp / "a" / "manifest.json")).at("key"), text::encode_base64("k2"));

  // An id of neither key: nothing is added, the id is empty…
  const auto neither =
      unpack_bytes(crx3(key_proof(2, "k1") + key_proof(2, "k2") + signed_data(digest16("k3")), zip), temp / "b");
  ASSERT_TRUE(neither) << neither.message();
  // A signed id that matches no key is not an error: the extension still unpacks, only without an
  // id.
  EXPECT_EQ(neither->id, "");
  EXPECT_EQ(read_bytes(temp / "b" / "manifest.json"), kManifest);

  // …or comes from the manifest's own key, which a package key never replaces.
  const auto own = unpack_bytes(crx3(key_proof(2, "k1") + signed_data(digest16("k3")), with_own_key), temp / "c");
  ASSERT_TRUE(own) << own.message();
  EXPECT_EQ(own->id, key_id(view(own_key)));
  const auto kept = unpack_bytes(crx2("k1", "sig", with_own_key), temp / "d");
  ASSERT_TRUE(kept) << kept.message();
  // The same holds for CRX2, whose single key would otherwise be added without any comparison.
  EXPECT_EQ(kept->id, key_id(view(own_key)));

  // A CRX2 key is added; with a group after the proofs, the keys before stay.
  const auto two = unpack_bytes(crx2("k1", "sig", zip), temp / "e");
  ASSERT_TRUE(two) << two.message();
  EXPECT_EQ(two->id, key_id(view("k1")));
  // 4 << 3 | 3 is 35, a protobuf tag for field 4 with wire type 3, the start of a group, which is
  // never closed here. The k1 proof before it still counts. The header has no signed id to compare
  // with, and the extension takes its id from k1.
  const auto group = unpack_bytes(crx3(key_proof(2, "k1") + varint(4 << 3 | 3) + key_proof(2, "k2"), zip), temp / "f");
  ASSERT_TRUE(group) << group.message();
  EXPECT_EQ(group->id, key_id(view("k1")));
}

TEST(UnpackExtension, AddedKeyDropsMarksAndComments) {
  const std::string bom = "\xEF\xBB\xBF";
  TempDir temp;
  // Two byte order marks in a row and a comment would both stop a strict JSON parser. With a key
  // to add they are accepted, and they vanish because the file is written anew from the parsed
  // value.
  const std::string manifest = bom + bom + "{\n  // the name\n  \"name\": \"x\",\n  \"manifest_version\": 3\n}";
  const auto record = unpack_bytes(crx2("k", "", make_zip({{"manifest.json", manifest}})), temp / "dest");
  ASSERT_TRUE(record) << record.message();
  // "aw==" is base64 for the single byte "k". Members come out sorted, so the key moves to the
  // front.
  EXPECT_EQ(read_bytes(temp / "dest" / "manifest.json"),
            "{\n  \"key\": \"aw==\",\n  \"manifest_version\": 3,\n  \"name\": \"x\"\n}");
}

TEST(UnpackExtension, ManifestKeyDecidesTheId) {
  const std::string key = "a public key!";  // 13 bytes: base64 ends "=="
  const std::string b64 = text::encode_base64(key);
  // Only whitespace around the key is forgiven; the \\n is a JSON escape, so that value ends in a
  // real newline. In "aX==" the X stands for 010111, whose last four bits should be zero as no
  // byte uses them. "-_-_" has a valid length, but its letters belong to the URL alphabet.
  const struct {
    const char* what;
    std::string key_member;
    std::string id;
  } cases[] = {
      {"base64", "\"" + b64 + "\"", key_id(view(key))},
      {"surrounding space", "\" " + b64 + "\\n\"", key_id(view(key))},
      {"inner space", "\"" + b64.substr(0, 4) + " " + b64.substr(4) + "\"", ""},
      {"no padding", "\"" + b64.substr(0, b64.find('=')) + "\"", ""},
      {"non-canonical bits", "\"aX==\"", ""},
      {"url alphabet", "\"-_-_\"", ""},
      {"a number", "5", ""},
      {"null", "null", ""},
  };
  for (const auto& c : cases) {
    const auto record = record_of(R"({"name": "x", "manifest_version": 3, "key": )" + c.key_member + "}");
    // A key that cannot be decoded never fails the package; it just leaves the id empty.
    ASSERT_TRUE(record) << c.what << ": " << record.message();
    EXPECT_EQ(record->id, c.id) << c.what;
  }
  // A key of another type stays as it is, even when the package has one.
  TempDir temp;
  const std::string manifest = R"({"name": "x", "manifest_version": 3, "key": 5})";
  const auto record = unpack_bytes(crx2("k", "", make_zip({{"manifest.json", manifest}})), temp / "dest");
  ASSERT_TRUE(record);
  // Had the package's key been used for the id here, the record would disagree with the manifest
  // on disk.
  EXPECT_EQ(record->id, "");
  EXPECT_EQ(read_bytes(temp / "dest" / "manifest.json"), manifest);
}

TEST(UnpackExtension, NamesAndManifestVersions) {
  // The message is stored as APPNAME and asked for as appName, so the lookup ignores case. The
  // manifests below name no default locale, yet the vi messages are found.
  const std::string locale = R"({"APPNAME": {"message": "Tên"}, "_": {"message": ""}})";
  const std::vector<ZipEntry> vi = {{"_locales/vi/messages.json", locale}};
  const std::string long_name(200, 'n');
  // 131 characters but 133 bytes, since the last one takes three. The first 120 are plain letters,
  // so substr by bytes gives the expected name.
  const std::string long_vi = std::string(130, 'a') + "ế";
  // __MSG_ and the closing __ need eight characters. "__MSG__" has seven and stays a plain name,
  // while "__MSG___" asks for an empty key and ends up nameless. An unknown key becomes the name
  // itself. A manifest_version that is not an integer in 32-bit range is reported as 0: 4294967298
  // is 2^32 + 2 and would pass as version 2 if it were cut down.
  const struct {
    const char* what;
    std::string manifest;
    std::string outcome;  // the name, or "!" and the message
  } cases[] = {
      {"localised", R"({"name": "__MSG_appName__", "manifest_version": 3})", "Tên"},
      {"unknown key", R"({"name": "__MSG_other__", "manifest_version": 3})", "other"},
      {"too short to name a message", R"({"name": "__MSG__", "manifest_version": 3})", "__MSG__"},
      {"the empty key", R"({"name": "__MSG___", "manifest_version": 3})", "!manifest.json thiếu tên tiện ích"},
      {"three spaces", R"({"name": "   ", "manifest_version": 3})", "!manifest.json thiếu tên tiện ích"},
      {"no name", R"({"manifest_version": 3})", "!manifest.json thiếu tên tiện ích"},
      {"name not a string", R"({"name": 5, "manifest_version": 3})", "!manifest.json thiếu tên tiện ích"},
      {"not an object", "[1, 2]", "!manifest.json thiếu tên tiện ích"},
      {"200 characters", R"({"name": ")" + long_name + R"(", "manifest_version": 2})", long_name.substr(0, 120)},
      {"cut by characters", R"({"name": ")" + long_vi + R"(", "manifest_version": 2})", long_vi.substr(0, 120)},
      {"kept untrimmed", R"({"name": " x ", "manifest_version": 2})", " x "},
      {"version 3.0", R"({"name": "x", "manifest_version": 3.0})",
       "!tiện ích dùng manifest phiên bản 0, không được hỗ trợ"},
      {"version 1", R"({"name": "x", "manifest_version": 1})",
       "!tiện ích dùng manifest phiên bản 1, không được hỗ trợ"},
      {"version as text", R"({"name": "x", "manifest_version": "3"})",
       "!tiện ích dùng manifest phiên bản 0, không được hỗ trợ"},
      {"negative version", R"({"name": "x", "manifest_version": -3})",
       "!tiện ích dùng manifest phiên bản 0, không được hỗ trợ"},
      {"version past 32 bits", R"({"name": "x", "manifest_version": 4294967298})",
       "!tiện ích dùng manifest phiên bản 0, không được hỗ trợ"},
      {"no version", R"({"name": "x"})", "!tiện ích dùng manifest phiên bản 0, không được hỗ trợ"},
  };
  for (const auto& c : cases) {
    const auto record = record_of(c.manifest, vi);
    // No expected name starts with "!", so the mark can tell an error text from a name.
    if (c.outcome.starts_with('!')) {
      ASSERT_FALSE(record) << c.what;
      EXPECT_EQ(record.message(), c.outcome.substr(1)) << c.what;
    } else {
      ASSERT_TRUE(record) << c.what << ": " << record.message();
      EXPECT_EQ(record->name, c.outcome) << c.what;
    }
  }
}

TEST(UnpackExtension, PagesIconDescriptionAndStore) {
  const std::string description(450, 'd');
  const auto record = record_of(R"({
    "name": "x", "manifest_version": 3, "version": 7,
    "description": ")" + description +
                                R"(",
    "action": {"default_popup": "../x.html"},
    "browser_action": {"default_popup": "c:/x.html"},
    "page_action": {"default_popup": "/pages/popup.html"},
    "options_ui": {"page": "a\\b.html"}, "options_page": "options.html",
    "icons": {"16": "a.png", "48": "b.png", "256": "c.png", "big": "d.png"},
    "update_url": "https://clients2.google.com/service/update2/crx"})");
  ASSERT_TRUE(record) << record.message();
  // The popups of action and browser_action are passed over, one for climbing out with "..", one
  // for its drive letter. The page_action one is used, with its leading slash dropped so the path
  // is relative to the extension's folder.
  EXPECT_EQ(record->popup, "pages/popup.html");
  // The backslash rules out the options_ui page, and options_page steps in.
  EXPECT_EQ(record->options, "options.html");
  // 48 wins over both 16 and 256, and the member whose name is no number is ignored. When only 256
  // and 512 exist, as in the last record below, 256 is taken.
  EXPECT_EQ(record->icon, "b.png");
  // A version given as a number is not turned into text.
  EXPECT_EQ(record->version, "");
  EXPECT_EQ(record->description, description.substr(0, 400));
  EXPECT_TRUE(record->from_store);

  // Here action is a string instead of an object. It is passed over like a missing one, and
  // browser_action supplies the popup.
  const auto bare = record_of(R"({"name": "x", "manifest_version": 2, "action": "popup.html",
    "browser_action": {"default_popup": "/popup.html"}, "options_ui": {"page": "o.html"},
    "update_url": "https://example.com/update"})");
  ASSERT_TRUE(bare) << bare.message();
  EXPECT_EQ(bare->popup, "popup.html");
  EXPECT_EQ(bare->options, "o.html");
  EXPECT_EQ(bare->icon, std::nullopt);
  EXPECT_FALSE(bare->from_store);

  const auto none = record_of(R"({"name": "x", "manifest_version": 2, "action": {"default_popup": 5},
    "options_page": "", "icons": {"256": "c.png", "512": "e.png"}})");
  ASSERT_TRUE(none) << none.message();
  // Values of the wrong type and empty paths both end as no value, not as an empty string or an
  // error.
  EXPECT_EQ(none->popup, std::nullopt);
  EXPECT_EQ(none->options, std::nullopt);
  EXPECT_EQ(none->icon, "c.png");
}

}  // namespace
}  // namespace orvel::extensions
