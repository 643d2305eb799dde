/*
 * Follows an update manifest from JSON text to the status shown to the user. The tests cover the
 * parser, the rules for file names and file lists, the exact text that gets signed, and then
 * manifest_outcome, which joins these steps. Good manifests are signed with a test signer and
 * changed afterwards where a test needs a mismatch. The signed text is also compared with a stored
 * file and with the output of the separate tool, because signer and verifier must agree on each
 * byte.
 */
#include "core/update/manifest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/json/json.h"
#include "core/update/update_check.h"
#include "support/release_signer.h"

namespace orvel::update {
namespace {

// Opened as binary so that line ends reach the comparison unchanged. A file that cannot be opened
// reads as an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Anchored at the source tree, so the tests do not depend on the directory they are run from.
const std::filesystem::path kHere = std::filesystem::path(ORVEL_SOURCE_DIR) / "tests/core/update";

// The defaults for address, size and digest pass all the list rules, so a test that spoils one
// field sees the problem of that field alone.
UpdateFile file(std::string name, uint64_t size = 1) {
  return {.name = std::move(name), .url = "https://orvel.invalid/f", .size = size, .sha256 = std::string(64, 'a')};
}

// Each field is its length in bytes, a colon, the bytes and a line feed. "Sửa lỗi" has 7
// characters, but two of them take three bytes each, which gives 11.
TEST(SignedText, MatchesTheGoldenFileByteForByteAndSoDoesTheTool) {
  const std::string golden = read_file(kHere / "signed_text.golden");
  auto manifest = parse_manifest(read_file(kHere / "manifest.json"));
  ASSERT_TRUE(manifest) << manifest.message();
  EXPECT_EQ(signed_text(*manifest), golden);
  // UTF-8 bytes are counted, not characters; the count of files is a field too.
  EXPECT_NE(golden.find("\n11:Sửa lỗi\n1:2\n"), std::string::npos);

  const std::string tool = std::string(ORVEL_BINARY_DIR) + "/tools/update_signed_text";
  // The quotes keep a path with spaces as one argument to the shell.
  EXPECT_EQ(testing::run_shell("'" + tool + "' '" + (kHere / "manifest.json").string() + "'"), golden);
}

TEST(SignedText, EmptyFieldsAndTheOrderOfNames) {
  Manifest m{.version = "1", .files = {file("b.txt"), file("a.txt.exe"), file("a.txt"), file("B.txt")}};
  const std::string text = signed_text(m);
  // After the format line come the version as 1:1, two empty fields as 0: and the number of files
  // as 1:4. Empty fields are written rather than left out, so the fields after them keep their
  // places.
  EXPECT_TRUE(text.starts_with("orvel-update/1\n1:1\n0:\n0:\n1:4\n")) << text;
  // Byte order: upper case before lower case, a proper prefix first.
  const size_t upper = text.find(":B.txt\n"), prefix = text.find(":a.txt\n"), longer = text.find(":a.txt.exe\n"),
               lower = text.find(":b.txt\n");
  EXPECT_LT(upper, prefix);
  EXPECT_LT(prefix, longer);
  EXPECT_LT(longer, lower);
  std::string field;
  append_signed_field(field, "");
  EXPECT_EQ(field, "0:\n");
}

TEST(Manifest, ReadsAnObjectWithItsRequiredKeysOnly) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
  };
  // Unknown keys are ignored, but a repeated key is refused, so no two readers can pick different
  // values. Types are not converted: a number is no version, and "1" is no size. A list with the
  // values in order is not taken for an object.
  const Case cases[] = {
      {"minimal", R"({"version":"1","files":[]})", true},
      {"unknown keys", R"({"version":"1","files":[],"x":{"y":[1]}})", true},
      {"duplicate key", R"({"version":"1","version":"2","files":[]})", false},
      {"no version", R"({"files":[]})", false},
      {"no files", R"({"version":"1"})", false},
      {"version a number", R"({"version":1,"files":[]})", false},
      {"size a text", R"({"version":"1","files":[{"name":"a.exe","url":"u","size":"1","sha256":"x"}]})", false},
      {"file without url", R"({"version":"1","files":[{"name":"a.exe","size":1,"sha256":"x"}]})", false},
      {"negative size", R"({"version":"1","files":[{"name":"a.exe","url":"u","size":-1,"sha256":"x"}]})", false},
      {"an array", R"(["1","","",[],""])", false},
      {"not JSON", "<html>", false},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_manifest(c.text).ok(), c.ok) << c.name;
}

