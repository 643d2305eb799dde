#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::adblock {

// Resource types a network rule can name, one bit each.
enum RequestType : uint16_t {
  kTypeOther = 1 << 0,
  kTypeScript = 1 << 1,
  kTypeImage = 1 << 2,
  kTypeStylesheet = 1 << 3,
  kTypeXhr = 1 << 4,
  kTypeSubdocument = 1 << 5,
  kTypeDocument = 1 << 6,
  kTypeFont = 1 << 7,
  kTypeMedia = 1 << 8,
  kTypeWebsocket = 1 << 9,
  kTypePing = 1 << 10,
  kTypePopup = 1 << 11,
  kTypeObject = 1 << 12,
};
constexpr uint16_t kAllTypes = (1 << 13) - 1;
// A rule that names no type applies to every subresource and to the page
// itself, but never to pop-ups: those must be named.
constexpr uint16_t kDefaultTypes = kAllTypes & ~kTypePopup;

// The type bit of a request type name ("script", "xhr", "sub_frame", …); 0
// for a name no rule can target.
uint16_t request_type_from_name(std::string_view name);

enum Method : uint8_t {
  kMethodGet = 1 << 0,
  kMethodPost = 1 << 1,
  kMethodHead = 1 << 2,
  kMethodPut = 1 << 3,
  kMethodDelete = 1 << 4,
  kMethodOptions = 1 << 5,
  kMethodPatch = 1 << 6,
  kMethodConnect = 1 << 7,
};
constexpr uint8_t kAllMethods = 0xff;
uint8_t method_from_name(std::string_view name);

// Flags of a network rule, kept in the engine as they are here.
enum NetworkFlag : uint32_t {
  kException = 1u << 0,
  kImportant = 1u << 1,
  kMatchCase = 1u << 2,
  kFirstParty = 1u << 3,   // applies to first-party requests
  kThirdParty = 1u << 4,   // applies to third-party requests
  kLeftAnchor = 1u << 5,   // "|" at the start
  kRightAnchor = 1u << 6,  // "|" at the end
  kHostAnchor = 1u << 7,   // "||"
  kRegex = 1u << 8,
  kGenericHide = 1u << 9,
  kElemHide = 1u << 10,
  kSpecificHide = 1u << 11,
  kPureHost = 1u << 12,     // "||host^": the pattern is a host name alone
  kStrictParty = 1u << 13,  // party by exact host rather than by registrable domain
};
constexpr uint32_t kBothParties = kFirstParty | kThirdParty;
constexpr uint32_t kDocumentSwitches = kGenericHide | kElemHide | kSpecificHide;

// A host condition as written in a rule: "example.com", "~ads.example.com"
// or the entity form "example.*" (any public suffix).
struct DomainCondition {
  std::string name;  // lower case, without "~" and without ".*"
  bool negated = false;
  bool entity = false;
};

struct NetworkFilter {
  std::string pattern;  // lower case unless kMatchCase; the regex body for kRegex
  uint32_t flags = kBothParties;
  uint16_t types = kDefaultTypes;
  uint8_t methods = kAllMethods;
  bool redirect = false;                 // blocks: the substitute resource is never served
  std::vector<DomainCondition> domains;  // of the page that makes the request
  std::vector<DomainCondition> targets;  // of the request itself ($to, $denyallow)
  uint64_t identity = 0;                 // hash of the rule text, for $badfilter
};

struct CosmeticFilter {
  std::string selector;
  std::vector<DomainCondition> domains;
  bool exception = false;
};

}  // namespace orvel::adblock
