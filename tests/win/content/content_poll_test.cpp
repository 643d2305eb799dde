/*
 * Drives a headless page through small steps and compares the exact list of events after each
 * poll. Events come from two places: callbacks post during the page's action, and the poll then
 * adds what it finds changed in address, history, loading and audio. The fixture's poll() returns
 * both in one list, so the expected order covers them together. The steps of a scenario share one
 * view, and each expectation depends on what the steps before it already reported.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "core/tabs/security_report.h"
#include "win/content/content_fixture.h"

namespace orvel::win::testing {
namespace {

using platform::HeadlessView;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One pass of the poll after the page did something: what it posts.
struct Step {
  std::function<void(HeadlessView&)> page;
  // Compared whole and in order; an empty list asserts that the pass stays silent.
  std::vector<std::string> posted;
};

struct Scenario {
  std::string name;
  std::vector<Step> steps;
};

// Changes only what the view reads as, without a commit, so its effects show up at the next poll.
// The lambda copies its arguments because it runs long after this call has returned.
auto state(std::string url, bool loading, bool back = false, bool forward = false) {
  return [=](HeadlessView& v) { v.set_state(url, loading, back, forward); };
}

// The issuer and dates must stay equal to those in security(), or the expected reports stop
// matching.
platform::PageCertificate certificate(std::string subject) {
  return {.subject = std::move(subject), .issuer = "Test CA", .valid_from = 1.7e9, .valid_to = 1.8e9};
}

// What the poll posts for a committed https page's certificate.
std::string security(std::string subject, bool mixed = false) {
  // Builds the expected text with the product's own report function, so these cases check when a
  // report is posted and with which values, not how it is formatted.
  return "Security 1 " + tabs::security_report({.subject = std::move(subject),
                                                .issuer = "Test CA",
                                                .valid_from = 1.7e9,
                                                .valid_to = 1.8e9,
                                                .mixed_content = mixed});
}

// Leaves the page loading after the commit, so a later state(url, false) is what ends the load.
auto commit_https(std::string url, std::string subject) {
  return [=](HeadlessView& v) {
    v.set_state(url, true, false, false);
    v.commit(url, certificate(subject));
  };
}

// A load's end repeats the history even when it is unchanged, as in the second scenario, where
// "true false" is posted at the start and again at the end. An empty address counts as not known
// yet: it posts no SourceChanged, and a load starting then is announced under the last known
// address. An unknown audio state likewise posts nothing, and the later false is still told as a
// change from true.
TEST_F(ContentTest, ThePollPostsWhatChangedSinceItsLastPass) {
  const std::vector<Scenario> scenarios = {
      {"a load without redirect",
       {{state("http://a.test/", true), {"NavStarting 1 http://a.test/", "SourceChanged 1 http://a.test/"}},
        {state("http://a.test/", true), {}},
        {state("http://a.test/", false), {"HistoryChanged 1 false false", "NavCompleted 1"}},
        {state("http://a.test/", false), {}}}},
      {"a second page, then back",
       {{state("http://a.test/", false), {"SourceChanged 1 http://a.test/"}},
        {state("http://b.test/", true, true),
         {"NavStarting 1 http://b.test/", "SourceChanged 1 http://b.test/", "HistoryChanged 1 true false"}},
        {state("http://b.test/", false, true), {"HistoryChanged 1 true false", "NavCompleted 1"}},
        {state("http://a.test/", true, false, true),
         {"NavStarting 1 http://a.test/", "SourceChanged 1 http://a.test/", "HistoryChanged 1 false true"}}}},
      {"a fragment change",
       {{state("http://a.test/", false), {"SourceChanged 1 http://a.test/"}},
        {state("http://a.test/#part", false), {"SourceChanged 1 http://a.test/#part"}}}},
      {"a refused load",
       {{state("http://127.0.0.1:9/", true),
         {"NavStarting 1 http://127.0.0.1:9/", "SourceChanged 1 http://127.0.0.1:9/"}},
        {state("http://127.0.0.1:9/", false), {"HistoryChanged 1 false false", "NavCompleted 1"}}}},
      {"a load before the view has an address",
       {{state("", true), {"NavStarting 1 "}}, {state("http://a.test/", true), {"SourceChanged 1 http://a.test/"}}}},
      {"a navigation between the engine's processes reads no address for a moment",
       {{state("http://b.test/", false), {"SourceChanged 1 http://b.test/"}},
        {state("", false), {}},
        {state("", true), {"NavStarting 1 http://b.test/"}},
        {state("http://b.test/", false), {"HistoryChanged 1 false false", "NavCompleted 1"}}}},
      {"audio",
       {{[](HeadlessView& v) { v.set_playing(true); }, {"Audio 1 true"}},
        {[](HeadlessView& v) { v.set_playing(std::nullopt); }, {}},
        {[](HeadlessView& v) { v.set_playing(false); }, {"Audio 1 false"}}}},
      {"a secure page: its report comes after the pass's other events",
       {{commit_https("https://s.test/", "s.test"),
         {"NavStarting 1 https://s.test/", "SourceChanged 1 https://s.test/", security("s.test")}},
        {state("https://s.test/", false), {"HistoryChanged 1 false false", "NavCompleted 1"}},
        {[](HeadlessView& v) { v.insecure_content(); }, {security("s.test", true)}},
        {[](HeadlessView& v) { v.insecure_content(); }, {}}}},
      {"a new commit drops a report not yet posted; the first commit started the load",
       {{[](HeadlessView& v) {
           // Both commits fall before one poll. The start names s.test because the first commit
           // posted it, while the poll reads the address later and sees only t.test.
           commit_https("https://s.test/", "s.test")(v);
           commit_https("https://t.test/", "t.test")(v);
         },
         {"NavStarting 1 https://s.test/", "SourceChanged 1 https://t.test/", security("t.test")}},
        {[](HeadlessView& v) {
           // The page is still loading from the step before, so no new start is posted. The plain
           // page replaces u.test before the poll, which drops its report, and insecure content on
           // that page then has no report to change.
           commit_https("https://u.test/", "u.test")(v);
           v.commit("http://plain.test/");
         },
         {"SourceChanged 1 http://plain.test/"}},
        {[](HeadlessView& v) { v.insecure_content(); }, {}}}},
      {"a certificate on a page that is not https is no report",
       {{[](HeadlessView& v) {
           v.set_state("http://a.test/", true, false, false);
           v.commit("http://a.test/", certificate("a.test"));
         },
         {"NavStarting 1 http://a.test/", "SourceChanged 1 http://a.test/"}}}},
      {"a page that loads wholly between two passes",
       {{[](HeadlessView& v) {
           // Loading is already false when the commit comes, so the poll never sees the load
           // running. The commit posts the start and the poll supplies the end, once: the next
           // pass is silent, and a fragment change alone starts no load.
           v.set_state("http://f.test/", false, false, false);
           v.commit("http://f.test/");
         },
         {"NavStarting 1 http://f.test/", "SourceChanged 1 http://f.test/", "HistoryChanged 1 false false",
          "NavCompleted 1"}},
        {state("http://f.test/", false), {}},
        {state("http://f.test/#part", false), {"SourceChanged 1 http://f.test/#part"}}}},
      {"what such a page posts comes after its start, which would otherwise clear it",
       {{[](HeadlessView& v) {
           // The start must be queued by the commit itself. Left to the poll, it would land behind
           // the message posted in between.
           v.set_state("http://f.test/", false, false, false);
           v.commit("http://f.test/");
           v.page_message(R"({"type":"media"})", true);
         },
         {"NavStarting 1 http://f.test/", R"(ContentIpc 1 http://f.test/ {"type":"media"} (helper))",
          "SourceChanged 1 http://f.test/", "HistoryChanged 1 false false", "NavCompleted 1"}}}},
  };
  for (const auto& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    // A new view for each scenario, so no address, history or audio state carries over from the
    // last one.
    ContentView view = make({.view_id = 1});
    for (size_t i = 0; i < scenario.steps.size(); ++i) {
      scenario.steps[i].page(page(view));
      EXPECT_EQ(poll(), scenario.steps[i].posted) << "step " << i;
    }
  }
}

// The ids run 5 then 3, so an order sorted by id would fail. The second pass is empty because the
// first already told both addresses.
TEST_F(ContentTest, ThePollWalksTheViewsInCreationOrder) {
  ContentView a = make({.url = "http://a.test/", .view_id = 5});
  ContentView b = make({.url = "http://b.test/", .view_id = 3});
  EXPECT_THAT(poll(), ElementsAre("SourceChanged 5 http://a.test/", "SourceChanged 3 http://b.test/"));
  EXPECT_THAT(poll(), IsEmpty());
}

}  // namespace
}  // namespace orvel::win::testing
