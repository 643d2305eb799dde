/*
 * Plays the platform without a desktop, so that tests can drive the browser and check what it
 * asked for. run_loop() delivers pending work through turn() and, when none is left, takes the
 * next scripted step; time moves only in advance(). Calls that would reach the desktop are written
 * to the journal, and their answers and failures come from queues filled beforehand. Windows and
 * views belong to their callers; the platform keeps plain pointers to them until forget() drops
 * them.
 */
#include "platform/headless/headless_platform.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/headless/headless_rules.h"
#include "platform/key_chord.h"

namespace orvel::platform {

namespace {

const char* pick_name(Platform::Pick kind) {
  switch (kind) {
    case Platform::Pick::Folder: return "folder";
    case Platform::Pick::File: return "file";
    case Platform::Pick::Save: return "save";
  }
  return "?";
}

// Each byte gives two digits with its leading zero, so a byte of 10 becomes "0a" and different ids
// cannot give the same text.
std::string hex(const Uuid& id) {
  std::string out;
  for (uint8_t b : id) out += fmt::format("{:02x}", b);
  return out;
}

}  // namespace

// The virtual clock starts well after its epoch, so tests may look back.
HeadlessPlatform::HeadlessPlatform() : main_thread_(std::this_thread::get_id()), now_(std::chrono::hours(24)) {}

HeadlessPlatform::~HeadlessPlatform() = default;

// The main thread is the one that constructed the platform.
bool HeadlessPlatform::on_main_thread() const {
  return std::this_thread::get_id() == main_thread_;
}

Instant HeadlessPlatform::now() const {
  return now_;
}

// Returns the code given to quit(), or kStalled when there is nothing left to deliver and no step
// to take, where a real loop would wait forever. host_ is set only while this runs, which is how
// run_nested() knows whether a loop is there.
int HeadlessPlatform::run_loop(LoopHost& host) {
  record("loop", "run");
  quit_.reset();
  host_ = &host;
  all_handled_pending_ = true;  // the loop starts with a first pass of the handler
  while (!quit_) {
    // A step runs only after a turn finds nothing to do, so each step sees the full effect of the
    // one before it.
    if (turn(host)) continue;
    if (steps_.empty()) {
      record("loop", "stalled");
      host_ = nullptr;
      return kStalled;
    }
    // Taken out of the queue before it runs, since a step may add further steps.
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
  }
  host_ = nullptr;
  return *quit_;
}

// Makes at most one delivery and returns whether it made one. Queued work goes before window
// events, and the all-handled pass comes only when both are empty.
bool HeadlessPlatform::turn(LoopHost& host) {
  // The flag is cleared before the delivery, so a wake that arrives during it leads to another
  // turn instead of being lost.
  if (wake_->pending.exchange(false)) {
    host.deliver_queued();
  } else if (!injected_.empty()) {
    WindowEvent e = injected_.front();
    injected_.pop_front();
    host.deliver_window(e);
  } else if (all_handled_pending_) {
    // Cleared first, so that a handler calling schedule_all_handled() gets one more pass.
    all_handled_pending_ = false;
    host.deliver_all_handled();
  } else {
    return false;
  }
  return true;
}

// Delivers what is pending but takes no scripted step, and returns once a turn finds nothing or
// quit() has been called. Outside run_loop() it only leaves its journal entry.
void HeadlessPlatform::run_nested() {
  record("loop", "nested");
  if (host_)
    while (!quit_ && turn(*host_)) {
    }
}

// The function holds a copy of wake_, not the platform, and does no more than raise the flag; the
// delivery happens in a later turn() on the loop's side.
std::function<void()> HeadlessPlatform::waker() {
  return [wake = wake_] { wake->pending = true; };
}

void HeadlessPlatform::schedule_all_handled() {
  all_handled_pending_ = true;
}

// Setting the same deadline again leaves no journal entry. The entry gives the distance from now
// in whole milliseconds, with the rest cut off: 1500 microseconds reads "+1 ms". Nothing fires
// here even if the time has passed; advance() checks that.
void HeadlessPlatform::set_deadline(std::optional<Instant> at) {
  if (at == deadline_) return;
  deadline_ = at;
  record("loop", "deadline", at ? fmt::format("+{} ms", (*at - now_) / std::chrono::milliseconds(1)) : "none");
}

// Only notes the code. The loop ends when the current delivery or step has returned, and a second
// call before that replaces the code.
void HeadlessPlatform::quit(int code) {
  record("loop", "quit", std::to_string(code));
  quit_ = code;
}

// The first call comes one interval from now, not at once. The interval must be above zero, or
// advance() would find the timer due again and again.
void HeadlessPlatform::every(std::chrono::milliseconds interval, std::function<void()> fn) {
  timers_.push_back({interval, now_ + interval, std::move(fn)});
}

void HeadlessPlatform::after(std::chrono::milliseconds delay, std::function<void()> fn) {
  timers_.push_back({delay, now_ + delay, std::move(fn), true});
}

// Moves the clock from one due timer to the next, so each callback sees its own due time in now().
// With a timer every 10 ms and another after 15 ms, advancing 30 ms from the start fires at 10,
// 15, 20 and 30. Of timers due at the same moment, the first in the list goes first.
void HeadlessPlatform::advance(std::chrono::nanoseconds d) {
  const Instant end = now_ + d;
  for (;;) {
    // The earliest timer due by `end`; timers fire in time order.
    Timer* next = nullptr;
    for (auto& t : timers_)
      if (t.due <= end && (!next || t.due < next->due)) next = &t;
    if (!next) break;
    // A timer that is already overdue runs at the present time rather than setting the clock back.
    now_ = std::max(now_, next->due);
    if (next->once) {
      // Out of the list before it runs: it may set timers of its own.
      std::function<void()> fn = std::move(next->fn);
      timers_.erase(timers_.begin() + (next - timers_.data()));
      fn();
      continue;
    }
    // Counted from the old due time, so the period does not drift, and moved on before the call,
    // because the callback may add timers and so move the list that next points into.
    next->due += next->interval;
    next->fn();
  }
  now_ = end;
  // Looked at once, after the timers have run. A deadline that has passed is used up and asks for
  // one all-handled pass, which the loop makes in a later turn.
  if (deadline_ && *deadline_ <= now_) {
    deadline_.reset();
    all_handled_pending_ = true;
  }
}

// A planned failure is taken first, so it uses no window id and leaves no journal entry.
Result<std::unique_ptr<Window>> HeadlessPlatform::create_window(const WindowSpec& spec) {
  if (auto failure = take_failure("create_window")) return fail(*failure);
  auto w = std::make_unique<HeadlessWindow>(*this, next_window_++, spec);
  windows_[w->id()] = w.get();
  record(fmt::format("window {}", w->id()), "create", spec.title);
  return std::unique_ptr<Window>(std::move(w));
}

Result<std::unique_ptr<WebView>> HeadlessPlatform::create_view(Window& window, ViewSpec spec) {
  if (!on_main_thread()) return fail("not on the main thread");
  if (auto failure = take_failure("create_view")) return fail(*failure);
  // The window is looked up by id, so one that has been forgotten is refused even if the caller
  // still has a reference.
  auto* owner = this->window(window.id());
  if (!owner) return fail("no such window");
  // Written while spec still holds its values; it is moved into the view below.
  record("view " + spec.name, "create", spec.url);
  for (const auto& script : spec.start_scripts)
    record("view " + spec.name, script.world == ScriptWorld::Helper ? "start_script_helper" : "start_script",
           script.text);
  auto v = std::make_unique<HeadlessView>(*this, *owner, std::move(spec));
  views_.push_back(v.get());
  return std::unique_ptr<WebView>(std::move(v));
}

// A store cannot go while a view has it open. In both cases done is called before this returns, so
// callers must be ready for that.
void HeadlessPlatform::remove_profile_store(const Uuid& id, std::function<void(std::string error)> done) {
  for (const auto* view : views_)
    if (view->spec().store == ViewSpec::Profile && view->spec().store_id == id)
      return done("data store is currently opened");
  record("desktop", "remove_profile_store", hex(id));
  done("");
}

Status HeadlessPlatform::clear_profile_store(const Uuid& id, std::function<void(std::string error)> done) {
  // A planned failure comes back as the status, and done is not called then.
  if (auto failure = take_failure("clear_profile_store")) return fail(*failure);
  record("desktop", "clear_profile_store", hex(id));
  if (done) done("");
  return {};
}

// One store per process, as in the engine.
Status HeadlessPlatform::allow_automation(ViewSpec::Store store, const Uuid& id) {
  // The first store allowed stays the only one. Asking for it again succeeds without a second
  // journal entry, and any other is refused.
  if (store == ViewSpec::Ephemeral) return fail("private views have no store of their own to drive");
  const std::string key = store == ViewSpec::Profile ? "profile " + hex(id) : "ui";
  if (automation_store_) {
    if (*automation_store_ == key) return {};
    return fail("automation is already on for another context");
  }
  automation_store_ = key;
  record("desktop", "allow_automation", key);
  return {};
}

std::unique_ptr<RuleStore> HeadlessPlatform::open_rule_store(const std::string& folder) {
  return std::make_unique<HeadlessRuleStore>(*this, folder);
}

std::shared_ptr<HeadlessPlatform::RuleLists> HeadlessPlatform::rule_lists(const std::string& folder) {
  // Callers naming the same folder share one RuleLists, made on first use. The map keeps it, so
  // its contents are still there when the folder is opened again.
  auto& lists = rule_folders_[folder];
  if (!lists) lists = std::make_shared<RuleLists>();
  return lists;
}

void HeadlessPlatform::install_menu(std::vector<Menu> menus, MenuHandler on_item) {
  record("desktop", "install_menu", std::to_string(menus.size()));
  menus_ = std::move(menus);
  on_menu_item_ = std::move(on_item);
}

// Returns whether a custom item with this id exists, even when no handler is installed to hear of
// it.
bool HeadlessPlatform::activate(const std::string& id, uint64_t window) {
  for (const auto& [title, items] : menus_)
    for (const auto& item : items)
      if (item.role == MenuItem::Custom && item.id == id) {
        if (on_menu_item_) on_menu_item_(id, window);
        return true;
      }
  return false;
}

bool HeadlessPlatform::press(const std::string& key, uint64_t window) {
  auto pressed = parse_key_chord(key);
  // Needed for more than speed: an item whose key does not parse gives an empty chord, and an
  // unparsable press would otherwise equal it.
  if (!pressed) return false;
  for (const auto& [title, items] : menus_)
    for (const auto& item : items)
      if (item.role == MenuItem::Custom && parse_key_chord(item.key) == pressed) return activate(item.id, window);
  return false;
}

// Lets a test finish pending work out of order. Indexes count from the oldest, and later ones move
// up: after finishing 1 of three, the former 2 is 1. The completion leaves the queue before it
// runs, as it may add others.
bool HeadlessPlatform::finish_pending_at(size_t index) {
  if (index >= completions_.size()) return false;
  auto completion = std::move(completions_[static_cast<std::ptrdiff_t>(index)]);
  completions_.erase(completions_.begin() + static_cast<std::ptrdiff_t>(index));
  completion();
  return true;
}

void HeadlessPlatform::finish_pending() {
  // Completions added while this runs are finished too, so one that kept adding another would
  // never let it end.
  while (!completions_.empty()) {
    auto completion = std::move(completions_.front());
    completions_.pop_front();
    completion();
  }
}

// The screen that holds the window's outer position, else the main one.
std::optional<size_t> HeadlessPlatform::screen_of(const Window& window) {
  if (screens_.empty()) return std::nullopt;
  if (const std::optional<PointPx> at = window.outer_pos()) {
    for (size_t i = 0; i < screens_.size(); ++i) {
      const RectPx& f = screens_[i].frame;
      // The right and bottom edges belong to the next screen: with x 0 and width 1920, 1919 is
      // inside and 1920 is not, so a point on a shared border matches one screen only.
      if (at->x >= f.x && at->y >= f.y && at->x < f.x + f.w && at->y < f.y + f.h) return i;
    }
  }
  // The first screen in the list is the main one. It also serves a window without a position or
  // outside every screen.
  return 0;
}

void HeadlessPlatform::set_app_appearance(Appearance appearance) {
  record("desktop", "set_app_appearance", std::to_string(static_cast<int>(appearance)));
}

bool HeadlessPlatform::spawn_detached(const std::string& exe, const std::vector<std::string>& args) {
  record("desktop", "spawn_detached", fmt::format("{} {}", exe, fmt::join(args, " ")));
  return true;
}

// The request is journaled even when it is refused. Only a listed process of kind "renderer"
// counts, and the list itself is left unchanged.
Status HeadlessPlatform::end_web_process(uint32_t pid) {
  record("platform", "end_web_process", fmt::format("{}", pid));
  for (const ProcessInfo& p : processes_)
    if (p.pid == pid && p.kind == "renderer") return {};
  return fail(fmt::format("{} is no web process of the browser", pid));
}

PointPx HeadlessPlatform::cursor_px() {
  return on_main_thread() ? cursor_ : PointPx{};
}

AlertAnswer HeadlessPlatform::alert(const std::string& title, const std::string& text, int style,
                                    const std::vector<std::string>& buttons) {
  if (!on_main_thread()) return {};
  record("desktop", "alert", fmt::format("{} | {} | {} | {}", title, text, style, fmt::join(buttons, ", ")));
  // Each alert needs an answer queued beforehand. The journal entry is written first, so it is
  // there to read when an unexpected one stops the test.
  if (alert_answers_.empty()) broken_invariant("an alert no test expected: " + title);
  int response = alert_answers_.front();
  alert_answers_.pop_front();
  return {true, response};
}

std::optional<std::string> HeadlessPlatform::pick(Pick kind, Window* parent, const std::string& message,
                                                  const std::string& start_or_suggested) {
  if (!on_main_thread()) return std::nullopt;
  record("desktop", "pick",
         fmt::format("{} | {} | {} | {}", pick_name(kind), parent ? parent->id() : 0, message, start_or_suggested));
  // Each kind of pick has its own queue of answers. Unlike alert(), an empty queue is allowed and
  // gives no choice.
  auto& answers = pick_answers_[kind];
  if (answers.empty()) return std::nullopt;
  auto answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

void HeadlessPlatform::add_download(uint64_t id, std::function<void(uint64_t, DownloadEnd)> end) {
  downloads_[id] = {.end = std::move(end)};
}

void HeadlessPlatform::cancel_download(uint64_t id) {
  record("desktop", "cancel_download", std::to_string(id));
  // The end is put off through later(), so the hook does not run inside the caller's cancel. If
  // the download has ended by then, end_download() finds nothing and the hook is not called twice.
  if (downloads_.contains(id)) later([this, id] { (void)end_download(id, DownloadEnd::Cancelled); });
}

std::optional<DownloadBytes> HeadlessPlatform::download_bytes(uint64_t id) {
  auto it = downloads_.find(id);
  if (it == downloads_.end()) return std::nullopt;
  return it->second.bytes;
}

bool HeadlessPlatform::download_progress(uint64_t id, int64_t received, int64_t total) {
  auto it = downloads_.find(id);
  if (it == downloads_.end()) return false;
  it->second.bytes = {.received = received, .total = total};
  return true;
}

bool HeadlessPlatform::end_download(uint64_t id, DownloadEnd end) {
  auto it = downloads_.find(id);
  if (it == downloads_.end()) return false;
  // The entry is erased before the hook runs, so the hook sees the download as no longer running
  // and may add a new one under the same id.
  auto hook = std::move(it->second.end);
  downloads_.erase(it);
  if (hook) hook(id, end);
  return true;
}

std::vector<uint64_t> HeadlessPlatform::running_downloads() const {
  std::vector<uint64_t> ids;
  for (const auto& [id, download] : downloads_) ids.push_back(id);
  return ids;
}

bool HeadlessPlatform::copy_text(const std::string& text) {
  record("desktop", "copy_text", text);
  return true;
}

void HeadlessPlatform::open_path(const std::string& path, bool reveal) {
  record("desktop", reveal ? "reveal" : "open", path);
}

// Plans failures for one operation: the first `after` calls pass, the next `count` fail with this
// text. With count 2 and after 1, the first call passes, the second and third fail, and the fourth
// passes. A new plan replaces the old one.
void HeadlessPlatform::fail_next(const std::string& op, int count, const std::string& text, int after) {
  failures_[op] = {count, text, after};
}

// Every call uses up part of the plan, so an operation should ask once per attempt.
std::optional<std::string> HeadlessPlatform::take_failure(const std::string& op) {
  auto it = failures_.find(op);
  if (it == failures_.end() || it->second.count <= 0) return std::nullopt;
  if (it->second.after > 0) {
    --it->second.after;
    return std::nullopt;
  }
  --it->second.count;
  return it->second.text;
}

void HeadlessPlatform::record(std::string target, std::string op, std::string args) {
  // The lock lets other threads write entries too, and journal() hands out a copy so that readers
  // need not hold it.
  std::lock_guard lock(journal_mutex_);
  journal_.push_back({std::move(target), std::move(op), std::move(args)});
}

std::vector<JournalEntry> HeadlessPlatform::journal() const {
  std::lock_guard lock(journal_mutex_);
  return journal_;
}

void HeadlessPlatform::clear_journal() {
  std::lock_guard lock(journal_mutex_);
  journal_.clear();
}

HeadlessWindow* HeadlessPlatform::window(uint64_t id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second;
}

HeadlessView* HeadlessPlatform::view(const std::string& name) const {
  // Searched from the newest, so when several views share a name the one created last is found.
  for (auto it = views_.rbegin(); it != views_.rend(); ++it)
    if ((*it)->spec().name == name) return *it;
  return nullptr;
}

// Removes only the platform's pointer, not the window. It must happen before the window is freed,
// or window() would hand out a dangling pointer.
void HeadlessPlatform::forget(HeadlessWindow* w) {
  std::erase_if(windows_, [w](const auto& entry) { return entry.second == w; });
}

void HeadlessPlatform::forget(HeadlessView* v) {
  std::erase(views_, v);
}

}  // namespace orvel::platform
