/*
 * Reads the manifest's JSON, judges its file list and rebuilds the bytes that the signature
 * covers. The three jobs do not call one another: parsing leaves the file rules to
 * file_list_problem, and signed_text writes out whatever it is given. The caller must therefore
 * run the list check itself and compare the signature with the text built from the parsed fields.
 * The ASCII helpers ignore the locale, so the same manifest gives the same bytes on every machine.
 */
#include "core/update/manifest.h"

#include <fmt/format.h>
#include <algorithm>

#include "core/json/json.h"

namespace orvel::update {
namespace {

// A document without a signature still parses; it is refused later, when the empty text does not
// decode to 64 bytes.
constexpr json::Field<Manifest> kManifestFields[] = {
    json::required<&Manifest::version>("version"),      json::defaulted<&Manifest::date>("date"),
    json::defaulted<&Manifest::notes>("notes"),         json::required<&Manifest::files>("files"),
    json::defaulted<&Manifest::signature>("signature"),
};
constexpr json::Record<Manifest> kManifest{"struct Manifest", kManifestFields};

constexpr size_t kMaxFiles = 16;
constexpr uint64_t kMaxFileSize = 512ull * 1024 * 1024;

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' ||
         c == '_' || c == '-';
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// CON, PRN, AUX, NUL, and COM or LPT with one digit.
bool device_name(std::string_view stem) {
  while (!stem.empty() && is_space(stem.front())) stem.remove_prefix(1);
  while (!stem.empty() && is_space(stem.back())) stem.remove_suffix(1);
  std::string up(stem);
  std::transform(up.begin(), up.end(), up.begin(), upper);
  if (up == "CON" || up == "PRN" || up == "AUX" || up == "NUL") return true;
  // "com1" and "LPT9" match, while "COM" and "COM10" do not, since exactly one digit must follow.
  return up.size() == 4 && (up.starts_with("COM") || up.starts_with("LPT")) && up[3] >= '0' && up[3] <= '9';
}

bool hex_digest(std::string_view digest) {
  return digest.size() == 64 && std::all_of(digest.begin(), digest.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

}  // namespace

const json::Record<Manifest>& json_record(json::Tag<Manifest>) {
  return kManifest;
}

Result<Manifest> parse_manifest(std::string_view text) {
  // The document is an object; the records' array form is not a manifest.
  const size_t first = text.find_first_not_of(" \t\r\n");
  // Blank text passes this test and is left to the JSON reader.
  if (first != std::string_view::npos && text[first] == '[') return fail("invalid type: sequence, expected a map");
  return json::from_text<Manifest>(text);
}

bool allowed_file_name(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  if (name.front() == ' ' || name.front() == '.' || name.back() == ' ' || name.back() == '.') return false;
  // Slashes, backslashes and colons are not in the set, so a name cannot hold a path or a drive.
  if (!std::all_of(name.begin(), name.end(), name_char)) return false;
  if (name.find("..") != std::string_view::npos) return false;
  const size_t last_dot = name.rfind('.');
  if (last_dot == std::string_view::npos) return false;
  const std::string extension = lower_ascii(name.substr(last_dot + 1));
  if (extension != "exe" && extension != "dll" && extension != "txt") return false;
  // The stem ends at the first dot, because Windows reserves a device name whatever follows it:
  // "nul.tar.txt" gives "nul" and is refused.
  return !device_name(name.substr(0, name.find('.')));
}

std::optional<std::string> file_list_problem(const std::vector<UpdateFile>& files) {
  if (files.empty() || files.size() > kMaxFiles) return "danh sách file cập nhật không hợp lệ";
  std::vector<std::string> seen;
  for (const UpdateFile& file : files) {
    if (!allowed_file_name(file.name)) return fmt::format("tên file không được phép: {}", file.name);
    // Names are compared without case, as "App.dll" and "app.DLL" would be one file on a file
    // system that ignores case.
    std::string folded = lower_ascii(file.name);
    if (std::find(seen.begin(), seen.end(), folded) != seen.end()) return fmt::format("file trùng tên: {}", file.name);
    seen.push_back(std::move(folded));
    // The limit itself, 512 MiB, is still accepted.
    if (file.size == 0 || file.size > kMaxFileSize) return fmt::format("kích thước file không hợp lệ: {}", file.name);
    if (!hex_digest(file.sha256)) return fmt::format("mã SHA-256 không hợp lệ: {}", file.name);
    if (!file.url.starts_with("https://")) return fmt::format("địa chỉ tải phải là https: {}", file.url);
  }
  return std::nullopt;
}

void append_signed_field(std::string& text, std::string_view value) {
  // The length counts bytes, not characters: "1.2.0" becomes "5:1.2.0" and a line feed. With the
  // length in front, a line feed inside the notes cannot pass for the end of the field.
  text += std::to_string(value.size());
  text += ':';
  text += value;
  text += '\n';
}

std::string signed_text(const Manifest& manifest) {
  // The signer must produce these same bytes, so a change to the fields, their order or this first
  // line makes existing signatures fail. The signature field is left out, as it cannot cover
  // itself.
  std::string text = "orvel-update/1\n";
  append_signed_field(text, manifest.version);
  append_signed_field(text, manifest.date);
  append_signed_field(text, manifest.notes);
  append_signed_field(text, std::to_string(manifest.files.size()));
  std::vector<const UpdateFile*> sorted;
  // The pointers refer into `manifest.files`, which stays unchanged here; sorting them makes the
  // order in the JSON irrelevant to the signature.
  for (const UpdateFile& file : manifest.files) sorted.push_back(&file);
  // std::string compares bytes as unsigned chars, a proper prefix first.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const UpdateFile* a, const UpdateFile* b) { return a->name < b->name; });
  for (const UpdateFile* file : sorted) {
    append_signed_field(text, file->name);
    append_signed_field(text, std::to_string(file->size));
    // hex_digest accepts both cases, so the digest is folded to give one signed form for both
    // spellings.
    append_signed_field(text, lower_ascii(file->sha256));
    append_signed_field(text, file->url);
  }
  return text;
}

}  // namespace orvel::update
