// The reader view in real web views: pages shaped like real sites served
// from 127.0.0.1 with the page helper running as in a tab, the reader
// script evaluated in the helper's world as the browser does, and what the
// overlay shows, what it sends and what it keeps out.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/page/page_config.h"
#include "e2e/loopback_server.h"
#include "e2e/page_world_fixture.h"
#include "e2e/reader_words.h"

namespace orvel::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using platform::ScriptWorld;

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string source(const std::string& relative) {
  return read_file(fs::path(ORVEL_SOURCE_DIR) / relative);
}

const fs::path kFixtures = fs::path(ORVEL_SOURCE_DIR) / "tests/e2e/fixtures/reader";

// A page of one paragraph of 100 words: a paragraph, but no article.
std::string short_page() {
  std::string words;
  for (int i = 0; i < 100; ++i) words += i % 10 == 9 ? "chữ, " : "chữ ";
  return fmt::format("<!doctype html><meta charset=utf-8><title>Ngắn</title><main><p>{}</p></main>", words);
}

// An article of text alone, with a picture for sharing: the picture heads it.
std::string plain_page() {
  std::string body;
  std::istringstream gold(read_file(kFixtures / "news_vi.gold.txt"));
  for (std::string line; std::getline(gold, line);) body += fmt::format("<p>{}</p>", line);
  return fmt::format(
      "<!doctype html><meta charset=utf-8><title>Chỉ có chữ</title>"
      "<meta property=og:image content=/img/field.png><article>{}</article>",
      body);
}

// Every fixture file at "/<its path below the folder>"; the site's root is
// the home page of teasers.
std::map<std::string, LoopbackServer::Answer> fixture_paths() {
  std::map<std::string, LoopbackServer::Answer> paths;
  for (const auto& entry : fs::recursive_directory_iterator(kFixtures)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    const std::string type = ext == ".png"    ? "image/png"
                             : ext == ".html" ? "text/html; charset=utf-8"
                             : ext == ".css"  ? "text/css"
                                              : "text/plain";
    paths[fmt::format("/{}", fs::relative(entry.path(), kFixtures).generic_string())] = {
        fmt::format("Content-Type: {}\r\n", type), read_file(entry.path())};
  }
  paths["/short.html"] = {"Content-Type: text/html; charset=utf-8\r\n", short_page()};
  paths["/plain.html"] = {"Content-Type: text/html; charset=utf-8\r\n", plain_page()};
  return paths;
}

// The launch line the browser puts after the reader's text.
std::string launch(const std::string& reader, const json& prefs) {
  return fmt::format("{}\n;window.__orvelReader && window.__orvelReader.toggle({});", reader, prefs.dump());
}

class ReaderTest : public PageWorldTest {
 protected:
  // A view as a tab has it, both parts of the page helper running, at
  // `path` of the fixture server, loaded; it replaces the test's earlier
  // view, and the messages start afresh.
  platform::WebView& open_page(const std::string& path) {
    views_.clear();
    messages.clear();
    const page::PageHelper helper =
        page::build_page_helper({.helper = helper_js, .page_world = page_world_js}, page::PageConfig{});
    platform::ViewSpec spec;
    spec.url = server.url(path);
    spec.store = platform::ViewSpec::Ephemeral;
    spec.start_scripts = {{.text = helper.helper, .world = ScriptWorld::Helper},
                          {.text = helper.page_world, .world = ScriptWorld::Page}};
    spec.hooks.message = [this](std::string, std::string text, bool from_helper) {
      messages.push_back({json::parse(text, nullptr, false), from_helper});
    };
    platform::WebView& v = view(std::move(spec));
    v.place({0, 0, 800, 600});
    EXPECT_TRUE(wait_page(
        v, fmt::format("location.href === {} && document.readyState === 'complete'", json(server.url(path)).dump())))
        << path;
    return v;
  }

  // The value of `js` in the helper's world.
  json ask(platform::WebView& v, const std::string& js) {
    std::optional<std::string> result;
    v.evaluate(js, ScriptWorld::Helper, [&](std::string answer) { result = std::move(answer); });
    if (!run_until([&] { return result.has_value(); }, 10s)) {
      ADD_FAILURE() << "no answer to " << js;
      return nullptr;
    }
    return result->empty() ? json() : json::parse(*result, nullptr, false);
  }

