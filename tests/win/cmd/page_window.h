#pragma once

// Internal pages open in tabs of the headless double's active window, with
// what each page received read back as JSON and history rows put in place.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "core/history/history_queries.h"
#include "support/data_key.h"
#include "win/app/history_stores.h"
#include "win/cmd/command_fixture.h"

namespace orvel::win::testing {

class PageWindow : public CommandWindow {
 protected:
  PageWindow() { orvel::testing::use_data_key(std::nullopt); }

  // Every message the page of `tab` received, in order.
  std::vector<nlohmann::json> received(uint64_t tab) const {
    static constexpr std::string_view kCall = "window.__orvelReceive(";
    std::vector<nlohmann::json> out;
    for (const std::string& op : ops("view tab-" + std::to_string(tab))) {
      const size_t from = op.find(kCall);
      if (!op.starts_with("evaluate ") || from == std::string::npos || !op.ends_with(");")) continue;
      const size_t start = from + kCall.size();
      out.push_back(nlohmann::json::parse(op.substr(start, op.size() - 2 - start)));
    }
    return out;
  }

  // The `type` of each message the page received, in order.
  std::vector<std::string> received_types(uint64_t tab) const {
    std::vector<std::string> types;
    for (const nlohmann::json& message : received(tab)) types.push_back(message.value("type", ""));
    return types;
  }

  // `count` visits of distinct addresses of one host to the profile's
  // history, a millisecond apart from `first_ms` on.
  void visit(std::string_view profile, int count, std::string_view host = "site.test", int64_t first_ms = 1000) {
    history::HistoryStore* store = open_history_store(app, profile);
    ASSERT_NE(store, nullptr) << profile;
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(history::record_visit(*store, fmt::format("https://{}/{}", host, i), "Trang", first_ms + i).ok());
  }
};

}  // namespace orvel::win::testing
