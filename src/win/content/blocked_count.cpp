/*
 * Wraps a view's hooks so that blocked requests add to two counters in its state and each new
 * document resets one of them. `counters_changed` marks that there is something new to pick up.
 */
#include "win/content/blocked_count.h"

#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace orvel::win {
namespace {

void add_saturating(uint32_t& counter, uint32_t count) {
  // Compares against the room left, as the sum itself could wrap: at 4294967290 there is room for
  // 5, so adding 10 gives 4294967295.
  counter =
      count > std::numeric_limits<uint32_t>::max() - counter ? std::numeric_limits<uint32_t>::max() : counter + count;
}

struct Counter {
  // Weak, so that the hooks holding this do not keep the view's state alive.
  std::weak_ptr<ViewState> state;
  std::weak_ptr<ContentRegistry> registry;

  void add(uint32_t count) const {
    auto live = state.lock();
    auto shared = registry.lock();
    if (!live || !shared || count == 0) return;
    add_saturating(live->blocked, count);
    add_saturating(live->blocked_uncounted, count);
    shared->counters_changed = true;
  }

  // A new document: its tab shows its own count from now on, also when it
  // blocks nothing.
  void restart() const {
    auto live = state.lock();
    auto shared = registry.lock();
    // `blocked_uncounted` is left alone, so counts not yet collected survive the new document.
    if (!live || !shared || live->blocked == 0) return;
    live->blocked = 0;
    shared->counters_changed = true;
  }
};

}  // namespace

void count_blocked_requests(platform::ViewHooks& hooks, const std::shared_ptr<ViewState>& state,
                            const std::shared_ptr<ContentRegistry>& registry) {
  const Counter counter{state, registry};
  hooks.requests_blocked = [counter](uint32_t count) { counter.add(count); };
  // The earlier hook is moved in and runs after the reset; one set later would replace this
  // wrapper.
  hooks.committed = [counter, then = std::move(hooks.committed)](std::string url,
                                                                 std::optional<platform::PageCertificate> certificate) {
    counter.restart();
    if (then) then(std::move(url), std::move(certificate));
  };
  hooks.failure_shown = [counter, then = std::move(hooks.failure_shown)](std::string url) {
    counter.restart();
    if (then) then(std::move(url));
  };
}

}  // namespace orvel::win
