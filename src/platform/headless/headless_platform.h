#pragma once

// A deterministic stand-in for the desktop, for tests: no display, a
// virtual monotonic clock, an ordered journal of every call, injected
// window events and scripted answers to alerts and panels.

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless_view.h"
#include "platform/headless/headless_window.h"
#include "platform/platform.h"

namespace orvel::platform {

struct HeadlessRuleList;

struct JournalEntry {
  std::string target;  // "loop", "desktop", "window 3", "view chrome"
  // A view's scripts carry their world: "start_script" and "evaluate" in
  // the page's, "start_script_helper" and "evaluate_helper" in the helper's.
  std::string op;
  std::string args;
  bool operator==(const JournalEntry&) const = default;
};

class HeadlessPlatform final : public Platform {
 public:
  // What `run_loop` returns when it has nothing left to do and no step to
  // take: a real loop would wait for ever.
  static constexpr int kStalled = -1;

  HeadlessPlatform();
  ~HeadlessPlatform() override;

  bool on_main_thread() const override;
  Instant now() const override;

  int run_loop(LoopHost& host) override;
  std::function<void()> waker() override;
  void schedule_all_handled() override;
  void set_deadline(std::optional<Instant> at) override;
  void quit(int code) override;
  void every(std::chrono::milliseconds interval, std::function<void()> fn) override;
  void after(std::chrono::milliseconds delay, std::function<void()> fn) override;

  Result<std::unique_ptr<Window>> create_window(const WindowSpec& spec) override;
  Result<std::unique_ptr<WebView>> create_view(Window& window, ViewSpec spec) override;
  void remove_profile_store(const Uuid& id, std::function<void(std::string error)> done) override;
  // Journals the store's id ("desktop", "clear_profile_store"), views or
  // none; fail_next("clear_profile_store") makes it unreachable.
  Status clear_profile_store(const Uuid& id, std::function<void(std::string error)> done) override;
  Status allow_automation(ViewSpec::Store store, const Uuid& id) override;
  void set_automation_host(AutomationHost host) override { automation_host_ = std::move(host); }
  std::unique_ptr<RuleStore> open_rule_store(const std::string& folder) override;
  void install_menu(std::vector<Menu> menus, MenuHandler on_item) override;

  std::vector<Screen> screens() override { return screens_; }
  PointPx cursor_px() override;
  uint32_t pressed_buttons() override { return buttons_; }
  std::optional<size_t> screen_of(const Window&) override;
  void set_app_appearance(Appearance appearance) override;
  bool system_dark() override { return system_dark_; }
  void block_third_party_cookies(bool block) override { third_party_cookies_blocked_ = block; }

  AlertAnswer alert(const std::string& title, const std::string& text, int style,
                    const std::vector<std::string>& buttons) override;
  std::optional<std::string> pick(Pick kind, Window* parent, const std::string& message,
                                  const std::string& start_or_suggested) override;
  void cancel_download(uint64_t id) override;
  std::optional<DownloadBytes> download_bytes(uint64_t id) override;
  bool copy_text(const std::string& text) override;
  void open_path(const std::string& path, bool reveal) override;
  bool spawn_detached(const std::string& exe, const std::vector<std::string>& args) override;
  std::string webkit_version() override { return "2.50.6"; }
  // No toolkit here: the checks that would ask it go on their own header
  // checks alone.
  std::function<bool(std::string_view, std::string_view)> image_decoder() override { return {}; }
  // What set_processes gave; none at first.
  std::vector<ProcessInfo> measure_processes() override { return processes_; }
  // Journals the request; fails for a pid that is no "renderer" of the list.
  Status end_web_process(uint32_t pid) override;

  // --- driving the double

  // A step the loop takes, in order, once it has nothing else to do.
  void then(std::function<void()> step) { steps_.push_back(std::move(step)); }
  // Moves the virtual clock on, firing timers and the deadline that fall due.
  void advance(std::chrono::nanoseconds d);
  void inject(WindowEvent e) { injected_.push_back(e); }
  // What a modal dialog's nested loop does: hands everything pending to the
  // loop while the handler is still running.
  void run_nested();
  std::optional<Instant> deadline() const { return deadline_; }

  // Runs the completions that asynchronous operations left, in order.
  void finish_pending();
  // Runs only the completion at `index` of those waiting (0 the oldest);
  // false when there is none there. How many wait.
  bool finish_pending_at(size_t index);
  size_t pending_completions() const { return completions_.size(); }
  // Chooses a menu item, by id or by its key equivalent ("Cmd+T") pressed
  // in window `window`; false when no custom item answers.
  bool activate(const std::string& id, uint64_t window = 0);
  bool press(const std::string& key, uint64_t window = 0);
  const std::vector<Menu>& menus() const { return menus_; }

