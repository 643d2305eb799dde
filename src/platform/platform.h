#pragma once

// The window, web-view and desktop layer the browser runs on. Two backends
// implement it: the GTK/WebKitGTK one (platform/gtk/) and a headless double
// for tests (platform/headless/). Everything here runs on the main thread
// unless marked [any].

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/context_menu/context_menu.h"
#include "core/net/net_error.h"
#include "core/result.h"
#include "core/tasks/process_info.h"

namespace orvel::platform {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;
using Bytes = std::vector<uint8_t>;
using Uuid = std::array<uint8_t, 16>;
using Headers = std::vector<std::pair<std::string, std::string>>;

// Physical pixels (points × the window's scale) and logical points.
struct PointPx {
  int32_t x = 0, y = 0;
  bool operator==(const PointPx&) const = default;
};
struct RectPx {
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool operator==(const RectPx&) const = default;
};
struct RectPt {
  double x = 0, y = 0, w = 0, h = 0;
  bool operator==(const RectPt&) const = default;
};

enum class Appearance { System, Light, Dark };
enum class Edge { N, S, E, W, NE, NW, SE, SW };

// Something that happened to one of the layer's windows.
struct WindowEvent {
  enum Kind {
    Resized,
    Moved,           // pos: outer position, px
    CloseRequested,  // the window stays until the handler closes it
    Destroyed,
    Focused,      // flag: gained (true) or lost
    CursorMoved,  // cx, cy: px in the content area
    CursorLeft,
    MouseButton,  // button, flag: pressed
    ScaleChanged,
    ThemeChanged,    // flag: dark
    ButtonsChanged,  // the desktop moved the window buttons (button_room)
    Other,
  };
  uint64_t window = 0;
  Kind kind = Other;
  PointPx pos{};
  double cx = 0, cy = 0;
  int button = 0;
  bool flag = false;
};

// The notification that every pending event was handled.
struct AllHandled {};

// What the loop does once the handler returns. A handler that leaves it
// alone keeps the previous choice.
struct ControlFlow {
  enum Mode { Wait, WaitUntil, Exit };
  Mode mode = Wait;
  Instant until{};
  int code = 0;

  void wait() { mode = Wait; }
  void wait_until(Instant at) {
    mode = WaitUntil;
    until = at;
  }
  void exit(int status) {
    mode = Exit;
    code = status;
  }
};

// The side of the event loop that the backend drives (see event_loop.h).
// Called on the main thread only, from inside Platform::run_loop.
class LoopHost {
 public:
  virtual ~LoopHost() = default;
  virtual void deliver_queued() = 0;               // after a wake-up
  virtual void deliver_window(WindowEvent e) = 0;  // a window event
  virtual void deliver_all_handled() = 0;          // the one-shot after a batch, or the deadline
};

// --- windows

// Browser: a main window, drawn by its own pages. Child: a frameless window
// stacked over its owner. Floating: a small frameless window that stays
// above the others, cannot be resized and takes no size limits; on a
// desktop that composes windows, what its views leave clear shows the
// desktop behind.
struct WindowSpec {
  enum Kind { Browser, Child, Floating };
  std::string title{};
  double w = 800, h = 600;          // inner size, pt
  double min_w = 640, min_h = 420;  // pt
  std::optional<PointPx> pos{};     // outer position, px
  Kind kind = Browser;
  class Window* owner = nullptr;
  std::span<const uint8_t> icon_rgba{};  // 64 × 64 × 4 bytes, else no icon
  // The name part of the window's class, by which desktop tools find it;
  // empty: the program's own.
  std::string class_name{};
};

class Window {
 public:
  enum Flag { Key, Visible, Minimized, Maximized, Fullscreen };

