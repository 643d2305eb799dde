// The ad lists converted to WebKit's rule format, compiled by the real
// engine and applied by a real page view.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/adblock/content_rules.h"
#include "e2e/gtk_fixture.h"
#include "e2e/loopback_server.h"

namespace orvel::platform {
namespace {

using namespace std::chrono_literals;

// The most rules the browser hands to WebKit, safely below WebKit's own limit.
constexpr size_t kBrowserRuleCap = 140000;

// The rule JSON the browser gives WebKit for these list texts, in this order.
std::string browser_rule_json(const std::vector<std::string>& lists, size_t* count = nullptr) {
  adblock::FilterSet set(true);
  for (const std::string& text : lists) set.add_list(text);
  auto rules = adblock::select_content_rules(adblock::split_content_rules(adblock::convert_to_content_rules(set)),
                                             kBrowserRuleCap);
  if (count) *count = rules.size();
  return adblock::content_rules_json(rules);
}

class ContentRulesTest : public testing::GtkPlatformTest {
 protected:
  // Compiles the JSON into a store in the test folder and runs the loop
  // until WebKit answers: the list, or none with the engine's error.
  std::shared_ptr<RuleList> compile(const std::string& json, std::string& error, std::chrono::milliseconds limit = 20s,
                                    const std::string& id = "0123456789abcdef") {
    auto store = platform_->open_rule_store((dir_ / "Filters" / "webkit").string());
    std::shared_ptr<RuleList> list;
    bool answered = false;
    store->compile(id, json, [&](std::shared_ptr<RuleList> got, std::string text) {
      list = std::move(got);
      error = std::move(text);
      answered = true;
    });
    if (!run_until([&] { return answered; }, limit)) error = "no answer from WebKit";
    return list;
  }
  // Loads a page of images in a view carrying `list`: those its rules name
  // fail without reaching the server, unless an exception lets them.
  void expect_view_blocks(std::shared_ptr<RuleList> list);
};

TEST_F(ContentRulesTest, TheConvertedDebianListsCompileWithoutErrors) {
  // The browser's catalogue order: EasyList, EasyPrivacy, then the two
  // uBlock lists, so that a cap drops rules from the last lists first.
  const std::string assets = "/usr/share/chromium/extensions/ublock-origin/assets/";
  std::vector<std::string> lists;
  for (const char* name : {"thirdparties/easylist/easylist.txt", "thirdparties/easylist/easyprivacy.txt",
                           "ublock/filters.min.txt", "ublock/privacy.min.txt"}) {
    std::ifstream in(assets + name, std::ios::binary);
    ASSERT_TRUE(in) << "missing list " << assets + name;
    lists.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  size_t count = 0;
  const std::string json = browser_rule_json(lists, &count);
  EXPECT_GT(count, 100000u);
  EXPECT_LE(count, kBrowserRuleCap);

  std::string error;
  EXPECT_TRUE(compile(json, error, 500s)) << error;
}

TEST_F(ContentRulesTest, ListsOfOtherShapesAndOddLinesCompileWithoutErrors) {
  // Shaped like the other lists of the catalogue: a hosts list in filter
  // syntax, a regional list, an annoyances list; then lines the conversion
  // must either carry over in a form WebKit takes or leave out.
  const std::vector<std::string> lists = {
      "[Adblock]\n! Title: hosts\n||101com.com^\n||2o7.net^\n||adserver.example.org^\n||ads.tracker-x.net^\n",
      "[Adblock Plus 2.0]\n! Title: danh sách Việt Nam\n! Bộ lọc quảng cáo cho các trang tiếng Việt\n"
      "||quangcao.vn^$third-party\n||ads.báo.vn^\nbaomoi.com##.ads-box\n"
      "vnexpress.net,dantri.com.vn##div[id^=\"banner_\"]\n@@||zalo.me^$script,domain=zingnews.vn\n"
      "/popup-vn.$popup,domain=~tuoitre.vn\n||tracking.VNPAY.vn/pixel^$image\n",
      "! Title: annoyances\n##.newsletter-popup\nexample.com###subscribe-modal\n"
      "||widgets.chat.example^$third-party\n@@||example.com/chat.js$script\n",
      "! odd lines\n||XN--BCHER-KVA.EXAMPLE^\n||bücher.example^\n||пример.рф/ads/*\n"
      "/[0-9]{3,}x[0-9]{2,}\\.gif/\n/^https?:\\/\\/(?!www\\.)ads\\./\n/banner(?<=ad)/\n"
      "||a.example^$domain=b.example|~c.example|ünï.example\n|http://plain.example/ad\n"
      "||sub.example^$match-case\n||long.example/" +
          std::string(300, 'a') +
          "^\n"
          "  ||spaced.example^  \n||caret.example^*ad^\n*$image,domain=star.example\n"
          "||ws.example^$websocket\n||csp.example^$csp=script-src 'none'\n",
  };
  size_t count = 0;
  const std::string json = browser_rule_json(lists, &count);
  EXPECT_GT(count, 15u);

  std::string error;
  EXPECT_TRUE(compile(json, error, 120s)) << error << "\n" << json;
}

// A 1 × 1 transparent PNG.
constexpr char kPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00"
    "\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0b\x49\x44\x41\x54\x78\x9c\x63\x60\x00\x02\x00\x00\x05\x00\x01\x7a\x5e"
    "\xab\x3f\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// The rules as one list, and as the browser splits a long set: a list per
// blocking rule here, each with every exception after it.
TEST_F(ContentRulesTest, APageViewBlocksMatchingImagesUnlessAnExceptionAllowsThem) {
  const std::string rules =
      "||127.0.0.1^*/ads/\n"
      "@@||127.0.0.1^*/ads/allowed.png\n"
      "||127.0.0.1^*/tracker.png$script\n";
  for (const size_t chunk : {kBrowserRuleCap, size_t{1}}) {
    SCOPED_TRACE(chunk);
    adblock::FilterSet set(true);
    set.add_list(rules);
    std::vector<std::shared_ptr<RuleList>> lists;
    const auto jsons = adblock::content_rules_json_chunks(
        adblock::cap_content_rules(adblock::split_content_rules(adblock::convert_to_content_rules(set)),
                                   kBrowserRuleCap),
        chunk);
    ASSERT_EQ(jsons.size(), chunk == 1 ? 2u : 1u);
    for (size_t i = 0; i < jsons.size(); ++i) {
      std::string error;
      lists.push_back(compile(jsons[i], error, 20s, "0123456789abcdef-" + std::to_string(i)));
      ASSERT_TRUE(lists.back()) << error;
    }
    expect_view_blocks(lists.size() == 1 ? lists.front() : std::make_shared<RuleListGroup>(std::move(lists)));
  }
}

void ContentRulesTest::expect_view_blocks(std::shared_ptr<RuleList> list) {
  // Each image and whether the page may load it.
  const std::map<std::string, bool> images = {
      {"/img/plain.png", true},    // no rule matches
      {"/ads/banner.png", false},  // blocked
      {"/ads/allowed.png", true},  // blocked, then allowed again by the exception
      {"/tracker.png", true},      // the rule is for scripts only
  };
  std::string page = "<!doctype html><body><script>window.loaded = {};\n";
  std::map<std::string, testing::LoopbackServer::Answer> answers;
  for (const auto& [path, allowed] : images) {
    page += "{ const i = new Image(); i.onload = () => loaded['" + path + "'] = true; i.onerror = () => loaded['" +
            path + "'] = false; i.src = '" + path + "'; document.body.appendChild(i); }\n";
    answers[path] = {"Content-Type: image/png\r\nCache-Control: no-store\r\n", std::string(kPng, sizeof kPng - 1)};
  }
  page += "</script>";
  testing::LoopbackServer server(page, answers);

  auto& v = view({.store = ViewSpec::Ephemeral});
  v.set_rule_list(list);
  ASSERT_TRUE(v.load(server.url("/page")));

  // Ask the page until every image has loaded or failed.
  const std::string ask =
      "window.loaded && Object.keys(window.loaded).length === " + std::to_string(images.size()) + " ? loaded : null";
  std::string answer;
  bool asking = false;
  const bool settled = run_until([&] {
    if (!answer.empty() && answer != "null") return true;
    if (!asking) {
      asking = true;
      v.evaluate(ask, ScriptWorld::Page, [&](std::string json) {
        answer = std::move(json);
        asking = false;
      });
    }
    return false;
  });
  ASSERT_TRUE(settled) << "last answer: " << answer;

  // The page fills its record as images finish, so compare in path order.
  std::map<std::string, bool> got = nlohmann::json::parse(answer);
  EXPECT_EQ(got, images) << answer;

  // A blocked image never reaches the network at all.
  const auto requested = server.requested();
  for (const auto& [path, allowed] : images)
    EXPECT_EQ(std::count(requested.begin(), requested.end(), path), allowed ? 1 : 0) << path;
}

}  // namespace
}  // namespace orvel::platform
