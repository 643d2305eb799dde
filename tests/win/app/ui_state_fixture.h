#pragma once

// The active window of tab_fixture.h, and the last "state" message its
// chrome view received, read back from the script the view evaluated.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tab_fixture.h"
#include "win/app/ui_state.h"

namespace orvel::win::testing {

// Bookmarks per profile; records the profiles it was asked for.
struct FakeBookmarks final : BookmarkLookup {
  std::map<std::string, bookmarks::Bookmarks> stores;
  std::vector<std::string> asked;

  const bookmarks::Bookmarks* profile_bookmarks(std::string_view profile) override {
    asked.emplace_back(profile);
    auto it = stores.find(std::string(profile));
    return it == stores.end() ? nullptr : &it->second;
  }
};

class StateWindow : public TabWindow {
 protected:
  // The argument of the chrome page's receive call in the last script the
  // chrome view evaluated, keys in the order the text has them.
  nlohmann::ordered_json sent_text_order() const {
    const auto all = ops("view shell");
    for (auto op = all.rbegin(); op != all.rend(); ++op) {
      const std::string call = "window.__orvelReceive(";
      const size_t from = op->find(call);
      const size_t to = op->rfind(");}catch");
      if (!op->starts_with("evaluate") || from == std::string::npos || to == std::string::npos) continue;
      return nlohmann::ordered_json::parse(op->substr(from + call.size(), to - from - call.size()));
    }
    ADD_FAILURE() << "the chrome view received no message";
    return nullptr;
  }

  // Sends the state and reads it back.
  nlohmann::json state(BookmarkLookup* bookmarks = nullptr) {
    send_ui_state(app, bookmarks);
    return nlohmann::json::parse(sent_text_order().dump());
  }
};

// The keys of an object in the order its text lists them.
inline std::vector<std::string> text_keys(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

}  // namespace orvel::win::testing