  virtual ~Window() = default;
  virtual uint64_t id() const = 0;
  virtual double scale() const = 0;  // finite and > 0
  virtual RectPx inner_px() const = 0;
  virtual std::optional<PointPx> outer_pos() const = 0;  // none before the window was first shown
  virtual std::optional<RectPx> frame_px() const = 0;
  virtual void set_outer_pos(PointPx pos) = 0;
  virtual void set_inner_size(double w, double h) = 0;
  virtual void set_frame_px(RectPx frame) = 0;
  virtual void show(bool activate) = 0;
  virtual void hide() = 0;
  virtual void bring_to_front() = 0;
  virtual void close() = 0;
  virtual bool is(Flag flag) const = 0;
  virtual void set(Flag flag, bool on) = 0;  // Minimized, Maximized, Fullscreen
  virtual void set_resize_cursor(bool on) = 0;
  virtual void set_theme(Appearance appearance) = 0;
  // Whether the desktop shows through where the window's views are clear
  // (a floating window on a compositing desktop). Views in such a window
  // start clear; in any other they start opaque.
  virtual bool transparent() const = 0;
  // Drags that the window manager carries out with the pressed button.
  virtual Status begin_move_drag() = 0;
  virtual void begin_resize_drag(Edge edge) = 0;
  // The system's window buttons (minimise, maximise, close, in the order
  // and on the sides the desktop chooses), drawn over the top of the content
  // at this inset (pt): x from the side they sit on, y their vertical centre;
  // hidden until it is set.
  virtual void set_button_inset(double x, double y) = 0;
  // The width (pt) the buttons take at the left and at the right of the
  // window's top, inset included; 0 on a side without buttons.
  struct ButtonRoom {
    double left = 0, right = 0;
  };
  virtual ButtonRoom button_room() const = 0;
  // Child windows: stacked over the owner given at creation while attached.
  // Attach before showing. Ordering out a child that holds the keyboard
  // gives it back to the owner.
  virtual void attach_to_owner() = 0;
  virtual void detach_and_order_out() = 0;
  virtual Window* owner() const = 0;
};

// --- web views

class WebView;

struct SchemeResponse {
  uint16_t status = 200;
  Headers headers{};  // Content-Type among them
  std::shared_ptr<const Bytes> body{};
};

// Answers a scheme request exactly once; later calls are ignored.
using SchemeReply = std::function<void(SchemeResponse)>;

// The server certificate of a committed https page. The engine checked it:
// a certificate it does not trust fails the load instead.
struct PageCertificate {
  std::string subject{};
  std::string issuer{};
  double valid_from = 0;  // seconds since the Unix epoch
  double valid_to = 0;
};

// Why a load failed on the server's certificate.
enum class CertProblem : uint32_t { BadIdentity = 1, Expired = 2, Revoked = 4, Other = 5 };

// A right-click in a page: the engine's own entries for the point (each
// with a command number unique in this menu, which run_menu_command takes),
// what lay under the pointer, and the point in physical pixels of the view.
struct ContextMenuRequest {
  std::vector<EngineMenuEntry> entries{};
  ContextTarget target{};
  int32_t x = 0, y = 0;
};

// Where a script runs: beside the page's own scripts, or in the browser's
// isolated world "orvel", which page scripts cannot see or reach.
enum class ScriptWorld { Page, Helper };

// A script run at document start in the main frame.
struct StartScript {
  std::string text{};
  ScriptWorld world = ScriptWorld::Page;
};

// Where a download goes, as the browser decided when it began.
struct DownloadTarget {
  uint64_t id = 0;  // the browser's name for the transfer; never 0
  std::string path{};
};

// What the browser does with a download that a page started (not the
// browser itself): it goes ahead through download_start, waits with
// nothing written until WebView::settle_held_downloads, or is dropped.
enum class PageDownload { Go, Hold, Refuse };

// How a download ended: complete at its destination, failed (nothing of it
// stays on disk), or stopped by cancel_download (nothing stays either).
enum class DownloadEnd { Done, Failed, Cancelled };

// A running download's bytes: received so far, and the length its server
// announced (0 when it announced none).
struct DownloadBytes {
  int64_t received = 0;
  int64_t total = 0;
  bool operator==(const DownloadBytes&) const = default;
};

// The view's calls back into the browser, main thread. An empty one is not wired.
struct ViewHooks {
  // The posting document's address (which the page cannot forge), the
  // text, and whether the helper world posted it: `window.ipc` there marks
  // its messages, the page's own `window.ipc` never can.
  std::function<void(std::string doc_url, std::string text, bool from_helper)> message{};
  std::function<void(std::string title)> title{};
  std::function<void()> process_ended{};
  // The engine's judgement of the view's web process changed: it stopped
  // answering (false), or answers again (true).
  std::function<void(bool responsive)> responsiveness{};
  // An `orvel:` request of this view.
  std::function<void(std::string method, std::string url, Headers headers, SchemeReply reply)> scheme{};
  // Views of the browser's own pages: whether a navigation may go ahead.
  std::function<bool(std::string url)> allow_navigation{};
  // A navigation the browser did not ask for itself (not its own loads,
  // reloads and moves through the history): a document's script, link,
  // form or refresh, in the main frame or a frame inside it, or a
  // redirect. `document` is the address committed in the main frame; none
  // for a redirect, before the first commit and while a main-frame
  // navigation is pending. False refuses it.
  std::function<bool(std::string url, std::optional<std::string> document)> allow_document_navigation{};
  // A navigation let go ahead may name its page by another spelling: the
  // address returned is loaded in its place (as the browser's own load)
  // and the one asked for is dropped; none lets it go ahead as it is.
  std::function<std::optional<std::string>(std::string url)> rewrite_navigation{};
  // HTTPS-only: the main frame is to load a plain-http address. True
  // drops the load (the browser asks for the address's secure form
  // itself); false lets it go. The engine tells the main frame's
  // navigations from those of frames inside the page only for the
  // browser's own loads, which are asked before their request leaves
  // (moves through the history are never asked), and once an answer comes
  // for the rest (a page's link, script, form or redirect), before
  // anything of it is shown. Frames inside the page are never asked.
  // `own`: the browser's own load, asked before it left.
  std::function<bool(std::string url, bool own)> insecure_navigation{};
  // A navigation to `url` was let go ahead and its request has not left
  // yet. The engine reports navigations of frames inside the page here too,
  // and does not tell them apart from the main frame's.
  std::function<void(std::string url)> navigation_decided{};
  // Asked after `navigation_decided`: true keeps the navigation's request
  // from leaving until the view's release_navigations().
  std::function<bool()> hold_navigation{};
  // A page asks for a new window: true lets the layer open it in a window
  // of its own (sign-in pop-ups), false refuses it. The engine does not say
  // which document asked, so `initiator` is the address of the document
  // committed in the main frame; none while a main-frame navigation is
  // pending, before the first commit and after the web process ended.
  std::function<bool(std::string url, std::optional<std::string> initiator)> new_window{};
  // The layer refused a page's request for a window that the engine let
  // through (a further one after the window of the user's press, or one
  // past the bound without a gesture; see window_gate.h), before
  // new_window heard of it. Once for each burst of refusals, naming the
  // first window of it.
  std::function<void(std::string url)> window_refused{};
  // Whether the scripts of the document at `url` may ask for windows
  // without the user's click. Asked as a navigation is decided (a yes
  // counts from then on, so the page's first scripts have it) and as the
  // main frame commits (the answer for the committed document stands); a
  // request made without a click from a document it refuses never reaches
  // new_window. Without it, ViewSpec::windows_without_gesture stands.
  std::function<bool(std::string url)> windows_without_gesture{};
  // The user sent a link of the page to a new tab (the middle button, or
  // the primary one with Ctrl), and the page left the click to the engine:
  // the view stays where it is. `front` when Shift was held too.
  // `initiator` as for new_window.
  std::function<void(std::string url, std::optional<std::string> initiator, bool front)> link_in_new_tab{};
  // A download of the view begins; `suggested` is the engine's name for
  // the file, as the engine gives it. The browser answers with the id it
  // names the transfer by from now on and the destination, or none to
  // refuse the transfer (nothing is written then).
  std::function<std::optional<DownloadTarget>(std::string url, std::string suggested)> download_start{};
  // Asked before download_start for a download the page started, not the
  // browser (download_url, save_page): `page` is the address committed in
  // the main frame, `gesture` whether the user clicked or pressed a key in
  // the view since the view's last download. Without it every download
  // goes ahead.
  std::function<PageDownload(std::string page, bool gesture)> page_download{};
  // A download the browser accepted ended: once for each, also when its
  // view has gone meanwhile, so the hook must not rely on the view.
  std::function<void(uint64_t id, DownloadEnd end)> download_end{};
  // The main frame committed a document at this address (not the address a
  // load merely asked for); an https one comes with its certificate.
  std::function<void(std::string url, std::optional<PageCertificate> certificate)> committed{};
  // The engine's load of the main frame moved on (it started, committed
  // or finished, or the view's address changed), the view started or
  // stopped playing sound, or the page showed insecure content: what a
  // reading of the view gives has changed at this moment. Views are read
  // on these calls, not on a clock, so every such change must call it.
  std::function<void()> load_moved{};
  // Whether the view can go back and forward, each time the engine's
  // history of the view changes.
  std::function<void(bool can_back, bool can_forward)> history_changed{};
  // Content over plain http was loaded into the committed https page.
  std::function<void()> insecure_content{};
  // A main-frame load failed on the server's certificate; nothing was loaded.
  std::function<void(std::string url, CertProblem problem)> cert_error{};
  // A main-frame load failed (not one stopped or turned into a download;
  // a certificate failure comes to cert_error first). The answer is the
  // page to show in its place under the failed address, which a reload
  // tries again; none leaves the view as the engine has it.
  std::function<std::optional<std::string>(std::string url, net::NetError error)> load_failed{};
  // The page load_failed gave was committed in place of the failed load,
  // instead of `committed`.
  std::function<void(std::string url)> failure_shown{};
  // The page entered (true) or left element fullscreen.
  std::function<void(bool on)> fullscreen{};
  // The user asked for a context menu in the page. The engine's own menu
  // never shows; without this hook no menu shows at all.
  std::function<void(ContextMenuRequest request)> context_menu{};
  // The view's content rules refused `count` more requests of the page
  // (its frames included) since the last report.
  std::function<void(uint32_t count)> requests_blocked{};
};

struct ViewSpec {
  enum Store { Ui, Profile, Ephemeral };
  std::string name{};  // for logs and the headless journal
  std::string url{};   // first address, may be empty
  // A back and forward list an earlier view gave (WebView::history_state):
  // the view takes it over and loads its current entry instead of `url`,
  // which it loads when the list cannot be read.
  Bytes history{};
  std::string user_agent{};
  std::vector<StartScript> start_scripts{};  // document start, main frame, in order
  Store store = Ui;
  Uuid store_id{};
  std::optional<RectPt> frame{};  // none: fills the window
  bool dev_extras = false;
  // Whether the page's scripts may ask for windows without the user's click;
  // the browser's views never may.
  bool windows_without_gesture = false;
  // A live view of the same store kind whose web process this one shares;
  // none gives the view the engine's usual process.
  WebView* related = nullptr;
  // Whether the view loads its page again by itself when its web process
  // ends: for pages that keep nothing a reload would lose. A page that keeps
  // ending its process is left as it is after a few tries.
  bool reload_when_ended = false;
  ViewHooks hooks{};
};

// A compiled list of content-blocking rules; views share it.
class RuleList {
 public:
  virtual ~RuleList() = default;
};

// Lists a view applies together: the parts one rule set was compiled into.
struct RuleListGroup final : RuleList {
  explicit RuleListGroup(std::vector<std::shared_ptr<RuleList>> lists) : parts(std::move(lists)) {}
  std::vector<std::shared_ptr<RuleList>> parts;
};

class WebView {
 public:
  virtual ~WebView() = default;
  virtual std::string url() const = 0;
  // The address of the document the main frame committed last, which a
  // pending navigation (or one that turned into a download) does not
  // change; empty before the first commit and after the web process ended.
  virtual std::string committed_url() const = 0;
  virtual bool loading() const = 0;
  virtual bool can_go(int delta) const = 0;
  virtual std::optional<bool> playing_audio() const = 0;
  // A page waiting on an alert, a confirm or a prompt has it answered as
  // its cancel would before a load, a reload or a move through the history
  // goes ahead; a page that only asks again is left on a fresh process.
  virtual bool load(const std::string& url) = 0;  // false for a text that is no address
  virtual void reload(bool from_origin) = 0;
  virtual void stop() = 0;  // stops loading the current page
  // Ends the view's web process, with every view that shares it; each of
  // them hears of it through its process_ended hook, and a reload or a
  // load starts a fresh process.
  virtual void terminate_web_process() = 0;
  virtual void go(int delta) = 0;
  // The back and forward list, as bytes that only a view reads back
  // (ViewSpec::history); empty when the view has none to give.
  virtual Bytes history_state() const = 0;
  // Downloads the address with the view's data store; the transfer starts
  // as any download of the view does, through its download_start hook.
  virtual void download_url(const std::string& url) = 0;
  virtual void place(RectPt frame) = 0;  // sets the frame, shows and raises the view
  virtual void hide() = 0;
  virtual void focus() = 0;
  virtual Status move_to(Window& window) = 0;
  virtual void set_background(uint32_t rgba) = 0;
  virtual bool set_zoom(double factor) = 0;
  virtual bool set_muted(bool muted) = 0;
  // Runs a script in the main frame's document, in `world`; `done` gets the
  // result as JSON, or "" when it has no JSON form (an error, undefined, a
  // function, a date, NaN).
  virtual void evaluate(const std::string& js, ScriptWorld world, std::function<void(std::string json)> done = {}) = 0;
  // Asks whether the page's process answers: `answered` runs once it has,
  // or once the question could not be put (the page went away); a process
  // whose main thread a script holds, or that was stopped, never answers.
  virtual void ask_responsive(std::function<void()> answered) = 0;
  // Marks every match of `text` and moves to the next one (the previous
  // one when `backwards`); the same text again moves on. An empty text ends
  // the search and removes its marks.
  virtual void find(const std::string& text, bool backwards) = 0;
  virtual void show_inspector() = 0;
  virtual void print() = 0;  // modal
  // Removes everything the view's data store holds.
  virtual void clear_website_data(std::function<void()> done) = 0;
  // The content rules the view applies from now on; none applies none.
  virtual void set_rule_list(std::shared_ptr<RuleList> list) = 0;
  // Lets the navigations that `hold_navigation` kept waiting go ahead.
  virtual void release_navigations() {}
  // The downloads that `page_download` held: on through download_start
  // (go), or dropped by the engine before a byte of them is written.
  virtual void settle_held_downloads(bool go) = 0;
  // A PNG of the visible part, width_pt × scale pixels wide; none when the view gave no image.
  virtual void snapshot(double width_pt, std::function<void(std::optional<Bytes> png)> done) = 0;
  // Runs an entry of the last context menu the view reported, by its
  // command number; a number the view does not know does nothing.
  virtual void run_menu_command(int32_t command) = 0;
  // The id under which process measurements name the view's page (the
  // frame ids of measure_processes); never 0, and no other live view has it.
  virtual uint32_t page_id() const = 0;
  // Saves the page as one MHTML file, as a download of its address: the
  // destination comes from the download_start hook, the end goes to
  // download_end. Without the hook nothing is saved.
  virtual void save_page() = 0;
  // The bytes of the main frame's document as its server sent them; none
  // when the view holds no document.
  virtual void page_source(std::function<void(std::optional<Bytes> bytes)> done) = 0;
};

// Compiled rule lists kept on disk under ids. Completions come later, on
// the main thread: a list, or the engine's error text.
class RuleStore {
 public:
  using Done = std::function<void(std::shared_ptr<RuleList> list, std::string error)>;
  virtual ~RuleStore() = default;
  virtual void compile(const std::string& id, const std::string& json, Done done) = 0;
  virtual void lookup(const std::string& id, Done done) = 0;
  virtual void identifiers(std::function<void(std::optional<std::vector<std::string>> ids)> done) = 0;
  virtual void remove(const std::string& id, std::function<void(std::string error)> done) = 0;
};

// --- test automation

// Answers what a WebDriver session asks of the automated views. Main thread.
struct AutomationHost {
  // A view for a window the session opens, `first` for its first one; it
  // must be a live view of the automated store. None refuses the window.
  std::function<WebView*(bool first)> open{};
  // The session closed the view's page: its window or tab goes. Comes
  // right after the engine's request, outside it, and a pass of the loop
  // handler follows at once.
  std::function<void(WebView& view)> close{};
};

// --- menus

// One item of the application menus. `key` is a key equivalent such as
// "Cmd+Shift+BracketRight" (see key_chord.h); an empty or unreadable one
// gives the item no key. Several items may share an id, one per key.
struct MenuItem {
  enum Role { Custom, Separator, About, Minimize, Zoom, Edit };
  std::string id{}, title{}, key{};
  Role role = Custom;
};
using Menu = std::pair<std::string, std::vector<MenuItem>>;  // title, items

// --- the desktop

struct Screen {
  RectPx frame{};
  double scale = 1;
  // The part of the frame windows may take, less the desktop's own panels;
  // empty where the desktop does not tell it.
  RectPx work{};
};

struct AlertAnswer {
  bool shown = false;
  int response = 0;  // 1000 + the index of the chosen button
};

// Windows, views and rule stores it made must be released before it.
class Platform {
 public:
  enum class Pick { Folder, File, Save };