  // Downloads the views' hooks accepted, by id, while they run: the bytes
  // they report from now on, and their end (false: none runs with the id).
  // A cancelled one ends as cancelled among the pending completions.
  bool download_progress(uint64_t id, int64_t received, int64_t total);
  bool end_download(uint64_t id, DownloadEnd end);
  std::vector<uint64_t> running_downloads() const;

  // Answers for the next alert (1000 + button index) and panels of a kind.
  void answer_alert(int response) { alert_answers_.push_back(response); }
  void answer_pick(Pick kind, std::optional<std::string> path) { pick_answers_[kind].push_back(std::move(path)); }
  // The next `count` calls of `op` (e.g. "create_window") fail with `text`,
  // once the `after` calls before them went through.
  void fail_next(const std::string& op, int count, const std::string& text, int after = 0);
  void set_cursor(PointPx p) { cursor_ = p; }
  void set_pressed_buttons(uint32_t bits) { buttons_ = bits; }
  void set_screens(std::vector<Screen> screens) { screens_ = std::move(screens); }
  void set_system_dark(bool dark) { system_dark_ = dark; }
  // What measure_processes reports from now on.
  void set_processes(std::vector<ProcessInfo> processes) { processes_ = std::move(processes); }
  // Whether the desktop composes windows: floating windows made from now on
  // are transparent. On by default.
  // The last cookie policy the browser asked for; none before it asked.
  std::optional<bool> third_party_cookies_blocked() const { return third_party_cookies_blocked_; }
  void set_composited(bool on) { composited_ = on; }
  bool composited() const { return composited_; }
  // What a WebDriver session asks of the host: a window, and closing one.
  WebView* automation_open(bool first) { return automation_host_.open ? automation_host_.open(first) : nullptr; }
  void automation_close(WebView& view) {
    if (automation_host_.close) automation_host_.close(view);
  }

  std::vector<JournalEntry> journal() const;
  void clear_journal();
  HeadlessWindow* window(uint64_t id) const;
  HeadlessView* view(const std::string& name) const;  // the latest of that name

  // Used by the double's windows and views.
  void record(std::string target, std::string op, std::string args = {});
  std::optional<std::string> take_failure(const std::string& op);
  void forget(HeadlessWindow* w);
  void forget(HeadlessView* v);
  uint32_t next_page_id() { return next_page_++; }
  void later(std::function<void()> completion) { completions_.push_back(std::move(completion)); }
  void add_download(uint64_t id, std::function<void(uint64_t, DownloadEnd)> end);
  // The lists compiled into the rule store of a folder: kept for the run,
  // as the engine keeps them on disk, so every store opened on it sees them.
  using RuleLists = std::map<std::string, std::shared_ptr<HeadlessRuleList>>;
  std::shared_ptr<RuleLists> rule_lists(const std::string& folder);

 private:
  struct Timer {
    std::chrono::milliseconds interval;
    Instant due;
    std::function<void()> fn;
    bool once = false;
  };
  struct Wake {
    std::atomic<bool> pending{false};
  };

  // One turn of the loop; false when there was nothing to do.
  bool turn(LoopHost& host);

  std::thread::id main_thread_;
  LoopHost* host_ = nullptr;
  Instant now_;
  std::shared_ptr<Wake> wake_ = std::make_shared<Wake>();
  bool all_handled_pending_ = false;
  std::optional<Instant> deadline_;
  std::optional<int> quit_;
  std::deque<std::function<void()>> steps_;
  std::deque<WindowEvent> injected_;
  std::vector<Timer> timers_;
  std::deque<std::function<void()>> completions_;
  std::map<std::string, std::shared_ptr<RuleLists>> rule_folders_;
  struct RunningDownload {
    std::function<void(uint64_t, DownloadEnd)> end;
    DownloadBytes bytes{};
  };
  std::map<uint64_t, RunningDownload> downloads_;
  std::vector<Menu> menus_;
  MenuHandler on_menu_item_;

  std::deque<int> alert_answers_;
  std::map<Pick, std::deque<std::optional<std::string>>> pick_answers_;
  struct Failure {
    int count = 0;
    std::string text;
    int after = 0;
  };
  std::map<std::string, Failure> failures_;
  PointPx cursor_;
  uint32_t buttons_ = 0;
  bool system_dark_ = false;
  bool composited_ = true;
  std::optional<bool> third_party_cookies_blocked_{};
  std::vector<Screen> screens_{{RectPx{0, 0, 1920, 1080}, 1.0, RectPx{0, 0, 1920, 1080}}};

  mutable std::mutex journal_mutex_;
  std::vector<JournalEntry> journal_;
  uint64_t next_window_ = 1;
  uint32_t next_page_ = 1;
  std::vector<ProcessInfo> processes_;
  std::map<uint64_t, HeadlessWindow*> windows_;
  std::vector<HeadlessView*> views_;  // in creation order
  std::optional<std::string> automation_store_;
  AutomationHost automation_host_;
};

}  // namespace orvel::platform
