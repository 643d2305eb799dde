/*
 * Answers typing in the address bar and toggles the bookmark of the active page. Typed text goes
 * to the suggestion service; its in-place completion, or else the trimmed text, is tried as a host
 * for an early name lookup, and then the rows are posted to the shell. The star works on the
 * bookmark store of the active tab's own profile, which is saved right after the change.
 */
#include "win/cmd/omnibox_commands.h"

#include <string>

#include "core/bookmarks/bookmark_edit.h"
#include "core/helpers/helpers.h"
#include "core/log/log.h"
#include "core/omnibox/resolve_input.h"
#include "core/tabs/store.h"
#include "core/text/utf8.h"
#include "core/url/url.h"
#include "win/app/page_post.h"
#include "win/cmd/omnibox_suggestions.h"

namespace orvel::win {
namespace {

// The host the address bar would open for `candidate`, when that looks
// like a domain name (a dot, no blank) and leads to a web address.
std::optional<std::string> host_to_warm(std::string_view candidate, std::string_view engine) {
  // `example.com` goes on from here; `weather` has no dot and `what is 3.5` has blanks, so neither
  // starts a lookup.
  if (candidate.find('.') == std::string_view::npos || text::contains_unicode_space(candidate)) return std::nullopt;
  const std::optional<std::string> address = omnibox::resolve_input(candidate, engine);
  if (!address) return std::nullopt;
  const auto parsed = url::parse(*address);
  if (!parsed || (parsed->scheme_type() != url::Scheme::Http && parsed->scheme_type() != url::Scheme::Https))
    return std::nullopt;
  return url_host(*address);
}

}  // namespace

void handle_command(CommandEnv& env, const ipc::cmd::OmniboxInput& cmd) {
  App& app = env.app;
  OmniboxSuggestions found = env.services.omnibox_suggestions(app, cmd.text);
  // Decoded command text is valid UTF-8 (the message was JSON).
  const std::string_view candidate =
      found.inline_text ? std::string_view(*found.inline_text) : text::trim_unicode_space(cmd.text);
  // Must run before `found` is moved into the message, because `candidate` may be a view into its
  // completion.
  if (const auto host = host_to_warm(candidate, app.settings.search_engine)) env.services.warm_up_host(app, *host);
  post_to_shell(app, suggestions_message(cmd.text, std::move(found)));
}

void handle_command(CommandEnv& env, const ipc::cmd::ToggleBookmark&) {
  App& app = env.app;
  if (!app.win.tabs.active) return;
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, *app.win.tabs.active);
  // The prefix `http` covers `https` addresses as well.
  if (!tab || !(tab->url.starts_with("http") || tab->url.starts_with("file:"))) return;
  bookmarks::Bookmarks* store = env.services.profile_bookmarks(app, tab->profile);
  if (!store) return;
  // A page without a title is bookmarked under its address.
  bookmarks::toggle_bookmark(*store, tab->title.empty() ? tab->url : tab->title, tab->url,
                             static_cast<uint64_t>(log::epoch_ms_now()));
  env.services.save_bookmarks(app, tab->profile);
  app.win.state_dirty = true;
}

}  // namespace orvel::win
