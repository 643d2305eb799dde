/*
 * Checks content rule lists and keeps the accepted ones in memory, one map per folder. A store
 * journals compile, lookup and remove at the call but queues the work through the platform's
 * later(), so the map changes and the caller is answered only when that completion runs. Stores
 * opened on the same folder share the map, so a list one of them compiles is found by the others.
 */
#include "platform/headless/headless_rules.h"

#include <nlohmann/json.hpp>

#include <set>

#include "platform/headless/headless_platform.h"

namespace orvel::platform {

std::string check_rules(const std::string& json) {
  static const std::set<std::string> kActions = {"block", "block-cookies", "css-display-none", "ignore-previous-rules",
                                                 "make-https"};
  // Parsing with exceptions off gives a discarded value for malformed text, so broken JSON and a
  // well-formed non-array such as {} get the same error.
  auto rules = nlohmann::json::parse(json, nullptr, false);
  if (rules.is_discarded() || !rules.is_array()) return "Rule list must be an array.";
  for (const auto& rule : rules) {
    if (!rule.is_object() || !rule.contains("action") || !rule["action"].is_object()) return "Invalid action object.";
    // A missing type becomes null, which is not a string, so it fails like an unknown action.
    const auto& type = rule["action"].value("type", nlohmann::json());
    if (!type.is_string() || !kActions.contains(type.get<std::string>())) return "Invalid action type.";
    if (!rule.contains("trigger") || !rule["trigger"].is_object()) return "Invalid trigger object.";
  }
  return "";
}

std::string rule_list_ids(const RuleList* list) {
  // A null list fails both casts and gives "".
  if (auto* known = dynamic_cast<const HeadlessRuleList*>(list)) return known->id;
  std::string ids;
  if (auto* group = dynamic_cast<const RuleListGroup*>(list))
    for (const auto& part : group->parts) {
      if (!ids.empty()) ids += ',';
      ids += rule_list_ids(part.get());
    }
  return ids;
}

HeadlessRuleStore::HeadlessRuleStore(HeadlessPlatform& platform, std::string folder)
    : platform_(platform), folder_(std::move(folder)), lists_(platform.rule_lists(folder_)) {}

void HeadlessRuleStore::compile(const std::string& id, const std::string& json, Done done) {
  platform_.record("rules " + folder_, "compile", id);
  platform_.later([lists = lists_, id, json, done = std::move(done)] {
    std::string error = check_rules(json);
    // A failed check leaves a list already stored under this id in place.
    if (!error.empty()) return done(nullptr, error);
    // Compiling an id again replaces the map's entry; whoever still holds the old list keeps it
    // alive.
    auto list = std::make_shared<HeadlessRuleList>(id, json);
    (*lists)[id] = list;
    done(list, "");
  });
}

void HeadlessRuleStore::lookup(const std::string& id, Done done) {
  platform_.record("rules " + folder_, "lookup", id);
  platform_.later([lists = lists_, id, done = std::move(done)] {
    auto it = lists->find(id);
    if (it == lists->end()) return done(nullptr, "Unspecified error during lookup.");
    done(it->second, "");
  });
}

void HeadlessRuleStore::identifiers(std::function<void(std::optional<std::vector<std::string>> ids)> done) {
  platform_.later([lists = lists_, done = std::move(done)] {
    std::vector<std::string> ids;
    // The ids come out in the map's sorted order, not in the order of compiling.
    for (const auto& [id, list] : *lists) ids.push_back(id);
    done(ids);
  });
}

void HeadlessRuleStore::remove(const std::string& id, std::function<void(std::string error)> done) {
  platform_.record("rules " + folder_, "remove", id);
  platform_.later([lists = lists_, id, done = std::move(done)] {
    // erase() returns how many entries went, so 0, an unknown id, becomes the error.
    done(lists->erase(id) ? "" : "Unspecified error during remove.");
  });
}

}  // namespace orvel::platform