  virtual ~Platform() = default;

  // [any] Whether the caller runs on the main thread.
  virtual bool on_main_thread() const = 0;
  // [any] The monotonic clock the loop's deadlines use.
  virtual Instant now() const = 0;

  // The loop. `run_loop` drives `host` until `quit`, starting with one
  // all-handled pass; `waker` gives a function
  // any thread may call (also after the loop ended) to have the host's queue
  // delivered; `schedule_all_handled` asks for one AllHandled once the current
  // work is done; `set_deadline` asks for one when the instant has come.
  virtual int run_loop(LoopHost& host) = 0;
  virtual std::function<void()> waker() = 0;
  virtual void schedule_all_handled() = 0;
  virtual void set_deadline(std::optional<Instant> at) = 0;
  virtual void quit(int code) = 0;
  // A repeating timer on the main thread, for as long as the platform lives.
  virtual void every(std::chrono::milliseconds interval, std::function<void()> fn) = 0;
  // One call of `fn` on the main thread after `delay`, unless the platform
  // ends first.
  virtual void after(std::chrono::milliseconds delay, std::function<void()> fn) = 0;

  virtual Result<std::unique_ptr<Window>> create_window(const WindowSpec& spec) = 0;
  virtual Result<std::unique_ptr<WebView>> create_view(Window& window, ViewSpec spec) = 0;
  virtual std::unique_ptr<RuleStore> open_rule_store(const std::string& folder) = 0;
  // The application menus, built once before the loop runs. Their keys act
  // in every window, ahead of the view that has the keyboard. Choosing a
  // custom item calls `on_item` with its id and the id of the window that
  // had the keyboard (0: none); the standard items act by themselves.
  using MenuHandler = std::function<void(std::string id, uint64_t window)>;
  virtual void install_menu(std::vector<Menu> menus, MenuHandler on_item) = 0;
  // Deletes a profile's data store; fails while a view uses it.
  virtual void remove_profile_store(const Uuid& id, std::function<void(std::string error)> done) = 0;
  // Empties a profile's website data (cookies, site storage, caches)
  // whether or not a view of it is open, or was ever made in this run;
  // fails when it cannot even be started. `done` gets the engine's
  // failure, or "" once it is empty.
  virtual Status clear_profile_store(const Uuid& id, std::function<void(std::string error)> done) = 0;
  // The profile store whose website data, and with it whose network
  // process, the browser's own views (Ui) share, asked for before the first
  // of them is built; their pages keep no data of their own. Without it
  // they have a store of their own.
  virtual void share_ui_store(const Uuid& /*profile*/) {}
  // Whether the pages of every data store, made before or after, private
  // ones too, refuse cookies of other sites than the page's own (set or
  // sent by a frame or a request of another site). On at the start.
  virtual void block_third_party_cookies(bool /*block*/) {}
  // Tests only: lets WebDriver drive the views of one data store (Ui, or
  // Profile with its id) that are built from now on. One store per
  // process: asking for another fails and leaves the first.
  virtual Status allow_automation(ViewSpec::Store store, const Uuid& id) = 0;
  // Who answers the sessions; an empty host refuses every window.
  virtual void set_automation_host(AutomationHost host) = 0;

