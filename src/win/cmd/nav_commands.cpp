/*
 * Turns text into an address and picks the tab that loads it, or runs a step such as back or
 * reload on the active view. Typed input, requested addresses and the home page share one
 * resolver, and an empty result from it ends the command.
 */
#include "win/cmd/nav_commands.h"

#include "core/omnibox/resolve_input.h"
#include "win/app/page_post.h"
#include "win/app/tab_lifecycle.h"
#include "win/content/view_ops.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

// Reads the search engine at each call, so a changed setting holds from the next command on.
std::optional<std::string> resolve(const App& app, std::string_view text) {
  return omnibox::resolve_input(text, app.settings.search_engine);
}

// Without an active content view the step is dropped.
template <class Op>
void on_active_view(App& app, Op op) {
  if (TabView* view = active_content_view(app)) op(*view);
}

}  // namespace

void handle_command(CommandEnv& env, const ipc::cmd::Navigate& cmd) {
  // Closes the popup even when the text is then refused.
  env.services.close_popup(env.app);
  if (auto url = resolve(env.app, cmd.input)) navigate_tab(env.app, *url);
}

void handle_command(CommandEnv& env, const ipc::cmd::OpenUrl& cmd) {
  App& app = env.app;
  auto url = resolve(app, cmd.url);
  if (!url) return;
  const bool from_page = env.source.kind == ipc::IpcSource::Kind::Page;
  if (cmd.newTab.value_or(false)) {
    // Only a page has a tab to name as the opener; a new tab asked for from elsewhere gets none.
    const auto opener = from_page ? std::optional(env.source.tab) : std::nullopt;
    open_tab(app, std::move(url), cmd.profile, false, opener, true);
  } else if (!from_page) {
    navigate_tab(app, *url);
  } else if (TabView* view = find_tab(app, env.source.tab)) {
    // The internal page that asked is replaced, wherever its tab is.
    load_view_url(*view, *url);
  }
}

void handle_command(CommandEnv& env, const ipc::cmd::Back&) {
  on_active_view(env.app, go_back);
}

void handle_command(CommandEnv& env, const ipc::cmd::Forward&) {
  on_active_view(env.app, go_forward);
}

void handle_command(CommandEnv& env, const ipc::cmd::Reload&) {
  on_active_view(env.app, reload_view);
}

void handle_command(CommandEnv& env, const ipc::cmd::Stop&) {
  on_active_view(env.app, stop_view);
}

void handle_command(CommandEnv& env, const ipc::cmd::Home&) {
  // The setting is resolved like typed text, so a homepage the resolver refuses leaves the tab as
  // it is.
  if (auto url = resolve(env.app, env.app.settings.homepage)) navigate_tab(env.app, *url);
}

}  // namespace orvel::win