TEST(Manifest, FileNameRules) {
  // Device names are refused whatever their case and extension. What counts is the part before the
  // first dot, without trailing spaces, so nul.tar.txt and "aux .txt" fall under the rule, while
  // COM10 and CONSOLE are names of their own.
  const char* refused[] = {"readme",    "a..txt",   "x.bat",  "con.txt",  "COM1.dll",    ".hidden.txt",
                           "name.txt.", " a.txt",   "a.txt ", "lpt0.exe", "nul.tar.txt", "a/b.txt",
                           "ä.txt",     "a\\b.exe", "",       "aux .txt"};
  for (const char* name : refused) EXPECT_FALSE(allowed_file_name(name)) << name;
  const char* accepted[] = {"COM10.dll", "CONSOLE.txt", "setup.EXE", "Orvel Setup 0.1.30.exe", "a_b-c.dll"};
  for (const char* name : accepted) EXPECT_TRUE(allowed_file_name(name)) << name;
  // The limit is 64 characters with the extension: 60 + 4 passes, 61 + 4 does not.
  EXPECT_TRUE(allowed_file_name(std::string(60, 'a') + ".txt"));
  EXPECT_FALSE(allowed_file_name(std::string(61, 'a') + ".txt"));
}

// Only the first problem is reported. The file x.bat of size 0 breaks two rules, and the message
// names the one about its name. Names are duplicates even if they differ in case, and the later
// one is named.
TEST(Manifest, FileListProblemsInTheirOrder) {
  std::vector<UpdateFile> seventeen(17, file("a.exe"));
  // Distinct names leave the count as the only thing wrong with the list of seventeen; without its
  // last entry the same list passes.
  for (size_t i = 0; i < seventeen.size(); ++i) seventeen[i].name = "f" + std::to_string(i) + ".exe";
  UpdateFile upper_hex = file("a.exe");
  upper_hex.sha256 = std::string(64, 'F');
  UpdateFile short_hex = file("a.exe");
  short_hex.sha256 = std::string(63, 'a');
  UpdateFile bad_hex = file("a.exe");
  bad_hex.sha256 = std::string(63, 'a') + "g";
  UpdateFile plain = file("a.exe");
  // The scheme is compared with its case, so even this spelling of https is refused. The message
  // repeats the address as given.
  plain.url = "HTTPS://orvel.invalid/f";
  struct Case {
    const char* name;
    std::vector<UpdateFile> files;
    std::optional<std::string> problem;
  };
  const Case cases[] = {
      {"none", {}, "danh sách file cập nhật không hợp lệ"},
      {"seventeen", seventeen, "danh sách file cập nhật không hợp lệ"},
      {"sixteen", std::vector<UpdateFile>(seventeen.begin(), seventeen.end() - 1), std::nullopt},
      {"duplicate", {file("setup.exe"), file("Setup.EXE")}, "file trùng tên: Setup.EXE"},
      {"bad name first", {file("x.bat", 0)}, "tên file không được phép: x.bat"},
      {"size 0", {file("a.exe", 0)}, "kích thước file không hợp lệ: a.exe"},
      {"512 MiB", {file("a.exe", 536'870'912)}, std::nullopt},
      {"512 MiB + 1", {file("a.exe", 536'870'913)}, "kích thước file không hợp lệ: a.exe"},
      {"upper-case digest", {upper_hex}, std::nullopt},
      {"short digest", {short_hex}, "mã SHA-256 không hợp lệ: a.exe"},
      {"non-hex digest", {bad_hex}, "mã SHA-256 không hợp lệ: a.exe"},
      {"not https", {plain}, "địa chỉ tải phải là https: HTTPS://orvel.invalid/f"},
  };
  for (const Case& c : cases) EXPECT_EQ(file_list_problem(c.files), c.problem) << c.name;
}

