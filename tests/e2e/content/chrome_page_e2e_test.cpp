// The chrome page in the real engine, fed fixture states the way the
// browser feeds it: the hole it reports for each layout, and outside text
// drawn only as text.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json.h"
#include "e2e/content/held_internal.h"
#include "e2e/gtk_fixture.h"
#include "support/app_event_text.h"
#include "win/app/ui_views.h"
#include "win/ui_assets.h"

namespace orvel::win::testing {
namespace {

// The page's own files, answered as the internal origin answers them; what
// is not embedded (yet) is not found.
void answer_held_from_ui() {
  // The batch is taken out before anything is answered, so a request that arrives during a reply
  // lands in the shared list and waits for the next call instead of disturbing this loop. A
  // moved-from vector has no promised content, hence the clear().
  std::vector<HeldRequest> batch = std::move(held_internal_requests());
  held_internal_requests().clear();
  for (HeldRequest& request : batch) {
    constexpr std::string_view kOrigin = "orvel://localhost/";
    // Relies on the address beginning with kOrigin: the prefix is cut by length, without a
    // comparison.
    std::string_view path = std::string_view(request.url).substr(kOrigin.size());
    path = path.substr(0, std::min(path.find_first_of("?#"), path.size()));
    // A path that is neither "shell" nor below "ui/" gives an empty name, which the search refuses
    // to match, so it ends as a 404.
    const std::string_view name = path == "shell" ? "shell.html" : path.starts_with("ui/") ? path.substr(3) : "";
    const auto asset = std::find_if(ui_assets().begin(), ui_assets().end(),
                                    [name](const UiAsset& a) { return !name.empty() && a.path == name; });
    if (asset == ui_assets().end()) {
      request.reply({404, {{"Content-Type", "text/plain"}}, std::make_shared<const platform::Bytes>()});
      continue;
    }
    const std::string type = name.ends_with(".js")    ? "text/javascript; charset=utf-8"
                             : name.ends_with(".css") ? "text/css; charset=utf-8"
                             : name.ends_with(".svg") ? "image/svg+xml"
                                                      : "text/html; charset=utf-8";
    // script-src has no 'unsafe-inline', so an onerror attribute would not run even if a title did
    // become an element. That is why the test below also counts elements and does not rely on the
    // document's title alone. The body is a copy of the embedded bytes, shared with whoever sends
    // the reply.
    request.reply({200,
                   {{"Content-Type", type},
                    {"Content-Security-Policy",
                     "default-src 'self'; img-src 'self' data: blob: https:; style-src 'self' 'unsafe-inline'; "
                     "script-src 'self'; connect-src 'self'; frame-ancestors 'none'; base-uri 'none'; "
                     "form-action 'none'; frame-src 'none'"},
                    {"Cache-Control", "no-cache"}},
                   std::make_shared<const platform::Bytes>(asset->bytes.begin(), asset->bytes.end())});
  }
}

// What a test page needs: the posted commands kept instead of sent, and a
// complete state message built from the few fields a case changes.
constexpr const char* kStubs = R"JS(
window.__sent = [];
window.ipc = window.ipc || {};
window.ipc.postMessage = (text) => { window.__sent.push(JSON.parse(text)); };
window.__tab = (id, title, url, more) => Object.assign({
  id, profile: 'default', incognito: false, url, title, pinned: false, group: null, loading: false, canBack: false,
  canForward: false, audible: false, muted: false, security: 'unknown', blocked: 0, cookiesBlocked: 0, favicon: 0,
  thumb: 0, sleeping: false, zoom: 1, mediaTitle: '', reader: false, readerOpen: false, popups: [], crashed: false,
  unresponsive: false, memoryMb: 0, theme: null, space: 0, mediaFiles: [], httpsFailed: ''}, more || {});
window.__state = (settings, tabs, page) => ({
  type: 'state', tabs, groups: [], active: tabs.length ? tabs[0].id : null, collapsedProfiles: [], spaceShown: {},
  crashRestore: 0, profiles: [{id: 'default', name: 'Cá nhân', color: '#5291DE', created: 0}],
  settings: Object.assign({tabLayout: 'horizontal', compact: false, showBookmarksBar: false, sidebarWidth: 264,
    sidebarCollapsed: false, tabPreviews: false, profileSpaces: true, groupByProfile: true, urlDisplay: 'short',
    showHomeButton: true, adblock: true, motion: false, spaces: [], accent: '#3A7BD5'}, settings),
  page, window: {maximized: false, fullscreen: false, glass: 'none', dark: false, win11: false, float: false,
    kind: 'normal'},
  stats: {}, downloads: [], bookmarksBar: [], overview: false, update: {phase: 'idle'}, updateSnoozed: false,
  limit: null, safeMode: false, extensions: [],
  side: {open: false, here: false, width: 0, reserve: 0, apps: [], unread: 0, dot: false, button: true},
  split: {enabled: true, pair: null, shown: false, preview: null}, media: {sources: []}, filters: {}});
window.__feed = (settings, tabs, page) => { window.__sent.length = 0; window.__orvelReceive(__state(settings, tabs, page)); };
'stubbed';
)JS";

// Runs the chrome page in a web view with no browser behind it. The page's files are answered only
// while text_of() is waiting, so a test has to keep asking the page something for loading to go
// on.
class ChromePageE2E : public orvel::testing::GtkPlatformTest {
 protected:
  // The list of held requests is shared beyond this fixture; it is emptied while the platform
  // still stands, and so that the next test starts with none.
  void TearDown() override {
    held_internal_requests().clear();
    GtkPlatformTest::TearDown();
  }

