// The browser's own origin in the real engine: which pages may show a
// tab's icon, and the framing rule of the pages' security policy. The test
// answers each request with the real routes, and its own pages with the
// real headers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "e2e/content/held_internal.h"
#include "e2e/gtk_fixture.h"
#include "e2e/loopback_server.h"
#include "support/app_event_text.h"
#include "win/app/internal_response.h"
#include "win/app/internal_routes.h"
#include "win/content/content_registry.h"
#include "win/content/content_view.h"

namespace orvel::win::testing {
namespace {

// A 1 × 1 PNG.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00"
    "\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x00\x05\x00\x01\xff\x89\x99"
    "\x3d\x1d\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    70);

// Sets the title to "loaded" or "failed" once the page's first picture is done.
constexpr std::string_view kReportPicture =
    "const i=document.images[0];const done=()=>{document.title=i.naturalWidth>0?'loaded':'failed'};"
    "if(i.complete)done();else{i.onload=done;i.onerror=done;}";

std::shared_ptr<const platform::Bytes> bytes(std::string_view text) {
  return std::make_shared<const platform::Bytes>(text.begin(), text.end());
}

class InternalOriginE2E : public orvel::testing::GtkPlatformTest {
 protected:
  void TearDown() override {
    views.clear();
    held_internal_requests().clear();
    GtkPlatformTest::TearDown();
  }

  ContentView& make(const std::string& url) {
    auto made = create_content_view({.profile_key = "orvel-default", .url = url, .view_id = 1, .origin = origin},
                                    *platform_, *window_, sink.proxy(), registry);
    if (!made) ADD_FAILURE() << made.message();
    views.push_back(std::move(*made));
    return views.back();
  }

  // Answers what the views asked: the test's own pages by path, with the
  // origin's headers, everything else by the real routes.
  void answer_held() {
    auto& held = held_internal_requests();
    for (HeldRequest& request : held) {
      const auto own = pages.find(request.url);
      platform::SchemeResponse response = own != pages.end()
                                              ? build_response(200, own->second.first, bytes(own->second.second))
                                              : internal_response(request.origin, request.request);
      answered.push_back(request.url + (request.from_internal_page ? " internal " : " web ") +
                         std::to_string(response.status));
      request.reply(std::move(response));
    }
    held.clear();
  }

  // Runs until the page's title starts with one of `ends`.
  bool wait_for_title(std::initializer_list<std::string_view> ends) {
    return run_until([&] {
      answer_held();
      for (auto& event : sink.take()) {
        if (event.starts_with("TitleChanged 1 ")) title = event.substr(15);
      }
      return std::ranges::any_of(ends, [&](std::string_view end) { return title.starts_with(end); });
    });
  }

  void serve_page(const std::string& path, const std::string& html, const std::string& script) {
    pages["orvel://localhost" + path] = {"text/html; charset=utf-8",
                                         html + "<script src=\"" + path + ".js\"></script>"};
    pages["orvel://localhost" + path + ".js"] = {"text/javascript; charset=utf-8", script};
  }

  std::shared_ptr<SharedImages> images = std::make_shared<SharedImages>();
  InternalOrigin origin{.images = images};
  std::map<std::string, std::pair<std::string, std::string>> pages;  // url → type, body
  std::vector<std::string> answered;
  std::string title;
  std::shared_ptr<ContentRegistry> registry = std::make_shared<ContentRegistry>();
  orvel::testing::EventSink sink;
  std::vector<ContentView> views;
};

TEST_F(InternalOriginE2E, OnlyAnInternalPageShowsATabIcon) {
  images->put_icon(1, bytes(kPng));

  orvel::testing::LoopbackServer server(
      "<!doctype html><title>web</title><img src=\"orvel://localhost/favicon/1\"><script>" +
      std::string(kReportPicture) + "</script>");
  make(server.url("/"));
  ASSERT_TRUE(wait_for_title({"loaded", "failed"})) << title;
  EXPECT_EQ(title, "failed");
  EXPECT_EQ(answered, std::vector<std::string>{"orvel://localhost/favicon/1 web 404"});

  views.clear();
  answered.clear();
  title.clear();
  serve_page("/page", "<!doctype html><title>internal</title><img src=\"/favicon/1\">", std::string(kReportPicture));
  make("orvel://localhost/page");
  ASSERT_TRUE(wait_for_title({"loaded", "failed"})) << title;
  EXPECT_EQ(title, "loaded");
  EXPECT_THAT(answered, ::testing::UnorderedElementsAre("orvel://localhost/page web 200",
                                                        "orvel://localhost/page.js internal 200",
                                                        "orvel://localhost/favicon/1 internal 200"));
}

// Internal pages frame nothing, not even each other.
TEST_F(InternalOriginE2E, AFrameOnAnInternalPageIsAPolicyViolation) {
  serve_page(
      "/page", "<!doctype html><title>internal</title><body>",
      "document.addEventListener('securitypolicyviolation',e=>{document.title='violation '+e.effectiveDirective});"
      "const f=document.createElement('iframe');f.src='/newtab';document.body.append(f);"
      "setTimeout(()=>{if(!document.title.startsWith('violation'))document.title='framed'},1500);");
  make("orvel://localhost/page");
  ASSERT_TRUE(wait_for_title({"violation", "framed"})) << title;
  EXPECT_EQ(title, "violation frame-src");
}

}  // namespace
}  // namespace orvel::win::testing
