/*
 * Plays a web view without an engine. Calls from the browser's side are journaled through the
 * platform and change only the fields that the getters read, while the test's calls act as the
 * page and reach the browser through the hooks in the view's spec. A hook that is not set is
 * skipped or replaced by a default answer. Scripts without a prepared answer, held downloads and
 * held navigations stay in the view until the test or the browser settles them, and accepted
 * downloads pass to the platform.
 */
#include "platform/headless/headless_view.h"

#include <fmt/format.h>

#include "core/ipc/message_budget.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_rules.h"

namespace orvel::platform {

// The later members read spec_, not the moved-from parameter, which works because spec_ is
// declared before them.
HeadlessView::HeadlessView(HeadlessPlatform& platform, HeadlessWindow& window, ViewSpec spec)
    : platform_(platform),
      window_(&window),
      spec_(std::move(spec)),
      url_(spec_.url),
      frame_(spec_.frame),
      history_(spec_.history),
      page_id_(platform.next_page_id()) {}

HeadlessView::~HeadlessView() {
  // The platform lists views by raw pointer, so a view has to take itself off before it is gone.
  platform_.forget(this);
}

bool HeadlessView::load(const std::string& url) {
  // An address without a colon, such as "example", is refused before any state changes and leaves
  // no journal entry; "about:blank" passes.
  if (url.find(':') == std::string::npos) return false;
  url_ = url;
  // Only the address and the loading flag change here; committed_url() keeps the old document
  // until commit() or fail_load().
  loading_ = true;
  record("load", url);
  return true;
}

void HeadlessView::reload(bool from_origin) {
  loading_ = true;
  record("reload", from_origin ? "from_origin" : "");
}

void HeadlessView::stop() {
  loading_ = false;
  record("stop");
}

void HeadlessView::terminate_web_process() {
  // Recorded first, so that this entry precedes whatever the process_ended hook journals.
  record("terminate_web_process");
  crash();
}

void HeadlessView::go(int delta) {
  // Only journaled: the address and the back and forward flags stay as they are until the test
  // moves them.
  record("go", std::to_string(delta));
}

void HeadlessView::download_url(const std::string& url) {
  record("download_url", url);
}

void HeadlessView::place(RectPt frame) {
  frame_ = frame;
  hidden_ = false;
  record("place", fmt::format("{},{} {}x{}", frame.x, frame.y, frame.w, frame.h));
}

void HeadlessView::hide() {
  hidden_ = true;
  record("hide");
}

void HeadlessView::focus() {
  focused_ = true;
  record("focus");
}

Status HeadlessView::move_to(Window& window) {
  // Uses up one failure set with fail_next("move_to"), leaving the view in its old window and
  // nothing journaled.
  if (auto failure = platform_.take_failure("move_to")) return fail(*failure);
  // Looked up by id because the view needs the double's own window type, and an id the platform
  // does not know is an error.
  auto* target = platform_.window(window.id());
  if (!target) return fail("no such window");
  window_ = target;
  // A moved view stays hidden in its new window until place() shows it.
  hidden_ = true;
  record("move_to", std::to_string(window.id()));
  return {};
}

void HeadlessView::set_background(uint32_t rgba) {
  // Eight hex digits with leading zeros, so 0xff is journaled as "000000ff".
  record("set_background", fmt::format("{:08x}", rgba));
}

bool HeadlessView::set_zoom(double factor) {
  zoom_ = factor;
  record("set_zoom", fmt::format("{}", factor));
  return true;
}

bool HeadlessView::set_muted(bool muted) {
  muted_ = muted;
  record("set_muted", muted ? "on" : "off");
  return true;
}

void HeadlessView::evaluate(const std::string& js, ScriptWorld world, std::function<void(std::string json)> done) {
  record(world == ScriptWorld::Helper ? "evaluate_helper" : "evaluate", js);
  // A script nobody waits on an answer from is not pending.
  if (!done) return;
  // Matches the exact script text. A prepared answer is given inside this call and stays in the
  // map, so the same script gets it again.
  auto it = answers_.find(js);
  if (it != answers_.end())
    done(it->second);
  else
    pending_.push_back(std::move(done));
}

void HeadlessView::ask_responsive(std::function<void()> answered) {
  record("ask_responsive");
  // Waits with the scripts: complete_pending() answers it.
  pending_.push_back([answered = std::move(answered)](const std::string&) {
    if (answered) answered();
  });
}

void HeadlessView::complete_pending(const std::string& json) {
  // The queue is emptied before the callbacks run: one that evaluates another script adds to the
  // fresh queue, which waits for the next call, and does not disturb this loop. Every waiting
  // callback gets the same JSON.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& done : pending) done(json);
}

void HeadlessView::find(const std::string& text, bool backwards) {
  record("find", fmt::format("{}{}", text, backwards ? " (backwards)" : ""));
}

void HeadlessView::show_inspector() {
  record("show_inspector");
}

void HeadlessView::print() {
  record("print");
}

void HeadlessView::clear_website_data(std::function<void()> done) {
  record("clear_website_data");
  if (done) done();
}

void HeadlessView::set_rule_list(std::shared_ptr<RuleList> list) {
  // The ids are read before the move below empties the pointer; a null list is journaled as "" and
  // clears the view's rules.
  record("set_rule_list", rule_list_ids(list.get()));
  rules_ = std::move(list);
}

bool HeadlessView::request_window(const std::string& url, std::optional<std::string> initiator) {
  return spec_.hooks.new_window && spec_.hooks.new_window(url, std::move(initiator));
}

void HeadlessView::refuse_window(const std::string& url) {
  if (spec_.hooks.window_refused) spec_.hooks.window_refused(url);
}

void HeadlessView::click_link_to_new_tab(const std::string& url, bool front, std::optional<std::string> initiator) {
  if (spec_.hooks.link_in_new_tab) spec_.hooks.link_in_new_tab(url, std::move(initiator), front);
}

void HeadlessView::change_history(bool can_back, bool can_forward) {
  can_back_ = can_back;
  can_forward_ = can_forward;
  if (spec_.hooks.history_changed) spec_.hooks.history_changed(can_back, can_forward);
}

bool HeadlessView::decide_navigation(const std::string& url) {
  // The hooks run in a fixed order, and a refusal by either of the first two ends the decision, so
  // navigation_decided and hold_navigation see only allowed addresses. An unset hook allows.
  if (spec_.hooks.allow_navigation && !spec_.hooks.allow_navigation(url)) return false;
  // Nothing committed yet, or a crash since, means there is no asking document, which the hook
  // sees as nullopt rather than "".
  const std::optional<std::string> document = committed_.empty() ? std::nullopt : std::optional(committed_);
  if (spec_.hooks.allow_document_navigation && !spec_.hooks.allow_document_navigation(url, document)) return false;
  if (spec_.hooks.navigation_decided) spec_.hooks.navigation_decided(url);
  // Counts up per held navigation: two held ones read as 2 until release_navigations() sets the
  // count to 0.
  if (spec_.hooks.hold_navigation && spec_.hooks.hold_navigation()) ++held_navigations_;
  return true;
}

std::optional<DownloadTarget> HeadlessView::download(const std::string& url, const std::string& suggested) {
  if (!spec_.hooks.download_start) return std::nullopt;
  std::optional<DownloadTarget> target = spec_.hooks.download_start(url, suggested);
  // Only an accepted download is registered, with the end hook the platform calls later under the
  // target's id.
  if (target) platform_.add_download(target->id, spec_.hooks.download_end);
  return target;
}

std::optional<DownloadTarget> HeadlessView::page_download(const std::string& url, const std::string& suggested,
                                                          bool gesture) {
  // Without the hook the download goes ahead.
  const PageDownload verdict =
      spec_.hooks.page_download ? spec_.hooks.page_download(committed_, gesture) : PageDownload::Go;
  if (verdict == PageDownload::Hold) held_downloads_.emplace_back(url, suggested);
  // A held download and a refused one both return nullopt; held_downloads() tells them apart.
  if (verdict != PageDownload::Go) return std::nullopt;
  return download(url, suggested);
}

void HeadlessView::settle_held_downloads(bool go) {
  // The list is taken out first, so a download held while these start waits for the next settling.
  // With `go` false the taken ones are dropped.
  std::vector<std::pair<std::string, std::string>> held = std::exchange(held_downloads_, {});
  if (!go) return;
  for (const auto& [url, suggested] : held) (void)download(url, suggested);
}

void HeadlessView::snapshot(double width_pt, std::function<void(std::optional<Bytes> png)> done) {
  record("snapshot", fmt::format("{}", width_pt));
  // Answered at once, with nullopt until answer_snapshot() has set an image.
  done(snapshot_);
}

void HeadlessView::save_page() {
  record("save_page", url_);
}

void HeadlessView::page_source(std::function<void(std::optional<Bytes> bytes)> done) {
  record("page_source", url_);
  if (done) done(std::nullopt);
}

void HeadlessView::run_menu_command(int32_t command) {
  record("run_menu_command", fmt::format("{}", command));
}

// Sets what a poll reads without calling any hook, unlike change_history(), and leaves the
// committed address alone.
void HeadlessView::set_state(std::string url, bool loading, bool can_back, bool can_forward) {
  url_ = std::move(url);
  loading_ = loading;
  can_back_ = can_back;
  can_forward_ = can_forward;
}

void HeadlessView::set_title(const std::string& title) {
  if (spec_.hooks.title) spec_.hooks.title(title);
}

void HeadlessView::page_message(const std::string& text, bool from_helper) {
  page_message_from(url_, text, from_helper);
}

// As the engine's bridge does: a web page's text over the cap never
// reaches the browser.
void HeadlessView::page_message_from(const std::string& doc_url, const std::string& text, bool from_helper) {
  // A text exactly as long as the cap still passes; no cap for the address means no limit. A
  // longer one is dropped without a journal entry.
  if (const std::optional<std::size_t> cap = ipc::page_text_cap(doc_url); cap && text.size() > *cap) return;
  if (spec_.hooks.message) spec_.hooks.message(doc_url, text, from_helper);
}

void HeadlessView::commit(const std::string& url, std::optional<PageCertificate> certificate) {
  // Both addresses change before the hook runs, so a hook that asks the view already sees the new
  // document.
  url_ = committed_ = url;
  if (spec_.hooks.committed) spec_.hooks.committed(url, std::move(certificate));
}

void HeadlessView::insecure_content() {
  if (spec_.hooks.insecure_content) spec_.hooks.insecure_content();
}

void HeadlessView::cert_error(const std::string& url, CertProblem problem) {
  if (spec_.hooks.cert_error) spec_.hooks.cert_error(url, problem);
}

std::optional<std::string> HeadlessView::fail_load(const std::string& url, net::NetError error) {
  std::optional<std::string> page;
  // Runs while the view still reports the previous document; failure_shown comes after the switch
  // to the failed address.
  if (spec_.hooks.load_failed) page = spec_.hooks.load_failed(url, error);
  url_ = committed_ = url;
  if (spec_.hooks.failure_shown) spec_.hooks.failure_shown(url);
  return page;
}

void HeadlessView::fullscreen(bool on) {
  if (spec_.hooks.fullscreen) spec_.hooks.fullscreen(on);
}

void HeadlessView::block_requests(uint32_t count) {
  if (spec_.hooks.requests_blocked) spec_.hooks.requests_blocked(count);
}

bool HeadlessView::context_menu(ContextMenuRequest request) {
  if (!spec_.hooks.context_menu) return false;
  spec_.hooks.context_menu(std::move(request));
  return true;
}

void HeadlessView::crash() {
  // url() keeps its address while committed_url() turns empty, so the next decided navigation has
  // no asking document.
  committed_.clear();
  if (spec_.hooks.process_ended) spec_.hooks.process_ended();
}

void HeadlessView::set_responsive(bool responsive) {
  if (spec_.hooks.responsiveness) spec_.hooks.responsiveness(responsive);
}

std::shared_ptr<std::optional<SchemeResponse>> HeadlessView::request(const std::string& method, const std::string& url,
                                                                     Headers headers) {
  // Shared with the handler's callback, so the answer may come after this returns; the optional is
  // empty until then.
  auto answer = std::make_shared<std::optional<SchemeResponse>>();
  if (!spec_.hooks.scheme) {
    *answer = SchemeResponse{404, {}, std::make_shared<const Bytes>()};
    return answer;
  }
  spec_.hooks.scheme(method, url, std::move(headers), [answer](SchemeResponse r) {
    // A second answer breaks the rule of one response per request.
    if (answer->has_value()) broken_invariant("a scheme request was answered twice");
    *answer = std::move(r);
  });
  return answer;
}

void HeadlessView::record(std::string op, std::string args) {
  platform_.record("view " + spec_.name, std::move(op), std::move(args));
}

}  // namespace orvel::platform