// The manifest's checks in the worker's order, and the signature over the
// sorted, lower-cased fields.
TEST(ManifestOutcome, ChecksAndSignature) {
  testing::ReleaseSigner signer;
  auto now = [] { return int64_t{1'765'000'000'000}; };
  // Takes the manifest by value, so base itself stays unsigned. The signature is made last, over
  // the fields as they will be published.
  auto signed_json = [&](Manifest m) {
    m.signature = signer.sign(m);
    return json::to_text(m, json::Layout::Compact);
  };
  // The files are out of order on purpose, so signing has to sort them.
  Manifest base{.version = "0.1.30", .notes = "Sửa lỗi", .files = {file("b.exe"), file("a.txt")}};

  UpdateStatus newer = manifest_outcome(signed_json(base), signer.public_key(), "0.1.29", now);
  EXPECT_EQ(newer.phase, UpdatePhase::Available);
  EXPECT_EQ(newer.version, "0.1.30");
  EXPECT_EQ(newer.notes, "Sửa lỗi");
  EXPECT_TRUE(newer.manual);
  EXPECT_EQ(newer.message, kManualMessage);
  // The time comes from the function passed in, which lets the test expect an exact value.
  EXPECT_EQ(newer.checked_at, 1'765'000'000'000u);
  EXPECT_EQ(newer.current, "0.1.29");

  struct Versions {
    const char* offered;
    const char* running;
    UpdatePhase phase;
  };
  // Versions are compared part by part as numbers: 0.1.3 is older than 0.1.29 because 3 is less
  // than 29, although as text it would sort later. A missing part is allowed, as in 0.2. When the
  // running version cannot be read, nothing is offered.
  const Versions versions[] = {{"0.1.29", "0.1.29", UpdatePhase::Unsupported},
                               {"0.2", "0.1.29", UpdatePhase::Available},
                               {"0.1.3", "0.1.29", UpdatePhase::Unsupported},
                               {"0.1.30", "garbage", UpdatePhase::Unsupported}};
  for (const Versions& v : versions) {
    Manifest m = base;
    m.version = v.offered;
    const UpdateStatus s = manifest_outcome(signed_json(m), signer.public_key(), v.running, now);
    EXPECT_EQ(s.phase, v.phase) << v.offered;
    // The manual flag goes with an offer and must not be set when there is none.
    EXPECT_FALSE(s.manual && s.phase == UpdatePhase::Unsupported);
  }

  // Signed over one order of files, published in another: still valid;
  // a digest in upper case too; a name in another case is not.
  Manifest reordered = base;
  // Signed before the changes below. After the swap a.txt comes first, and its digest is the one
  // put in upper case.
  reordered.signature = signer.sign(base);
  std::swap(reordered.files[0], reordered.files[1]);
  reordered.files[0].sha256 = std::string(64, 'A');
  EXPECT_EQ(manifest_outcome(json::to_text(reordered, json::Layout::Compact), signer.public_key(), "0.1.29", now).phase,
            UpdatePhase::Available);
  // Names enter the signed text with their case, so B.exe changes its bytes. It also sorts before
  // a.txt, where b.exe came after.
  reordered.files[1].name = "B.exe";
  EXPECT_EQ(
      manifest_outcome(json::to_text(reordered, json::Layout::Compact), signer.public_key(), "0.1.29", now).message,
      "chữ ký bản cập nhật không khớp — đã bỏ qua");

  struct Failure {
    const char* name;
    std::string body;
    std::string message;
  };
  // A plain copy of base, whose signature was never filled in.
  Manifest unsigned_one = base;
  Manifest bad_version = base;
  // Four parts are too many. This manifest is signed properly, so the version is the only reason
  // for its refusal.
  bad_version.version = "1.2.3.4";
  const Failure failures[] = {
      {"no signature", json::to_text(unsigned_one, json::Layout::Compact), "bản cập nhật không có chữ ký hợp lệ"},
      {"version", signed_json(bad_version), "số phiên bản không hợp lệ: 1.2.3.4"},
      {"malformed", R"({"version":"0.1.30"})", "thông tin bản mới không đúng định dạng: missing field `files`"},
  };
  for (const Failure& f : failures) {
    const UpdateStatus s = manifest_outcome(f.body, signer.public_key(), "0.1.29", now);
    EXPECT_EQ(s.phase, UpdatePhase::Error) << f.name;
    // Only the beginning is compared, since the parser may add details after the text expected
    // here.
    EXPECT_TRUE(s.message.starts_with(f.message)) << f.name << ": " << s.message;
    // A failed check leaves the time at 0, even though the clock was available to it.
    EXPECT_EQ(s.checked_at, 0u) << f.name;
  }
}

}  // namespace
}  // namespace orvel::update
