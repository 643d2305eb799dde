#pragma once

#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace orvel::platform {

class HeadlessPlatform;
class HeadlessWindow;

// A web view of the headless double. Tests play the page's part: they set
// what the poll reads, post page messages, make scheme requests and answer
// scripts.
class HeadlessView final : public WebView {
 public:
  HeadlessView(HeadlessPlatform& platform, HeadlessWindow& window, ViewSpec spec);
  ~HeadlessView() override;

  std::string url() const override { return url_; }
  std::string committed_url() const override { return committed_; }
  bool loading() const override { return loading_; }
  bool can_go(int delta) const override { return delta < 0 ? can_back_ : delta > 0 && can_forward_; }
  std::optional<bool> playing_audio() const override { return playing_; }
  bool load(const std::string& url) override;
  void reload(bool from_origin) override;
  void stop() override;
  // Recorded; the process ends at once, as crash() has it.
  void terminate_web_process() override;
  void go(int delta) override;
  Bytes history_state() const override { return history_; }
  void download_url(const std::string& url) override;
  void place(RectPt frame) override;
  void hide() override;
  void focus() override;
  Status move_to(Window& window) override;
  void set_background(uint32_t rgba) override;
  bool set_zoom(double factor) override;
  bool set_muted(bool muted) override;
  void evaluate(const std::string& js, ScriptWorld world, std::function<void(std::string json)> done = {}) override;
  void ask_responsive(std::function<void()> answered) override;
  void find(const std::string& text, bool backwards) override;
  void show_inspector() override;
  void print() override;
  void clear_website_data(std::function<void()> done) override;
  void set_rule_list(std::shared_ptr<RuleList> list) override;
  void release_navigations() override { held_navigations_ = 0; }
  void settle_held_downloads(bool go) override;
  void snapshot(double width_pt, std::function<void(std::optional<Bytes> png)> done) override;
  void run_menu_command(int32_t command) override;
  uint32_t page_id() const override { return page_id_; }
  void page_source(std::function<void(std::optional<Bytes> bytes)> done) override;
  void save_page() override;

  // --- the page's side, for tests
  const ViewSpec& spec() const { return spec_; }
  HeadlessWindow& window() const { return *window_; }
  std::optional<RectPt> frame() const { return frame_; }
  bool hidden() const { return hidden_; }
  bool focused() const { return focused_; }
  double zoom() const { return zoom_; }
  bool muted() const { return muted_; }
  const std::shared_ptr<RuleList>& rule_list() const { return rules_; }

  void set_state(std::string url, bool loading, bool can_back, bool can_forward);
  void set_playing(std::optional<bool> playing) { playing_ = playing; }
  void set_title(const std::string& title);
  // A message posted by the document at url(); `from_helper`: by the
  // helper world's `window.ipc` rather than the page's.
  void page_message(const std::string& text, bool from_helper = false);
  void page_message_from(const std::string& doc_url, const std::string& text, bool from_helper = false);
  // The main frame commits a document at `url`: what url() reads from now on.
  void commit(const std::string& url, std::optional<PageCertificate> certificate = std::nullopt);
  void insecure_content();
  void cert_error(const std::string& url, CertProblem problem);
  // A main-frame load of `url` fails: the browser's page for it, as the
  // view would show it (committed under `url`), or none.
  std::optional<std::string> fail_load(const std::string& url, net::NetError error);
  void fullscreen(bool on);
  // The content rules refused `count` requests of the page.
  void block_requests(uint32_t count);
  // A right-click in the page; false when the view has no menu hook.
  bool context_menu(ContextMenuRequest request);
  void crash();
  // The engine says the page stopped answering (false) or answers again.
  void set_responsive(bool responsive);
  // The page asks for a window, `initiator` being what the view knew of the
  // asking document; whether the browser let the layer open it.
  bool request_window(const std::string& url, std::optional<std::string> initiator = std::nullopt);
  // The layer's gate refused a window the page asked for.
  void refuse_window(const std::string& url);
  // The user sends a link of the page to a new tab, to the front with Shift.
  void click_link_to_new_tab(const std::string& url, bool front, std::optional<std::string> initiator = std::nullopt);
  // The engine's history of the view changed to what it now allows.
  void change_history(bool can_back, bool can_forward);
  // A navigation of the page to `url` is decided, as the engine's policy
  // check does before the request leaves; false when the browser refused it.
  bool decide_navigation(const std::string& url);
  // The main frame is to load a plain-http address, the browser's own
  // load or the page's: whether the browser dropped it (HTTPS-only).
  bool load_insecure(const std::string& url, bool own = false) {
    return spec_.hooks.insecure_navigation && spec_.hooks.insecure_navigation(url, own);
  }
  // Decided navigations the view's hook keeps waiting, until released.
  size_t held_navigations() const { return held_navigations_; }
  // A download of the page begins: what the browser chose for it, if
  // anything. An accepted one runs on the platform until the test ends it
  // there (HeadlessPlatform::end_download).
  std::optional<DownloadTarget> download(const std::string& url, const std::string& suggested);
  // A download the page started: put to the page_download hook (with
  // whether the user's input led to it) before it begins as download()
  // does; one held waits, as held_downloads(), for settle_held_downloads.
  std::optional<DownloadTarget> page_download(const std::string& url, const std::string& suggested, bool gesture);
  size_t held_downloads() const { return held_downloads_.size(); }
  // An `orvel:` request through the view's handler; the answer, once given.
  std::shared_ptr<std::optional<SchemeResponse>> request(const std::string& method, const std::string& url,
                                                         Headers headers = {});
  // Scripts answered at once; others, and the question whether the page
  // answers, wait for complete_pending(), when something waits on them.
  void answer_script(const std::string& js, std::string json) { answers_[js] = std::move(json); }
  void complete_pending(const std::string& json);
  size_t pending_scripts() const { return pending_.size(); }
  void answer_snapshot(std::optional<Bytes> png) { snapshot_ = std::move(png); }
  // What history_state() gives from now on; a view starts with the list it
  // was built with.
  void set_history(Bytes history) { history_ = std::move(history); }

 private:
  void record(std::string op, std::string args = {});

  HeadlessPlatform& platform_;
  HeadlessWindow* window_;
  ViewSpec spec_;
  std::string url_;
  std::string committed_;
  bool loading_ = false, can_back_ = false, can_forward_ = false;
  std::optional<bool> playing_ = false;
  std::optional<RectPt> frame_;
  bool hidden_ = true, focused_ = false, muted_ = false;
  double zoom_ = 1.0;
  std::map<std::string, std::string> answers_;
  std::deque<std::function<void(std::string)>> pending_;
  std::optional<Bytes> snapshot_;
  Bytes history_;
  std::shared_ptr<RuleList> rules_;
  uint32_t page_id_;
  size_t held_navigations_ = 0;
  std::vector<std::pair<std::string, std::string>> held_downloads_;  // address and suggested name
};

}  // namespace orvel::platform
