#pragma once

// A name resolver for the public agent's tests: names map to the addresses
// a test gives them, address literals to themselves, anything else does
// not exist. It keeps the names it was asked, in order.

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/net/public_resolver.h"
#include "core/net/resolver.h"

namespace orvel::testing {

class FakeResolver {
 public:
  // Every later lookup of `name` answers these addresses.
  void map(const std::string& name, std::vector<std::string> addresses) {
    std::lock_guard lock(state_->mutex);
    state_->answers[name] = {std::move(addresses)};
  }
  // Successive lookups of `name` answer one list each; the last one stays.
  void map_in_turn(const std::string& name, std::vector<std::vector<std::string>> answers) {
    std::lock_guard lock(state_->mutex);
    state_->answers[name] = std::move(answers);
  }
  // Every lookup takes this long from now on.
  void set_delay(std::chrono::milliseconds delay) {
    std::lock_guard lock(state_->mutex);
    state_->delay = delay;
  }
  std::vector<std::string> asked() const {
    std::lock_guard lock(state_->mutex);
    return state_->asked;
  }

  net::Resolver resolver() const {
    return [state = state_](std::string_view host, net::Deadline) -> Result<std::vector<net::IpAddress>> {
      std::unique_lock lock(state->mutex);
      if (state->delay.count() > 0) {
        const auto delay = state->delay;
        lock.unlock();
        std::this_thread::sleep_for(delay);
        lock.lock();
      }
      state->asked.emplace_back(host);
      std::vector<std::string> texts;
      if (auto it = state->answers.find(std::string(host)); it != state->answers.end() && !it->second.empty()) {
        texts = it->second.front();
        if (it->second.size() > 1) it->second.erase(it->second.begin());
      } else if (auto literal = net::parse_ip_address(host); literal && !host.starts_with('[')) {
        // Like the system's: a literal answers itself, a bracketed one nothing.
        return std::vector<net::IpAddress>{*literal};
      } else {
        return fail(net::unknown_host_message(host));
      }
      std::vector<net::IpAddress> out;
      for (const std::string& text : texts) out.push_back(*net::parse_ip_address(text));
      return out;
    };
  }

  // The seams of a test: this resolver, and loopback counted as public
  // when `loopback` is set.
  net::PublicResolver public_resolver(bool loopback) const {
    net::PublicResolver n;
    n.test_resolver = resolver();
    n.test_allow_loopback = loopback;
    return n;
  }

 private:
  struct State {
    mutable std::mutex mutex;
    std::map<std::string, std::vector<std::vector<std::string>>> answers;
    std::vector<std::string> asked;
    std::chrono::milliseconds delay{0};
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace orvel::testing
