/*
 * Describes how the two record types map to JSON: one table per struct ties members to keys, and
 * the json_record overloads hand those tables to the JSON code.
 */
#include "core/extensions/extension.h"

namespace orvel::extensions {
namespace {

using OptionalText = json::OptionalCodec<std::string>;

// The strings are the keys in the stored file, and some differ from the member names, as
// manifest_version and "manifestVersion" do. Renaming one cuts off values already saved under it.
constexpr json::Field<Extension> extension_fields[] = {
    json::defaulted<&Extension::id>("id"),
    json::defaulted<&Extension::dir>("dir"),
    json::defaulted<&Extension::name>("name"),
    json::defaulted<&Extension::version>("version"),
    json::defaulted<&Extension::description>("description"),
    json::defaulted<&Extension::manifest_version>("manifestVersion"),
    json::defaulted<&Extension::popup, OptionalText>("popup"),
    json::defaulted<&Extension::options, OptionalText>("options"),
    json::defaulted<&Extension::icon, OptionalText>("icon"),
    json::defaulted<&Extension::enabled>("enabled"),
    json::defaulted<&Extension::from_store>("fromStore"),
    json::defaulted<&Extension::installed_at>("installedAt"),
};
constexpr json::Record<Extension> extension_record{"struct Extension", extension_fields};

constexpr json::Field<UpdateFile> update_file_fields[] = {
    json::required<&UpdateFile::name>("name"),
    json::required<&UpdateFile::url>("url"),
    json::required<&UpdateFile::size>("size"),
    json::required<&UpdateFile::sha256>("sha256"),
};
constexpr json::Record<UpdateFile> update_file_record{"struct UpdateFile", update_file_fields};

}  // namespace

// The tag argument only selects the overload. The reference stays valid because the record has
// static storage.
const json::Record<Extension>& json_record(json::Tag<Extension>) {
  return extension_record;
}

const json::Record<UpdateFile>& json_record(json::Tag<UpdateFile>) {
  return update_file_record;
}

}  // namespace orvel::extensions
