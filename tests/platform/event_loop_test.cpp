/*
 * Drives the loop on the headless platform, where the steps queued with then() stand in for the
 * outside world and play one after another while run() has control. Steps post notes through a
 * proxy, and the handler given to run() records what arrives, so each test compares an order of
 * events with the expected one. A note from sender -1 is the agreed stop signal: it makes the
 * handler set an exit code, which run() then returns. Steps are therefore queued before run() is
 * called.
 */
#include "platform/event_loop.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/headless/headless_platform.h"

namespace orvel::platform {
namespace {

using namespace std::chrono_literals;

// A user event: who posted it and its number in that sender's sequence.
struct Note {
  int sender = 0;
  int seq = 0;
};
using Loop = EventLoop<Note>;

// What the handler saw, in order: "n<sender>.<seq>", "w<kind>" or "all".
struct Seen {
  std::vector<std::string> events;
  // The handler captures `this`, so the Seen must outlive the run that uses it.
  Loop::Handler handler(std::function<void(const Loop::Event&, ControlFlow&)> also = {}) {
    return [this, also](Loop::Event&& e, ControlFlow& flow) {
      if (auto* n = std::get_if<Note>(&e))
        events.push_back("n" + std::to_string(n->sender) + "." + std::to_string(n->seq));
      else if (auto* w = std::get_if<WindowEvent>(&e))
        events.push_back("w" + std::to_string(w->kind));
      else
        events.push_back("all");
      // Called after the recording, so the event on which `also` exits is still in the list.
      if (also) also(e, flow);
    };
  }
};

// Exits with `code` on the note whose sender is -1.
auto exit_on_stop(int code) {
  return [code](const Loop::Event& e, ControlFlow& flow) {
    if (auto* n = std::get_if<Note>(&e); n && n->sender == -1) flow.exit(code);
  };
}

TEST(EventLoop, StartsWithAllHandledThenDeliversABatchAndAllHandledOnce) {
  HeadlessPlatform platform;
  Loop loop(platform);
  auto proxy = loop.proxy();
  Seen seen;
  // Three posts in one step make one batch, closed by a single "all". The stop note has its own
  // step, otherwise it would join that batch and no second "all" would be seen.
  platform.then([&] {
    proxy.send({1, 1});
    proxy.send({1, 2});
    platform.inject({.window = 4, .kind = WindowEvent::Focused, .flag = true});
  });
  platform.then([&] { proxy.send({-1, 0}); });
  EXPECT_EQ(loop.run(seen.handler(exit_on_stop(7))), 7);
  EXPECT_EQ(seen.events, (std::vector<std::string>{"all", "n1.1", "n1.2", "w4", "all", "n-1.0"}));
}

TEST(EventLoop, WaitUntilFiresAtTheDeadlineAndTheFlowStaysUntilChanged) {
  HeadlessPlatform platform;
  Loop loop(platform);
  auto proxy = loop.proxy();
  Seen seen;
  int ticks = 0;
  auto on_tick = [&](const Loop::Event& e, ControlFlow& flow) {
    // The first tick is the one at the start and the second follows n1.1, so the deadline is set
    // once, 500ms after that second tick.
    if (std::holds_alternative<AllHandled>(e) && ++ticks == 2) flow.wait_until(platform.now() + 500ms);
    exit_on_stop(0)(e, flow);
  };
  platform.then([&] { proxy.send({1, 1}); });
  platform.then([&] { platform.advance(499ms); });  // not yet due
  // Pushed straight into the list, not sent through the loop: it marks the moment, so a tick that
  // came too early would show up before "499".
  platform.then([&] { seen.events.push_back("499"); });
  platform.then([&] { platform.advance(1ms); });  // due: the tick comes
  platform.then([&] { proxy.send({-1, 0}); });
  EXPECT_EQ(loop.run(seen.handler(on_tick)), 0);
  // The third pass left the flow alone, so the deadline (now past) stays set.
  EXPECT_EQ(seen.events, (std::vector<std::string>{"all", "n1.1", "all", "499", "all", "n-1.0"}));
}

TEST(EventLoop, EventsFromManyThreadsArriveInTheirPostingOrder) {
  constexpr int kThreads = 8, kEach = 400;
  HeadlessPlatform platform;
  Loop loop(platform);
  // The last number seen from each sender; numbering starts at 1, so 0 means none yet.
  std::vector<int> last(kThreads, 0);
  int received = 0;
  bool in_order = true;
  platform.then([&] {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([proxy = loop.proxy(), t] {
        for (int i = 1; i <= kEach; ++i) proxy.send({t, i});
      });
    // Joining inside the step puts all 3200 notes in the queue before the next step posts the
    // stop, so the exit cannot overtake them.
    for (auto& th : threads) th.join();
  });
  platform.then([&, proxy = loop.proxy()] { proxy.send({-1, 0}); });
  int code = loop.run([&](Loop::Event&& e, ControlFlow& flow) {
    auto* n = std::get_if<Note>(&e);
    if (!n) return;
    // Must come before `last` is used, because sender -1 would index outside the vector.
    if (n->sender == -1) return flow.exit(0);
    in_order = in_order && n->seq == last[n->sender] + 1;
    last[n->sender] = n->seq;
    ++received;
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(in_order);
  EXPECT_EQ(received, kThreads * kEach);
}

TEST(EventLoop, NothingIsDeliveredAfterExitAndLaterPostsFailQuietly) {
  HeadlessPlatform platform;
  // On the heap so that the loop can be destroyed while the proxy still exists.
  auto loop = std::make_unique<Loop>(platform);
  auto proxy = loop->proxy();
  Seen seen;
  platform.then([&] {
    proxy.send({-1, 0});
    proxy.send({1, 1});  // queued behind the exit: dropped
  });
  EXPECT_EQ(loop->run(seen.handler(exit_on_stop(3))), 3);
  EXPECT_EQ(seen.events, (std::vector<std::string>{"all", "n-1.0"}));
  EXPECT_FALSE(proxy.send({1, 2}));
  loop.reset();
  EXPECT_FALSE(proxy.send({1, 3}));  // the proxy outlives the loop
}

TEST(EventLoop, RunWithoutExitStallsOnTheDouble) {
  HeadlessPlatform platform;
  Loop loop(platform);
  Seen seen;
  EXPECT_EQ(loop.run(seen.handler()), HeadlessPlatform::kStalled);
}

TEST(EventLoop, MadeOffTheMainThreadIsAFault) {
  HeadlessPlatform platform;
  // The check sits inside the thread, since an exception leaving a thread's function would end the
  // whole process.
  std::thread([&] { EXPECT_THROW(Loop loop(platform), BrokenInvariant); }).join();
}

}  // namespace
}  // namespace orvel::platform