  // The helper's first article answer for the page.
  std::optional<bool> article_answer() {
    auto answer = wait_message("reader", {}, 0, 10s);
    if (!answer) return std::nullopt;
    return answer->value("available", false);
  }

  // The messages of kind `t` that arrived at or after index `from`.
  std::vector<PageMessage> since(size_t from, const std::string& t) const {
    std::vector<PageMessage> out;
    for (size_t i = from; i < messages.size(); ++i)
      if (messages[i].body.is_object() && messages[i].body.value("t", "") == t) out.push_back(messages[i]);
    return out;
  }

  std::string reader_js = source("ui/page/reader.js");
  std::string helper_js = source("ui/page/helper.js");
  std::string page_world_js = source("ui/page/page_world.js");
  LoopbackServer server{read_file(kFixtures / "home.html"), fixture_paths()};
};

// What a reader should make of each article: the text against its gold,
// the title, site, byline and date, and pieces that must and must not come
// through.
struct ArticleCase {
  std::string file, title, site, byline, date;
  std::vector<std::string> kept, dropped;
};

const std::vector<ArticleCase>& article_cases() {
  static const std::vector<ArticleCase> cases = {
      {"news_vi",
       "Hà Nội mở thêm ba tuyến buýt điện nối các huyện ngoại thành",
       "Tin Nhanh",
       "Minh Anh",
       "ngày 5 tháng 3 năm 2025",
       {"Ba tuyến, ba hướng", "Ảnh: Hoàng Lâm", "Thanh toán: tiền mặt"},
       {"Xem thêm", "Chia sẻ", "Tải ứng dụng", "Ý kiến", "Xem nhiều", "cookie", "Quảng cáo", "Giao thông\n"}},
      {"blog",
       "Why I moved my notes to plain text",
       "127.0.0.1",
       "Lan Pham",
       "ngày 18 tháng 11 năm 2024",
       {"grep -ril", "A friend, over dinner, who was right", "One note is one file"},
       // The related posts stay: "post" in their class marks them as content.
       {"Share this", "Leave a Reply", "Recent Posts", "Tagged", "Subscribe", "Skip to content"}},
      {"longread",
       "Mùa nước nổi cuối cùng",
       "Tạp chí Phù Sa",
       "Trần Thu Hà",
       "ngày 1 tháng 12 năm 2024",
       {"Đỉnh lũ tại trạm Tân Châu", "Nguồn: số liệu quan trắc", "Những người ở lại"},
       {"Mùa nước nổi cuối cùng", "Đọc thêm", "thành viên trả phí", "Ảnh tư liệu", "Ghi chú ẩn", "Chữ trang trí",
        "Đọc nhiều nhất"}},
      // The date does not parse: it is left out.
      {"hostile",
       "Cẩn thận với thư mạo danh ngân hàng dịp cuối năm",
       "An Toàn Số",
       "Đội ngũ An Toàn Số",
       "",
       {"<img src=x onerror=", "đường dẫn rút gọn", "tệp đính kèm lạ"},
       {"Nhập mật khẩu", "Nhận quà", "Cảnh giác", "Nội dung nhúng cũ", "__note", "Cảnh báo"}},
      // A long report whose byline line opens the article's text.
      {"harbour",
       "Ngư dân Đà Nẵng bám biển giữa vòng xoáy giá dầu",
       "Báo Biển Xanh",
       "Phạm Thu Trang",
       "ngày 12 tháng 3 năm 2025",
       {"Một đêm không ngủ ở cảng cá", "Giá tại cầu tàu", "Ảnh: Phạm Thu Trang", "chừng nào biển còn cá"},
       {"Bài và ảnh", "Ý kiến bạn đọc", "Tin liên quan", "Đọc nhiều nhất", "Chia sẻ bài viết", "Giấy phép",
        "Vay tiêu dùng"}},
      // Manuals as Debian ships them (debian/SOURCES): the whole text, the
      // document's own title, no permalink signs.
      {"debian/python-policy",
       "Debian Python Policy 0.12.0.0 documentation",
       "127.0.0.1",
       "",
       "",
       {"This document describes the packaging of Python", "1. Copyright", "2. Completing the move to Python 3",
        "3.1. Versions", "4. This document", "Upgrade Procedure"},
       {"\u00b6", "Quick search", "Show Source", "Table of Contents"}},
      {"debian/ninja-manual",
       "The Ninja build system",
       "127.0.0.1",
       "",
       "",
       {"Ninja is yet another build system", "Philosophical overview", "Ninja file reference"},
       {}},
      {"debian/json-c/json__pointer_8h",
       "json-c: json_pointer.h File Reference",
       "127.0.0.1",
       "",
       "",
       {"Retrieves a JSON sub-object from inside another JSON object", "json_pointer_setf"},
       {"Main Page", "Generated on", "Go to the source code of this file"}},
      {"debian/json-c/index",
       "json-c: json-c",
       "127.0.0.1",
       "",
       "",
       {"Overview and Build Status", "Build commands", "Testing"},
       {"Main Page", "Generated on"}},
  };
  return cases;
}

