/*
 * Moves the window to another profile or to the private tabs, either by opening a tab there or by
 * switching the space shown.
 */
#include "win/cmd/page_switch_commands.h"

#include "core/omnibox/internal_pages.h"
#include "core/profiles/profiles.h"
#include "core/tabs/store.h"
#include "win/app/space_view.h"
#include "win/app/tab_lifecycle.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::SwitchProfile& cmd) {
  App& app = env.app;
  if (profiles::find_profile(app.profiles, cmd.profile) == nullptr) return;
  // Opened before the asking page is closed, so the window has another tab when that one goes.
  open_tab(app, std::nullopt, cmd.profile, false, std::nullopt, true);
  if (env.source.kind != ipc::IpcSource::Kind::Page) return;
  // Looked up only now, since opening a tab may move the entries of the tab list.
  const tabs::Tab* sender = tabs::tab_by_id(app.win.tabs, env.source.tab);
  if (sender != nullptr && omnibox::internal_page_name(sender->url) == "newtab") close_tab(app, sender->id);
}

void handle_command(CommandEnv& env, const ipc::cmd::SwitchSpace& cmd) {
  // The private flag wins over a profile named in the same command.
  if (cmd.incognito.value_or(false)) {
    switch_space_view(env.app, std::nullopt);
  } else {
    switch_space_view(env.app, cmd.profile.value_or(""));
  }
}

}  // namespace orvel::win