  // The value of a script that gives a text, read in the page.
  std::string text_of(platform::WebView& v, const std::string& js) {
    // The answer arrives through a callback while the loop runs. Each turn also answers held file
    // requests, since a page that is still loading needs them before it can go on.
    std::optional<std::string> got;
    v.evaluate(js, platform::ScriptWorld::Page, [&got](std::string json) { got = std::move(json); });
    if (!run_until([&] {
          answer_held_from_ui();
          return got.has_value();
        }))
      return "<no answer>";
    // Results come back as JSON, so the text fed arrives in quotes and is decoded here. Anything
    // else, such as a number or null, is returned in a marked form that fails the caller's
    // comparison and shows what came.
    auto text = json::from_text<std::string>(*got);
    return text.ok() ? *text : "<not text: " + *got + ">";
  }

  // The chrome page loaded, with the stubs in place; null when it never
  // finished loading.
  platform::WebView* chrome_page() {
    platform::WebView& v = view(ui_view_spec(
        "shell", sink.proxy(), [](std::string text) { return AppEvent::ShellIpc{.text = std::move(text)}; }, nullptr,
        std::nullopt, {}));
    // Asks up to 100 times, and each question runs the loop, which is what moves the load forward.
    // A complete document is not enough: __orvelReceive must be a function too, because the tests
    // feed their states through it.
    bool loaded = false;
    for (int tries = 0; tries < 100 && !loaded; ++tries)
      loaded =
          text_of(v, "document.readyState === 'complete' ? typeof window.__orvelReceive : 'loading'") == "function";
    // The stubs go in after the load, so the page's own start can no longer replace them. Their
    // last expression is 'stubbed', so a script that failed halfway does not pass for success.
    if (!loaded || text_of(v, kStubs) != "stubbed") return nullptr;
    return &v;
  }

