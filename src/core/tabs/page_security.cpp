/*
 * Gives a freshly committed page its starting security record, with the level taken from the
 * address alone, and holds the tables that describe PageSecurity and its level to the JSON code.
 * That code gets the tables through the json_enum and json_record overloads, chosen by the tag's
 * type.
 */
#include "core/tabs/page_security.h"

namespace orvel::tabs {

PageSecurity new_page_state(std::string_view url) {
  return PageSecurity{.level = security_class(url)};
}

namespace {

// In the order of the levels' values.
constexpr std::string_view kLevelNames[] = {"unknown", "internal", "local",    "secure",
                                            "warning", "insecure", "dangerous"};

// Each entry ties a member to its JSON key, so a member can be renamed freely while a changed key
// changes the format.
constexpr json::Field<PageSecurity> kFields[] = {
    json::defaulted<&PageSecurity::level>("level"),
    json::defaulted<&PageSecurity::protocol>("protocol"),
    json::defaulted<&PageSecurity::cipher>("cipher"),
    json::defaulted<&PageSecurity::key_exchange>("keyExchange"),
    json::defaulted<&PageSecurity::subject>("subject"),
    json::defaulted<&PageSecurity::issuer>("issuer"),
    json::defaulted<&PageSecurity::valid_from>("validFrom"),
    json::defaulted<&PageSecurity::valid_to>("validTo"),
    json::defaulted<&PageSecurity::cert_error>("certError"),
    json::defaulted<&PageSecurity::issues>("issues"),
    json::defaulted<&PageSecurity::mixed_content>("mixedContent"),
};
constexpr json::Record<PageSecurity> kRecord{"struct PageSecurity", kFields};

}  // namespace

// A level's number is its index here: Warning is 4 and gives "warning". A new level needs its name
// at the same position.
std::span<const std::string_view> json_enum(json::Tag<SecurityLevel>) {
  return kLevelNames;
}

const json::Record<PageSecurity>& json_record(json::Tag<PageSecurity>) {
  return kRecord;
}

}  // namespace orvel::tabs