  virtual std::vector<Screen> screens() = 0;                          // the primary first
  virtual PointPx cursor_px() = 0;                                    // (0, 0) off the main thread
  virtual uint32_t pressed_buttons() = 0;                             // bits 0 left, 1 right, 2 middle
  virtual std::optional<size_t> screen_of(const Window& window) = 0;  // index into screens()
  virtual void set_app_appearance(Appearance appearance) = 0;
  virtual bool system_dark() = 0;

  // A modal alert: style 0 warning, 1 informational, 2 critical. Not shown
  // off the main thread.
  virtual AlertAnswer alert(const std::string& title, const std::string& text, int style,
                            const std::vector<std::string>& buttons) = 0;
  // A modal file panel; none when cancelled or off the main thread.
  virtual std::optional<std::string> pick(Pick kind, Window* parent, const std::string& message,
                                          const std::string& start_or_suggested) = 0;
  // Downloads by the id the browser gave them (download_start). Stopping
  // one ends it as cancelled, unless it ended already; an id that names no
  // running download does nothing.
  virtual void cancel_download(uint64_t id) = 0;
  // A running download's bytes; none when no running download has the id.
  virtual std::optional<DownloadBytes> download_bytes(uint64_t id) = 0;

  virtual bool copy_text(const std::string& text) = 0;
  virtual void open_path(const std::string& path, bool reveal) = 0;
  // Starts a program that outlives the browser, with the browser's stdio.
  virtual bool spawn_detached(const std::string& exe, const std::vector<std::string>& args) = 0;
  virtual std::string webkit_version() = 0;
  // The browser's own process and every process below it, with their
  // memory and processor time; a web process lists the page ids of the
  // views whose pages it said it serves. Empty when none can be had.
  virtual std::vector<ProcessInfo> measure_processes() = 0;
  // Ends a web process the browser started: the views it serves hear of it
  // as of any ended web process. Fails for any other pid.
  virtual Status end_web_process(uint32_t pid) = 0;
  // [any] The toolkit's picture decoder, for checks on worker threads: true
  // when `bytes` decode in full with the loader named `loader` ("gif" or
  // "ico"; any other is refused). The function may be called from any
  // thread, also after the platform is gone. Empty when there is none.
  virtual std::function<bool(std::string_view loader, std::string_view bytes)> image_decoder() = 0;
};

}  // namespace orvel::platform