int whitespace_words(const std::string& text) {
  std::istringstream in(text);
  int n = 0;
  for (std::string word; in >> word;) ++n;
  return n;
}

TEST_F(ReaderTest, ArticlesKeepTheirTextAndDropTheRest) {
  for (const ArticleCase& c : article_cases()) {
    SCOPED_TRACE(c.file);
    platform::WebView& v = open_page(fmt::format("/{}.html", c.file));
    const json found = ask(v, reader_js + "\n;window.__orvelReader.extract()");
    ASSERT_TRUE(found.is_object()) << found;
    const std::string text = found.value("text", "");
    const Overlap score = overlap(word_bag(read_file(kFixtures / (c.file + ".gold.txt"))), word_bag(text));
    EXPECT_GE(score.recall, 0.95) << text;
    EXPECT_GE(score.precision, 0.90) << text;
    EXPECT_EQ(found.value("title", ""), c.title);
    EXPECT_EQ(found.value("site", ""), c.site);
    EXPECT_EQ(found.value("byline", ""), c.byline);
    EXPECT_EQ(found.value("date", "?"), c.date);
    EXPECT_EQ(found.value("minutes", 0), std::max(1, int(std::lround(whitespace_words(text) / 230.0))));
    for (const std::string& piece : c.kept) EXPECT_NE(text.find(piece), std::string::npos) << piece;
    for (const std::string& piece : c.dropped) EXPECT_EQ(text.find(piece), std::string::npos) << piece;
  }
}

