/*
 * Runs the entry chosen in the page context menu. The index sent by the popup is resolved against
 * the menu kept in app.tick, which is taken out first, so one menu yields at most one action. The
 * view id recorded with that menu is then looked up in the active window to find the view and its
 * tab, and the action's type picks the operation on them. Either may have gone since the menu
 * opened, so the branches that need one check for it.
 */
#include "win/cmd/context_commands.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <variant>

#include "core/context_menu/context_menu.h"
#include "core/log/log.h"
#include "core/omnibox/search_engines.h"
#include "win/app/context_menu_flow.h"
#include "win/app/page_source.h"
#include "win/app/split_view.h"
#include "win/app/tab_lifecycle.h"
#include "win/cmd/run_command.h"
#include "win/content/view_ops.h"
#include "win/downloads/image_saving.h"
#include "win/multiwin/peek_link.h"
#include "win/multiwin/window_queue.h"
#include "win/sys/native.h"

namespace orvel::win {
namespace {

using namespace context_action;
constexpr std::string_view kTarget = "orvel_browser::win::menu";

// What an action works on: the view the menu was asked for in, its tab's
// profile and, as opener of new tabs, the tab itself.
struct ActionScope {
  uint64_t view_id = 0;
  TabView* view = nullptr;
  const tabs::Tab* tab = nullptr;
};

// Ids from kFirstSideViewId up have no tab: view and tab stay null, so page operations do nothing
// and new tabs get neither profile nor opener.
ActionScope scope_of(App& app, uint64_t view_id) {
  ActionScope scope{.view_id = view_id};
  if (view_id >= kFirstSideViewId) return scope;
  // A record with an empty view counts as no view, but the tab is looked up all the same, so a
  // link still opens with its profile.
  if (auto it = app.win.views.find(view_id); it != app.win.views.end() && it->second.view) scope.view = &it->second;
  scope.tab = tabs::tab_by_id(app.win.tabs, view_id);
  return scope;
}

std::optional<std::string> profile_of(const ActionScope& s) {
  return s.tab ? std::optional<std::string>(s.tab->profile) : std::nullopt;
}
std::optional<uint64_t> opener_of(const ActionScope& s) {
  return s.tab ? std::optional<uint64_t>(s.tab->id) : std::nullopt;
}

void copy_text(App& app, const std::string& text) {
  if (!copy_to_clipboard(app.platform, text)) log::warn(kTarget, "không ghi được vào bộ nhớ tạm");
}

void run_action(CommandEnv& env, const ActionScope& s, const ContextActionKind& action) {
  App& app = env.app;
  std::visit(
      [&]<class A>(const A& a) {
        // Chosen at compile time: a plain if would need every action kind to have commandId, url
        // and text.
        if constexpr (std::is_same_v<A, EngineCommand>) {
          if (s.view) s.view->view->run_menu_command(a.commandId);
        } else if constexpr (std::is_same_v<A, OpenTab>) {
          open_tab(app, a.url, profile_of(s), a.incognito, opener_of(s), a.foreground);
        } else if constexpr (std::is_same_v<A, OpenWindow>) {
          queue_window_action(app, {PendingWindowAction::NewWindowWithUrl{a.url, profile_of(s)}});
        } else if constexpr (std::is_same_v<A, CopyText>) {
          copy_text(app, a.text);
        } else if constexpr (std::is_same_v<A, SearchText>) {
          // A search from a private tab stays private; without a tab it opens a normal one.
          const bool incognito = s.tab && s.tab->incognito;
          open_tab(app, omnibox::search_url(app.settings.search_engine, a.text), profile_of(s), incognito, opener_of(s),
                   true);
        } else if constexpr (std::is_same_v<A, GoBack>) {
          if (s.view) go_back(*s.view);
        } else if constexpr (std::is_same_v<A, GoForward>) {
          if (s.view) go_forward(*s.view);
        } else if constexpr (std::is_same_v<A, Reload>) {
          if (s.view) reload_view(*s.view);
        } else if constexpr (std::is_same_v<A, PrintPage>) {
          if (s.view) print_view(*s.view);
        } else if constexpr (std::is_same_v<A, Inspect>) {
          if (s.view) s.view->view->show_inspector();
        } else if constexpr (std::is_same_v<A, ViewSource>) {
          // The source is read from the view's own document: a view gone
          // meanwhile has none to show.
          if (s.view) open_page_source(app, *s.view->view, s.tab);
        } else if constexpr (std::is_same_v<A, HideElements>) {
          // ZapStart is sent without a tab id, so it goes out only while the menu's tab is still
          // the active one.
          if (s.tab && app.win.tabs.active == s.tab->id) {
            run_command(app, env.services, ipc::cmd::ZapStart{}, ipc::IpcSource::shell());
          }
        } else if constexpr (std::is_same_v<A, PeekLink>) {
          if (s.tab) peek_link(app, s.tab->id, a.url);
        } else if constexpr (std::is_same_v<A, SplitLink>) {
          if (s.tab) split_with_link(app, s.tab->id, a.url);
        } else {
          // An action kind without a branch of its own fails to compile here instead of being run
          // as an image save.
          static_assert(std::is_same_v<A, SaveImage>);
          save_image(app, s.view_id, a.url);
        }
      },
      action);
}

}  // namespace

void handle_command(CommandEnv& env, const ipc::cmd::ContextAction& cmd) {
  if (env.source.kind != ipc::IpcSource::Kind::Popup) return;
  run_context_action(env, cmd.index);
}

void run_context_action(CommandEnv& env, uint64_t index) {
  App& app = env.app;
  std::optional<ContextMenuMark> menu = std::move(app.tick.context_menu);
  // Moving from an optional leaves it engaged, so without the reset a second choice would still
  // find a menu.
  app.tick.context_menu.reset();
  if (!menu) {
    log::warn(kTarget, fmt::format("menu chuột phải: chọn mục {} nhưng menu đã đóng", index));
    return;
  }
  env.services.close_popup(app);
  // The order matters: with 5 entries, index 5 stops at the first test and is never used as a
  // subscript, and an empty slot is not dereferenced.
  if (index >= menu->entries.size() || !menu->entries[index] || !menu->entries[index]->enabled) return;
  // Refers into the local menu, so it stays valid whatever the action does to app.tick.
  const ContextMenuEntry& entry = *menu->entries[index];
  log::info(kTarget, fmt::format("menu chuột phải: chọn mục {} ({})", index, context_action_word(entry.action)));
  run_action(env, scope_of(app, menu->view), entry.action);
  // Set even when the branch found nothing to act on, as for a reload whose view is gone.
  if (!std::holds_alternative<EngineCommand>(entry.action)) app.win.state_dirty = true;
}

}  // namespace orvel::win