  orvel::testing::EventSink sink;
};

// One state is fed once and both tables run against it. Commands are only recorded and nothing
// acts on them, so the tabs stay as drawn: the press on tab 2 does not activate it, and closing
// tab 3 does not remove it.
TEST_F(ChromePageE2E, DrawsOutsideTextAsTextAndSendsItsCommands) {
  platform::WebView* page = chrome_page();
  ASSERT_NE(page, nullptr);
  platform::WebView& v = *page;

  // Titles, addresses and security from one state with hostile titles.
  ASSERT_EQ(text_of(v, R"JS(
    window.__hostile = [
      '<img src=x onerror="document.title=\'pwned\'">',
      '<b data-act=\'{"cmd":"closeTab"}\'>x</b>'];
    __feed({}, [
      __tab(1, '(3) Hộp thư', 'http://127.0.0.1:8080/a', {security: 'insecure'}),
      __tab(2, __hostile[0], 'http://127.0.0.1:8080/b'),
      __tab(3, __hostile[1], 'http://127.0.0.1:8080/c')],
      {url: 'http://127.0.0.1:8080/a', raw: 'http://127.0.0.1:8080/a', storeExt: null, host: '127.0.0.1',
       bookmarked: false, shieldsUp: true, internal: false, incognito: false, zoom: 1, ambient: null, hidden: 0,
       popupsAllowed: false,
       security: {level: 'insecure', protocol: '', cipher: '', keyExchange: '', subject: '', issuer: '',
                  certError: '', issues: [], validFrom: 0, validTo: 0, mixedContent: false}});
    'fed')JS"),
            "fed");
  struct TextCase {
    const char* what;
    const char* js;
    std::string expected;
  };
  // Tab 1's title "(3) Hộp thư" is split into the badge "3" and the rest. For tabs 2 and 3 the
  // markup must come back character for character, while no matching img or b element exists and
  // the document's title is still its own.
  const TextCase text_cases[] = {
      {"unread badge", "document.querySelector('[data-id=\"1\"] .t-badge').textContent", "3"},
      {"title after the count", "document.querySelector('[data-id=\"1\"] .t-title').textContent", "Hộp thư"},
      {"markup title shown as written", "document.querySelector('[data-id=\"2\"] .t-title').textContent",
       R"(<img src=x onerror="document.title='pwned'">)"},
      {"markup title in the tooltip", "document.querySelector('[data-id=\"2\"]').getAttribute('title')",
       R"(<img src=x onerror="document.title='pwned'">)"},
      {"second markup title shown as written", "document.querySelector('[data-id=\"3\"] .t-title').textContent",
       R"(<b data-act='{"cmd":"closeTab"}'>x</b>)"},
      {"no element made from titles",
       "String(document.querySelectorAll('img[src=\"x\"], b[data-act]').length) + ' ' + document.title", "0 Orvel"},
      {"site button of a plain http page", "document.querySelector('#siteBtn .txt').textContent", "Không an toàn"},
      {"address shown short", "document.getElementById('omniDisplay').textContent", "127.0.0.1:8080"},
      {"close button hint", "document.querySelector('[data-id=\"1\"] .t-close').getAttribute('title')",
       "Đóng (Ctrl+W)"},
      {"reload hint", "document.getElementById('reloadBtn').getAttribute('title')", "Tải lại (F5)"},
  };
  // EXPECT rather than ASSERT: the cases only read, so one failure does not spoil those after it.
  for (const TextCase& c : text_cases) EXPECT_EQ(text_of(v, c.js), c.expected) << c.what;

  // Presses, plain clicks and Enter become the browser's commands.
  struct ClickCase {
    const char* what;
    const char* js;
    // Compared as text, so the order of the keys counts: "cmd" comes first, then "id" or "input".
    const char* sent;
  };
  // A tab reacts to the press itself, hence pointerdown instead of click(). For the address,
  // setting `value` from a script fires no event, so the input event is sent by hand before Enter.
  const ClickCase click_cases[] = {
      {"another tab, pressed",
       "document.querySelector('[data-id=\"2\"] .t-title').dispatchEvent("
       "new PointerEvent('pointerdown', {bubbles: true, button: 0, buttons: 1}))",
       R"({"cmd":"activateTab","id":2})"},
      {"its close button", "document.querySelector('[data-id=\"3\"] .t-close').click()",
       R"({"cmd":"closeTab","id":3})"},
      {"new tab", "document.getElementById('newTabBtn').click()", R"({"cmd":"newTab"})"},
      {"reload", "document.getElementById('reloadBtn').click()", R"({"cmd":"reload"})"},
      {"address and Enter",
       "var f = document.getElementById('omniInput'); f.focus(); f.value = '127.0.0.1:8080/b';"
       "f.dispatchEvent(new Event('input'));"
       "f.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}))",
       R"({"cmd":"navigate","input":"127.0.0.1:8080/b"})"},
  };
  for (const ClickCase& c : click_cases) {
    // The record is emptied first, so the last entry belongs to this case. contentInsets is left
    // out because it reports the layout and is not the command under test. With nothing sent,
    // pop() gives undefined, and `|| null` turns that into the text "null", which shows up as a
    // plain mismatch.
    EXPECT_EQ(text_of(v, std::string("__sent.length = 0;") + c.js +
                             ";JSON.stringify(__sent.filter((m) => m.cmd !== 'contentInsets').pop() || null)"),
              c.sent)
        << c.what;
  }
}

// A handler of the chrome page that fails is reported with the script it
// failed in, named below ui/: the page's scripts share one folder.
TEST_F(ChromePageE2E, ReportsAFailingHandlerWithItsScript) {
  // The faulty state is delivered from a timer, so its exception escapes to the page's error
  // reporting instead of failing the evaluated script, which has already returned 'later'.
  platform::WebView* page = chrome_page();
  ASSERT_NE(page, nullptr);
  // A downloads list that is no list fails while the toolbar draws its
  // button, outside any caller that would catch it.
  ASSERT_EQ(text_of(*page,
                    "__sent.length = 0;"
                    "setTimeout(() => __orvelReceive(Object.assign(__state({}, [], null), {downloads: 5})));"
                    "'later'"),
            "later");
  // Empty before the first question and "[]" while no uiError has been recorded; both mean ask
  // again. Asking runs the loop, which gives the timer its chance to fire.
  std::string reports;
  for (int tries = 0; tries < 100 && (reports.empty() || reports == "[]"); ++tries)
    reports = text_of(*page, "JSON.stringify(__sent.filter((m) => m.cmd === 'uiError').map((m) => m.message))");
  // Only the place is matched, from the " @ " to the colon after the script's name, so the wording
  // of the engine's error may vary.
  EXPECT_NE(reports.find(" @ shell/toolbar.js:"), std::string::npos) << reports;
}

}  // namespace
}  // namespace orvel::win::testing
