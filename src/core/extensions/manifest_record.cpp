/*
 * Builds an extension's record from its manifest. read_extension_record parses the file once and
 * picks out members through helpers that give null or an empty value for one that is absent or of
 * the wrong type. Only an unreadable manifest, an unusable name or an unsupported version makes it
 * fail. The pointers from member() look into the parsed value, so they are good only while that
 * value lives.
 */
#include "core/extensions/manifest_record.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/extensions/crx_id.h"
#include "core/extensions/json_file.h"
#include "core/extensions/localized_message.h"
#include "core/extensions/manifest_path.h"
#include "core/extensions/store_hosts.h"
#include "core/helpers/helpers.h"
#include "core/text/base64.h"
#include "core/text/utf8.h"

namespace orvel::extensions {
namespace {

constexpr std::size_t kNameChars = 120;
constexpr std::size_t kDescriptionChars = 400;

const json::Value* member(const json::Value& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

const json::Value* member(const json::Value& object, const char* parent, const char* key) {
  const json::Value* outer = member(object, parent);
  return outer ? member(*outer, key) : nullptr;
}

std::string text_member(const json::Value& object, const char* key) {
  const json::Value* value = member(object, key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

// Gives 0 for whatever is not a whole number within 32 bits: absent, negative, text, or 3.0, which
// is parsed as a float. The caller refuses 0 along with the other unsupported versions.
std::uint32_t manifest_version(const json::Value& manifest) {
  const json::Value* value = member(manifest, "manifest_version");
  if (!value) return 0;
  std::uint64_t number = 0;
  if (value->is_number_unsigned())
    number = value->get<std::uint64_t>();
  else if (value->is_number_integer() && value->get<std::int64_t>() >= 0)
    number = static_cast<std::uint64_t>(value->get<std::int64_t>());
  return number <= UINT32_MAX ? static_cast<std::uint32_t>(number) : 0;
}

// The order of the candidates is their precedence. One that manifest_path refuses does not end the
// search; the next is tried.
std::optional<std::string> first_path(std::initializer_list<const json::Value*> candidates) {
  for (const json::Value* candidate : candidates)
    if (auto path = manifest_path(candidate)) return path;
  return std::nullopt;
}

}  // namespace

std::string manifest_key_id(std::string_view key) {
  // Only valid UTF-8 is trimmed; other bytes go to the decoder as they are.
  const std::string_view trimmed = text::is_valid_utf8(key) ? text::trim_unicode_space(key) : key;
  // Decoding alone does not settle the text: "QQ==" and "QR==" carry the same byte, but encoding
  // that byte gives "QQ==", so the comparison below turns "QR==" away.
  const auto decoded = text::decode_base64(trimmed);
  // Canonical only: the trailing bits of the last group must be zero.
  if (!decoded || text::encode_base64(*decoded) != trimmed) return {};
  return key_id(std::span(reinterpret_cast<const std::uint8_t*>(decoded->data()), decoded->size()));
}

Result<Extension> read_extension_record(const std::filesystem::path& folder) {
  auto read = read_json_file(folder / "manifest.json");
  if (!read) return fail("thư mục không có manifest.json hợp lệ — đây không phải tiện ích Chrome: " + read.message());
  const json::Value& manifest = *read;

  Extension record;
  // Empty when absent, in which case localized_message skips it.
  const std::string default_locale = text_member(manifest, "default_locale");
  const std::string name = localized_message(folder, default_locale, text_member(manifest, "name"));
  // An absent name arrives here as empty text and fails. A name whose message no locale has
  // arrives as its bare key, so "__MSG_title__" becomes "title" and passes.
  if (!text::is_valid_utf8(name) || text::is_blank(name)) return fail("manifest.json thiếu tên tiện ích");
  record.manifest_version = manifest_version(manifest);
  if (record.manifest_version != 2 && record.manifest_version != 3)
    return fail(fmt::format("tiện ích dùng manifest phiên bản {}, không được hỗ trợ", record.manifest_version));

  record.popup =
      first_path({member(manifest, "action", "default_popup"), member(manifest, "browser_action", "default_popup"),
                  member(manifest, "page_action", "default_popup")});
  record.options = first_path({member(manifest, "options_ui", "page"), member(manifest, "options_page")});
  if (const json::Value* icons = member(manifest, "icons")) record.icon = choose_icon(*icons);

  const json::Value* key = member(manifest, "key");
  if (key && key->is_string()) record.id = manifest_key_id(key->get_ref<const std::string&>());
  // The cut comes after the lookup, so the limit applies to the message and not to its "__MSG_"
  // reference.
  record.name = take_chars(name, kNameChars);
  record.version = text_member(manifest, "version");
  record.description =
      take_chars(localized_message(folder, default_locale, text_member(manifest, "description")), kDescriptionChars);
  record.from_store = text_member(manifest, "update_url").find(kStoreUpdateHost) != std::string::npos;
  record.enabled = true;
  return record;
}

}  // namespace orvel::extensions