TEST_F(ReaderTest, ArticlesOpenInTheOverlayAndToggleClosed) {
  struct Case {
    std::string path;
    std::string overflow;  // the root's own inline overflow before
    std::vector<std::string> pictures;
    std::string lead;
  };
  const std::vector<Case> cases = {
      // The lazy pictures come with their real addresses, not the placeholders.
      {"/news_vi.html", "", {"/img/river.png", "/img/market.png"}, ""},
      {"/blog.html", "scroll", {"/img/desk.png"}, ""},
      // The icon is too small to keep; the page's picture heads nothing, the body has its own.
      {"/longread.html", "auto clip", {"/img/boat.png", "/img/lantern.png"}, ""},
      {"/plain.html", "", {}, "/img/field.png"},
  };
  const json prefs = {{"size", 20}, {"theme", "light"}, {"font", "serif"}, {"inset", 0}, {"dark", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    platform::WebView& v = open_page(c.path);
    EXPECT_EQ(article_answer(), true) << "the helper offers the reader";
    eval(v, fmt::format("document.documentElement.style.overflow = {}, 0", json(c.overflow).dump()));
    const std::string own_overflow = eval(v, "document.documentElement.style.overflow").get<std::string>();
    const json found = ask(v, reader_js + "\n;window.__orvelReader.extract()");
    ASSERT_TRUE(found.is_object()) << found;

    size_t mark = messages.size();
    ask(v, launch(reader_js, prefs));
    auto state = wait_message("readerState", {}, mark);
    ASSERT_TRUE(state);
    EXPECT_EQ(*state, json({{"t", "readerState"}, {"open", true}}));
    EXPECT_TRUE(since(mark, "readerState").front().from_helper);

    const json shown = ask(v,
                           "(() => { const r = window.__orvelReader.root; const q = (s) => r.querySelector(s);"
                           "return [q('.kicker').textContent, q('h1.title').textContent, q('.line').textContent,"
                           "q('.end').textContent, r.activeElement === q('.layer'), window.__orvelReaderOpen,"
                           "window.__orvelReader.isOpen, getComputedStyle(q('.column')).maxWidth]; })()");
    // Byline, date and reading time, the missing ones left out.
    std::string expected_line;
    for (const std::string& part : {found["byline"].get<std::string>(), found["date"].get<std::string>(),
                                    fmt::format("{} phút đọc", found["minutes"].get<int>())})
      if (!part.empty()) expected_line += expected_line.empty() ? part : fmt::format(" · {}", part);
    EXPECT_EQ(shown, json({found["site"], found["title"], expected_line, "— Hết bài · Orvel Browser —", true, true,
                           true, "680px"}));
    std::vector<std::string> pictures;
    for (const std::string& p : c.pictures) pictures.push_back(server.url(p));
    EXPECT_EQ(ask(v,
                  "[[...window.__orvelReader.root.querySelectorAll('.body img')].map((i) => i.getAttribute('src')),"
                  "[...window.__orvelReader.root.querySelectorAll('.lead')].map((i) => i.getAttribute('src'))]"),
              json({pictures, c.lead.empty() ? json::array() : json::array({server.url(c.lead)})}));
    // In the page: one element of ours, its inside closed to the page, the
    // page held still, and none of the reader's state.
    EXPECT_EQ(eval(v,
                   "[document.querySelectorAll('orvel-reader').length,"
                   "document.querySelector('orvel-reader').shadowRoot, document.documentElement.style.overflow,"
                   "typeof window.__orvelReader, typeof window.__orvelReaderOpen]"),
              json({1, nullptr, "hidden", "undefined", "undefined"}));

    // Opening while open changes nothing, not even the text size.
    mark = messages.size();
    ask(v, "window.__orvelReader.open({size: 30}), 0");
    idle(300ms);
    EXPECT_TRUE(since(mark, "readerState").empty());
    EXPECT_EQ(eval(v, "document.querySelectorAll('orvel-reader').length"), 1);
    EXPECT_EQ(ask(v, "getComputedStyle(window.__orvelReader.root.querySelector('.body')).fontSize"), "20px");

    // The browser launches the whole text again: the same object closes
    // its view, which fades out and goes 180 ms later.
    eval(v,
         "window.goneAt = 0; new MutationObserver(() => {"
         "if (!window.goneAt && !document.querySelector('orvel-reader')) window.goneAt = performance.now();"
         "}).observe(document.documentElement, {childList: true}), 0");
    mark = messages.size();
    const json closing = ask(v, fmt::format("const before = window.__orvelReader;{}", launch(reader_js, prefs)) +
                                    "\n;[before === window.__orvelReader, performance.now(),"
                                    "document.querySelectorAll('orvel-reader').length, window.__orvelReaderOpen]");
    ASSERT_TRUE(closing.is_array()) << closing;
    EXPECT_EQ(closing[0], true);
    EXPECT_EQ(closing[2], 1) << "still fading";
    EXPECT_EQ(closing[3], false);
    state = wait_message("readerState", {}, mark);
    ASSERT_TRUE(state);
    EXPECT_EQ(*state, json({{"t", "readerState"}, {"open", false}}));
    ASSERT_TRUE(wait_page(v, "window.goneAt > 0"));
    EXPECT_GE(eval(v, "window.goneAt").get<double>() - closing[1].get<double>(), 170.0);
    EXPECT_EQ(eval(v, "document.documentElement.style.overflow"), own_overflow);
    EXPECT_EQ(ask(v, "window.__orvelReader.isOpen"), false);
  }
}

TEST_F(ReaderTest, PagesWithoutAnArticleGetTheToastAndNoOverlay) {
  // The reader's shadow roots are closed: a hook in the helper's world,
  // where the reader runs, catches them as they are made.
  const char* const watch_shadows =
      "(() => { const attach = Element.prototype.attachShadow; window.shadows = [];"
      "Element.prototype.attachShadow = function (init) { const r = attach.call(this, init);"
      "window.shadows.push([this.localName, init.mode, r]); return r; }; })(), 0";
  for (const std::string path : {"/", "/products.html", "/short.html"}) {
    SCOPED_TRACE(path);
    platform::WebView& v = open_page(path);
    EXPECT_EQ(article_answer(), false) << "the helper offers no reader";
    EXPECT_TRUE(ask(v, reader_js + "\n;window.__orvelReader.extract()").is_null());
    ask(v, watch_shadows);
    eval(v,
         "window.toastGoneAt = 0; new MutationObserver(() => {"
         "if (!window.toastGoneAt && !document.querySelector('orvel-reader-toast'))"
         "window.toastGoneAt = performance.now(); }).observe(document.documentElement, {childList: true}), 0");

    const size_t mark = messages.size();
    const json shown = ask(v, launch(reader_js, {{"size", 20}}) +
                                  "\n;[performance.now(), window.shadows.map(([n, m, r]) => [n, m, r.textContent]),"
                                  "!!document.querySelector('orvel-reader-toast')]");
    ASSERT_TRUE(shown.is_array()) << shown;
    EXPECT_EQ(
        shown[1],
        json::array({{"orvel-reader-toast", "closed", "Không tìm thấy nội dung bài viết để đọc trên trang này"}}));
    EXPECT_EQ(shown[2], true);
    auto state = wait_message("readerState", {}, mark);
    ASSERT_TRUE(state);
    EXPECT_EQ(*state, json({{"t", "readerState"}, {"open", false}}));
    EXPECT_TRUE(since(mark, "readerState").front().from_helper);
    EXPECT_EQ(eval(v, "document.querySelectorAll('orvel-reader').length"), 0);
    EXPECT_EQ(eval(v, "document.documentElement.style.overflow"), "");

    ASSERT_TRUE(wait_page(v, "window.toastGoneAt > 0", 10s));
    // The toast stays 2.6 s; the engine's timers may fire some milliseconds
    // early against the page's own clock.
    EXPECT_GE(eval(v, "window.toastGoneAt").get<double>() - shown[0].get<double>(), 2550.0);
    EXPECT_EQ(ask(v, "window.__orvelReader.isOpen"), false);
    // The helper's later article tests (2 s and 5 s after parsing) agree.
    idle(2500ms);
    for (const PageMessage& m : since(0, "reader")) EXPECT_EQ(m.body.value("available", true), false);
  }
}

TEST_F(ReaderTest, SizeThemeAndFontFollowKeysAndButtonsAndAreReported) {
  platform::WebView& v = open_page("/news_vi.html");
  ask(v, launch(reader_js, {{"size", 30}, {"theme", "auto"}, {"font", "serif"}, {"inset", 40}, {"dark", true}}));
  ASSERT_TRUE(wait_message("readerState"));
  const std::string look =
      "(() => { const r = window.__orvelReader.root; const q = (s) => r.querySelector(s);"
      "return [getComputedStyle(q('.body')).fontSize, getComputedStyle(q('.layer')).backgroundColor,"
      "getComputedStyle(q('.layer')).color, getComputedStyle(q('.body')).fontFamily.split(',')[0]]; })()";
  // The browser's dark appearance shows "auto" dark; the bar sits below the toolbar.
  EXPECT_EQ(ask(v, look), json({"30px", "rgb(23, 25, 29)", "rgb(228, 230, 234)", "\"Iowan Old Style\""}));
  EXPECT_EQ(ask(v, "getComputedStyle(window.__orvelReader.root.querySelector('.bar')).paddingTop"), "50px");
  EXPECT_EQ(ask(v, "[...window.__orvelReader.root.querySelectorAll('button')].map((b) => b.title)"),
            json({"Chữ nhỏ hơn (−)", "Chữ lớn hơn (+)", "Chữ có chân", "Chữ không chân", "Sáng", "Giấy ngà", "Tối",
                  "Theo giao diện", "Thoát chế độ đọc (Esc)"}));

  const auto key = [](const std::string& k, bool ctrl) {
    return fmt::format(
        "window.__orvelReader.root.querySelector('.layer').dispatchEvent(new KeyboardEvent('keydown',"
        "{{key: {}, ctrlKey: {}, bubbles: true, composed: true, cancelable: true}})), 0",
        json(k).dump(), ctrl);
  };
  const auto press = [](const std::string& tooltip) {
    return fmt::format("window.__orvelReader.root.querySelector('button[title=\"{}\"]').click(), 0", tooltip);
  };
  struct Step {
    std::string js;
    int size;
    std::string theme, font;
    bool reported;
    std::string background;
  };
  const std::string dark = "rgb(23, 25, 29)", sepia = "rgb(244, 236, 220)", light = "rgb(251, 251, 249)";
  const std::vector<Step> steps = {
      {key("+", false), 32, "auto", "serif", true, dark},
      // At the largest size "+" keeps it, and still says so.
      {key("+", false), 32, "auto", "serif", true, dark},
      {key("=", false), 32, "auto", "serif", true, dark},
      // With Ctrl the page zooms: the reader does nothing.
      {key("-", true), 32, "auto", "serif", false, dark},
      {press("Chữ nhỏ hơn (−)"), 30, "auto", "serif", true, dark},
      {key("-", false), 28, "auto", "serif", true, dark},
      {press("Giấy ngà"), 28, "sepia", "serif", true, sepia},
      {press("Chữ không chân"), 28, "sepia", "sans", true, sepia},
      {press("Sáng"), 28, "light", "sans", true, light},
      {press("Theo giao diện"), 28, "auto", "sans", true, dark},
      {press("Chữ lớn hơn (+)"), 30, "auto", "sans", true, dark},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE(fmt::format("step {}: {}", i, s.js));
    const size_t mark = messages.size();
    ask(v, s.js);
    if (s.reported) {
      auto prefs = wait_message("readerPrefs", {}, mark);
      ASSERT_TRUE(prefs);
      EXPECT_EQ(*prefs, json({{"t", "readerPrefs"}, {"size", s.size}, {"theme", s.theme}, {"font", s.font}}));
      EXPECT_TRUE(since(mark, "readerPrefs").front().from_helper);
    } else {
      idle(200ms);
      EXPECT_TRUE(since(mark, "readerPrefs").empty());
    }
    const json seen = ask(v, look);
    ASSERT_TRUE(seen.is_array()) << seen;
    EXPECT_EQ(seen[0], fmt::format("{}px", s.size));
    EXPECT_EQ(seen[1], s.background);
    EXPECT_EQ(seen[3] == "\"Iowan Old Style\"", s.font == "serif") << seen[3];
  }

  const size_t mark = messages.size();
  ask(v, key("Escape", false));
  auto state = wait_message("readerState", {}, mark);
  ASSERT_TRUE(state);
  EXPECT_EQ(*state, json({{"t", "readerState"}, {"open", false}}));
  // Closed, the keys are the page's again.
  const size_t after = messages.size();
  ask(v, "window.dispatchEvent(new KeyboardEvent('keydown', {key: '+'})), 0");
  idle(200ms);
  EXPECT_TRUE(since(after, "readerPrefs").empty());
}

TEST_F(ReaderTest, NothingActiveOfAHostilePageReachesTheOverlay) {
  platform::WebView& v = open_page("/hostile.html");
  ask(v, launch(reader_js, {{"size", 20}}));
  auto state = wait_message("readerState");
  ASSERT_TRUE(state);
  ASSERT_EQ(*state, json({{"t", "readerState"}, {"open", true}}));

  const json inside = ask(v,
                          "(() => { const r = window.__orvelReader.root; const body = r.querySelector('.body');"
                          "const all = [...r.querySelectorAll('*')];"
                          "return {"
                          "banned: [...body.querySelectorAll('*')].map((e) => e.localName).filter((n) =>"
                          "  /^(script|style|svg|form|input|button|textarea|select|iframe|object|embed|link|meta)$/"
                          "  .test(n)),"
                          "handlers: all.flatMap((e) => [...e.attributes].map((a) => a.name))"
                          "  .filter((n) => n.startsWith('on')),"
                          "hrefs: [...body.querySelectorAll('a')].map((a) => a.getAttribute('href')),"
                          "srcs: [...body.querySelectorAll('img')].map((i) => i.getAttribute('src')),"
                          "targets: [...body.querySelectorAll('a[href]')].map((a) => a.target + ' ' + a.rel),"
                          "literal: body.textContent.includes('<img src=x onerror=')"
                          "}; })()");
  ASSERT_TRUE(inside.is_object()) << inside;
  EXPECT_EQ(inside["banned"], json::array());
  EXPECT_EQ(inside["handlers"], json::array());
  // The script and data links keep their text and lose their address.
  EXPECT_EQ(inside["hrefs"], json({nullptr, nullptr, server.url("/huong-dan/lua-dao"), "mailto:hotro@example.com"}));
  EXPECT_EQ(inside["targets"], json({"_blank noopener", "_blank noopener"}));
  // The broken picture is as large as it claims; only the real ones come across.
  EXPECT_EQ(inside["srcs"], json({server.url("/missing-picture.png"), server.url("/img/lantern.png")}));
  EXPECT_EQ(inside["literal"], true);

  // The page's own handlers ran in the page, and none anywhere else.
  idle(500ms);
  const json ran = eval(v,
                        "[window.__ran.filter((r) => !r.endsWith(':page')), window.__ran.includes('script:page'),"
                        "window.__ran.includes('img:page'), window.__scriptRuns,"
                        "document.documentElement.dataset.leak || '']");
  EXPECT_EQ(ran, json({json::array(), true, true, 1, ""}));
}

// Not a check: with ORVEL_READER_PEER naming the peer's Readability.js,
// prints how both extractors do on the article fixtures in the same view
// (scripts/compare-reader).
TEST_F(ReaderTest, ComparedWithThePeer) {
  const char* peer_path = std::getenv("ORVEL_READER_PEER");
  if (!peer_path) GTEST_SKIP() << "ORVEL_READER_PEER is not set";
  const std::string peer = read_file(peer_path);
  ASSERT_FALSE(peer.empty()) << peer_path;
  // The peer's article as lines of text, one for each block.
  const std::string peer_text = fmt::format(
      "(() => {{ {}\n;const article = new Readability(document.cloneNode(true)).parse();"
      "if (!article) return '';"
      "const doc = new DOMParser().parseFromString(article.content, 'text/html');"
      "const blocks = /^(P|DIV|SECTION|ARTICLE|H[1-6]|UL|OL|LI|BLOCKQUOTE|PRE|FIGURE|FIGCAPTION|TABLE|THEAD|TBODY"
      "|TR|TD|TH|CAPTION|HR|DL|DT|DD)$/;"
      "let out = '';"
      "const walk = (n) => {{ if (n.nodeType === 3) {{ out += n.data; return; }} if (n.nodeType !== 1) return;"
      "if (n.tagName === 'BR') {{ out += '\\n'; return; }} const b = blocks.test(n.tagName); if (b) out += '\\n';"
      "for (const c of n.childNodes) walk(c); if (b) out += '\\n'; }};"
      "walk(doc.body);"
      "return out.split('\\n').map((l) => l.replace(/\\s+/g, ' ').trim()).filter(Boolean).join('\\n'); }})()",
      peer);
  std::cout << fmt::format("{:<32} {:>12} {:>12} {:>12} {:>12}\n", "fixture", "ours recall", "precision", "peer recall",
                           "precision");
  for (const ArticleCase& c : article_cases()) {
    platform::WebView& v = open_page(fmt::format("/{}.html", c.file));
    const WordBag gold = word_bag(read_file(kFixtures / (c.file + ".gold.txt")));
    const json ours = ask(v, reader_js + "\n;window.__orvelReader.extract()");
    const json theirs = eval(v, peer_text);
    const Overlap a = overlap(gold, word_bag(ours.is_object() ? ours.value("text", "") : ""));
    const Overlap b = overlap(gold, word_bag(theirs.is_string() ? theirs.get<std::string>() : ""));
    std::cout << fmt::format("{:<32} {:>12.3f} {:>12.3f} {:>12.3f} {:>12.3f}\n", c.file, a.recall, a.precision,
                             b.recall, b.precision);
    // On every page the reader finds at least as much of the text, and as
    // little else, as the peer does.
    EXPECT_GE(a.recall + 1e-9, b.recall) << c.file;
    EXPECT_GE(a.precision + 1e-9, b.precision) << c.file;
  }
}

}  // namespace
}  // namespace orvel::testing
