// The page helper under real pointer input (xdotool on the test's own
// display): a wheel notch glides unless the page has more than 150
// pictures, and a link to the page itself is neither fetched ahead nor
// previewed while a link to another page of the site is both.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "e2e/loopback_server.h"

// Last: it brings Xlib's macros.
#include "e2e/content/page_helper_fixture.h"

namespace orvel::win::testing {
namespace {

using platform::ScriptWorld;

// A tall page that notes, after the helper, whether each wheel event was
// taken over, every scroll position, and when it last scrolled and last
// drew a frame.
std::string wheel_page(int images) {
  std::string imgs;
  for (int i = 0; i < images; ++i) imgs += "<img width=1 height=1 alt=''>";
  return "<!doctype html><html><head><meta charset=utf-8></head><body style='margin:0;height:6000px'>" + imgs +
         "<script>window.taken = []; window.positions = []; window.lastScroll = 0; window.lastFrame = 0;"
         "window.slowFrames = 0;"
         "addEventListener('wheel', (e) => taken.push(e.defaultPrevented));"
         "addEventListener('scroll', () => { positions.push(scrollY); lastScroll = performance.now(); });"
         "const frame = () => { const now = performance.now();"
         "  if (taken.length && lastFrame && now - lastFrame > 50) ++slowFrames;"
         "  lastFrame = now; requestAnimationFrame(frame); };"
         "requestAnimationFrame(frame);</script></body></html>";
}

class PageInputE2E : public PageHelperTest {
 protected:
  Step helper_started() {
    return [this] { return !from_helper("cosmetic").empty(); };
  }
  Step wheel_down() {
    return act([this] {
      pointer_to(kWidth / 2, kHeight / 2);
      xdotool({"click", "5"});
    });
  }
  // Holds once the page has taken `wheel_events` wheel events, scrolled
  // further than the record `before` (when given) says, and kept drawing
  // frames for 400 ms without scrolling again; the record goes to
  // `*record`.
  Step settled(ContentView& view, int wheel_events, std::shared_ptr<std::string> record,
               std::shared_ptr<std::string> before = nullptr) {
    return until(
        view, ScriptWorld::Page,
        "JSON.stringify({taken, positions, slowFrames, y: scrollY,"
        "still: positions.length > 0 && lastFrame - lastScroll > 400})",
        [wheel_events, before](const std::string& json) {
          const auto got = parsed(json);
          const double from = before ? parsed(*before)["y"].get<double>() : 0;
          return got["taken"].size() == static_cast<size_t>(wheel_events) && got["y"].get<double>() > from &&
                 got["still"].get<bool>();
        },
        std::move(record));
  }
  static nlohmann::json parsed(const std::string& record) {
    return nlohmann::json::parse(nlohmann::json::parse(record).get<std::string>());
  }
};

TEST_F(PageInputE2E, AWheelNotchGlides) {
  orvel::testing::LoopbackServer server(wheel_page(3));
  ContentView& view = open(server.url("/"));
  auto record = std::make_shared<std::string>();
  ASSERT_TRUE(run_steps({helper_started(), pause(300ms), wheel_down(), settled(view, 1, record)}))
      << "step " << failed_step << ": " << last_answer;
  const auto got = parsed(*record);
  EXPECT_EQ(got["taken"], nlohmann::json({true}));
  // Each position further down; over several frames, unless the machine
  // drew too slowly to glide (then the helper finishes the move at once).
  for (size_t i = 1; i < got["positions"].size(); ++i)
    EXPECT_GT(got["positions"][i].get<double>(), got["positions"][i - 1].get<double>()) << got.dump();
  if (got["slowFrames"].get<int>() < 2) {
    EXPECT_GE(got["positions"].size(), 3u) << got.dump();
  }
}

TEST_F(PageInputE2E, APageWithMoreThan150PicturesIsLeftToTheEngineForGood) {
  orvel::testing::LoopbackServer server(wheel_page(151));
  ContentView& view = open(server.url("/"));
  auto first = std::make_shared<std::string>(), second = std::make_shared<std::string>();
  ASSERT_TRUE(run_steps({
      helper_started(),
      pause(300ms),
      wheel_down(),
      settled(view, 1, first),
      wheel_down(),
      settled(view, 2, second, first),
  })) << "step "
      << failed_step << ": " << last_answer;
  EXPECT_EQ(parsed(*second)["taken"], nlohmann::json({false, false}));
  EXPECT_GT(parsed(*second)["y"].get<double>(), parsed(*first)["y"].get<double>());
}

TEST_F(PageInputE2E, ALinkToThePageItselfIsNeitherFetchedAheadNorPreviewed) {
  const char* const links =
      "<!doctype html><html><head><meta charset=utf-8><style>a{position:absolute;left:100px;width:300px;"
      "height:40px;display:block}</style></head><body>"
      "<a id=self href='#other' style='top:100px'>chính nó</a>"
      "<a id=next href='/next' style='top:300px'>trang sau</a></body></html>";
  orvel::testing::LoopbackServer server(links, {{"/next", {"Content-Type: text/html\r\n", "<p>sau</p>"}}});
  page::PageConfig config;
  config.preload = "standard";
  config.link_preview = true;
  open(server.url("/page"), config);
  ASSERT_TRUE(run_steps({
      helper_started(),
      pause(500ms),
      act([&] { pointer_to(200, 120); }),
      // Longer than a preview waits.
      pause(1000ms),
      act([&] { pointer_to(200, 320); }),
      [&] {
        const auto asked = server.requested();
        return !from_helper("linkHover").empty() && std::ranges::count(asked, "/next") == 1;
      },
  })) << "step "
      << failed_step << ": " << last_answer;
  const std::vector<Posted> hovers = from_helper("linkHover");
  ASSERT_EQ(hovers.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(hovers[0].text)["url"], server.url("/next"));
  const auto asked = server.requested();
  EXPECT_EQ(std::ranges::count(asked, "/page"), 1);
}

}  // namespace
}  // namespace orvel::win::testing
