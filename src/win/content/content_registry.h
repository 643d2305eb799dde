#pragma once

// The poll's memory of every live content view, in creation order, and
// the transfers their downloads run. Main thread only; the App owns it and
// the views' registrations and hooks point at it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/downloads/page_download_gate.h"
#include "core/tabs/security_report.h"
#include "platform/platform.h"
#include "win/content/content_shared.h"
#include "win/content/content_view.h"
#include "win/downloads/web_downloads.h"
#include "win/mod/app_event.h"

namespace orvel::win {

class IconFetches;

// A plain-http load the view was sent to in its secure form, until a
// document commits or the secure load fails.
struct HttpsUpgradeInFlight {
  std::string secure;
  std::string plain;
};

struct PolledView {
  AppProxy proxy;
  platform::WebView* view = nullptr;
  std::shared_ptr<ViewState> state;
  uint64_t view_id = 0;
  std::string last_url{};
  uint64_t applied_rules = 0;
  // `loading` is the load the events announced: the poll's reading, or a
  // commit the poll had not seen start.
  bool loading = false, can_back = false, can_forward = false, audible = false;
  // The committed https page's certificate, and its report while the poll
  // has not posted it yet (after the entry's other events of that pass).
  std::optional<tabs::TlsReport> page_security{};
  bool security_due = false;
  // The failure of the last main-frame load, from the moment the engine
  // reports it; whether the page shown is the browser's page for it (until
  // a document of its own commits); and a certificate problem, posted again
  // once the load has ended, after the events of its start.
  std::optional<net::NetError> failure{};
  bool showing_failure = false;
  std::optional<uint32_t> cert_problem{};
  // Where the page was last sent, until it gets there: the list it wants
  // holds over the poll's reading of the page still shown, which would
  // otherwise hand the old site's list back while the new page loads.
  std::optional<std::string> decided_url{};
  platform::Instant decided_at{};
  // HTTPS-only: the upgrade under way and how many came in a row without
  // a document, and the plain address whose secure load failed, posted
  // once the load has ended (after the events of its start).
  std::optional<HttpsUpgradeInFlight> upgrade{};
  uint32_t upgrades_in_row = 0;
  std::optional<std::string> https_blocked{};
};

struct ContentRegistry {
  std::vector<std::shared_ptr<PolledView>> views;
  // The regular pass runs only while something moves (see keep_polling):
  // whether one is due, and until when it goes on with nothing loading.
  bool poll_armed = false;
  platform::Instant poll_until{};
  // Set when a view's blocking counters went up; the tick takes and clears
  // it together with the upgrades counted since its last pass.
  bool counters_changed = false;
  uint64_t https_upgrades = 0;
  ContentShared shared;
  // The engine's transfers for every view's downloads.
  WebDownloads downloads;
  // Which downloads the pages may start by themselves, for the run.
  downloads::PageDownloadGate download_gate;
  // Where a loaded page's declared icon goes to be fetched; empty (in tests
  // that build views alone) or gone (at shutdown): nowhere.
  std::weak_ptr<IconFetches> icons;

  // Drops every entry of this view.
  void forget(const platform::WebView* view);
  std::shared_ptr<PolledView> find(const platform::WebView* view) const;
};

// One pass over every content view: posts what changed since the last.
void poll_content_views(ContentRegistry& registry, platform::Instant now);

// The same for one view, when the engine says its load moved on: the
// regular pass then finds only what no signal told.
void poll_content_view(ContentRegistry& registry, PolledView& entry, platform::Instant now);

// Has the regular pass run: now, for a while, and after that for as long as
// a view loads, a decided navigation has not arrived or the start's hold
// lasts. What changes in a view is reported by the engine's signals, which
// call this again; an idle browser's loop is not woken for the pass.
void keep_polling(platform::Platform& platform, const std::shared_ptr<ContentRegistry>& registry);

}  // namespace orvel::win
