#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json/codec.h"
#include "core/json/record.h"

namespace orvel::extensions {

// One installed extension; a profile's extensions.json is a list of them.
struct Extension {
  std::string id;
  std::string dir;  // its folder under Extensions/
  std::string name;
  std::string version;
  std::string description;
  std::uint32_t manifest_version = 0;
  std::optional<std::string> popup;
  std::optional<std::string> options;
  std::optional<std::string> icon;
  bool enabled = false;
  bool from_store = false;
  std::uint64_t installed_at = 0;  // ms since the Unix epoch

  bool operator==(const Extension&) const = default;
};

const json::Record<Extension>& json_record(json::Tag<Extension>);

// One file of a release in the update manifest.
struct UpdateFile {
  std::string name;
  std::string url;
  std::uint64_t size = 0;
  std::string sha256;

  bool operator==(const UpdateFile&) const = default;
};

const json::Record<UpdateFile>& json_record(json::Tag<UpdateFile>);

}  // namespace orvel::extensions
