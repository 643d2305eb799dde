#pragma once

// The application's event loop over a Platform: one queue of user events
// that any thread may post to through proxies, and one handler on the main
// thread that sees window events, user events and the all-handled
// notification one at a time.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

#include "platform/platform.h"

namespace orvel::platform {

// The queue behind the proxies: a FIFO under a mutex, closed for good when
// the loop ends.
template <class E>
class Channel {
 public:
  explicit Channel(std::function<void()> wake) : wake_(std::move(wake)) {}

  // [any] False once closed; the event is then dropped.
  bool send(E event) {
    {
      std::lock_guard lock(mutex_);
      if (closed_) return false;
      queue_.push_back(std::move(event));
    }
    wake_();
    return true;
  }

  std::optional<E> pop() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    E event = std::move(queue_.front());
    queue_.pop_front();
    return event;
  }

  bool empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
  }

  void wake() const { wake_(); }

  // Drops what is still queued; later sends fail.
  void close() {
    std::deque<E> dropped;
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(queue_);
  }

 private:
  mutable std::mutex mutex_;
  std::deque<E> queue_;
  bool closed_ = false;
  std::function<void()> wake_;
};

// [any] A handle to post user events into the loop; copies share the queue.
template <class E>
class Proxy {
 public:
  explicit Proxy(std::shared_ptr<Channel<E>> channel) : channel_(std::move(channel)) {}
  bool send(E event) const { return channel_->send(std::move(event)); }

 private:
  std::shared_ptr<Channel<E>> channel_;
};

template <class E>
class EventLoop final : private LoopHost {
 public:
  using Event = std::variant<WindowEvent, E, AllHandled>;
  using Handler = std::function<void(Event&&, ControlFlow&)>;

  // Must be made on the main thread: the loop and every window belong to it.
  explicit EventLoop(Platform& platform)
      : platform_(platform), channel_(std::make_shared<Channel<E>>(platform.waker())) {
    if (!platform.on_main_thread()) broken_invariant("the event loop must be created on the main thread");
  }
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;
  ~EventLoop() { channel_->close(); }

  Proxy<E> proxy() const { return Proxy<E>(channel_); }
  Platform& target() { return platform_; }

  // Hands every event to `handler` until it sets Exit; returns that code.
  // Events posted afterwards are dropped.
  int run(Handler handler) {
    handler_ = std::move(handler);
    int code = platform_.run_loop(*this);
    channel_->close();
    handler_ = nullptr;
    return code;
  }

 private:
  void deliver_queued() override {
    if (busy_) return;  // the handler runs a nested loop; delivered when it returns
    while (!exiting_) {
      std::optional<E> event = channel_->pop();
      if (!event) break;
      call(Event(std::in_place_index<1>, std::move(*event)));
    }
    if (!exiting_) platform_.schedule_all_handled();
  }

  void deliver_window(WindowEvent e) override {
    if (busy_) {
      held_windows_.push_back(e);
      return;
    }
    if (exiting_) return;
    call(Event(std::in_place_index<0>, e));
    if (!exiting_) platform_.schedule_all_handled();
  }

  void deliver_all_handled() override {
    if (busy_) {
      all_handled_held_ = true;
      return;
    }
    if (!exiting_) call(Event(std::in_place_index<2>));
  }

  void call(Event&& event) {
    busy_ = true;
    try {
      handler_(std::move(event), flow_);
    } catch (...) {
      busy_ = false;
      throw;
    }
    busy_ = false;
    apply_flow();
    if (exiting_) return;
    // What arrived while the handler ran a nested loop comes now, in order.
    while (!held_windows_.empty() && !exiting_) {
      WindowEvent held = held_windows_.front();
      held_windows_.pop_front();
      deliver_window(held);
    }
    if (!exiting_ && !channel_->empty()) channel_->wake();
    if (!exiting_ && std::exchange(all_handled_held_, false)) platform_.schedule_all_handled();
  }

  void apply_flow() {
    switch (flow_.mode) {
      case ControlFlow::Exit:
        exiting_ = true;
        platform_.set_deadline(std::nullopt);
        platform_.quit(flow_.code);
        break;
      case ControlFlow::WaitUntil: platform_.set_deadline(flow_.until); break;
      case ControlFlow::Wait: platform_.set_deadline(std::nullopt); break;
    }
  }

  Platform& platform_;
  std::shared_ptr<Channel<E>> channel_;
  Handler handler_;
  ControlFlow flow_;
  bool busy_ = false;
  bool exiting_ = false;
  bool all_handled_held_ = false;
  std::deque<WindowEvent> held_windows_;
};

}  // namespace orvel::platform
