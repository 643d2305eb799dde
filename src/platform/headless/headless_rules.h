#pragma once

#include <map>

#include "platform/platform.h"

namespace orvel::platform {

class HeadlessPlatform;

struct HeadlessRuleList final : RuleList {
  HeadlessRuleList(std::string id, std::string json) : id(std::move(id)), json(std::move(json)) {}
  std::string id, json;
};

// An in-memory rule store. It checks what the engine would: a JSON array of
// rules whose actions it knows. Completions wait for the platform's
// finish_pending(), so tests can look at the state in between.
class HeadlessRuleStore final : public RuleStore {
 public:
  HeadlessRuleStore(HeadlessPlatform& platform, std::string folder);

  void compile(const std::string& id, const std::string& json, Done done) override;
  void lookup(const std::string& id, Done done) override;
  void identifiers(std::function<void(std::optional<std::vector<std::string>> ids)> done) override;
  void remove(const std::string& id, std::function<void(std::string error)> done) override;

 private:
  HeadlessPlatform& platform_;
  std::string folder_;
  // The folder's lists, shared with every store on it and with pending
  // completions, which may outlive the store.
  std::shared_ptr<std::map<std::string, std::shared_ptr<HeadlessRuleList>>> lists_;
};

// The ids of a headless list, or of a group's lists joined by ",", in
// order; "" for none.
std::string rule_list_ids(const RuleList* list);

// The engine's error text for rules it cannot compile, or "" when it can.
std::string check_rules(const std::string& json);

}  // namespace orvel::platform
