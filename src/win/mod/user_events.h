#pragma once

// The handlers of the application events that carry worker results,
// downloads, window and system events; the tab events have theirs in
// tab_events.h. Main thread only.

#include <optional>
#include <string_view>

#include "core/ipc/cmd.h"
#include "win/mod/handle_user_event.h"

namespace orvel::win {

struct EventEnv {
  App& app;
  CommandServices& commands;
  EventServices& services;
};

// --- worker results
void handle(EventEnv& env, AppEvent::News event);
void handle(EventEnv& env, AppEvent::IconsFetched event);
void handle(EventEnv& env, AppEvent::ExtListed event);
void handle(EventEnv& env, AppEvent::ExtAdded event);
void handle(EventEnv& env, AppEvent::ExtPackage event);
void handle(EventEnv& env, AppEvent::Update event);
void handle(EventEnv& env, AppEvent::FilterEngine event);
void handle(EventEnv& env, AppEvent::FilterStatus event);
void handle(EventEnv& env, AppEvent::ImportFinished event);
void handle(EventEnv& env, AppEvent::ExtUnpacked event);
void handle(EventEnv& env, AppEvent::ContentRules event);

// --- downloads and saving
void handle(EventEnv& env, AppEvent::DownloadStarted event);
void handle(EventEnv& env, AppEvent::DownloadProgress event);
void handle(EventEnv& env, AppEvent::DownloadAsk event);
void handle(EventEnv& env, AppEvent::DownloadState event);
void handle(EventEnv& env, AppEvent::DownloadsHeld event);
void handle(EventEnv& env, AppEvent::ImageSaved event);
void handle(EventEnv& env, AppEvent::MediaSaving event);

// --- pages asking for windows
void handle(EventEnv& env, AppEvent::NewWindow event);

// --- windows, tabs and the system
void handle(EventEnv& env, AppEvent::LinkCard event);
void handle(EventEnv& env, AppEvent::SignInWindow event);
void handle(EventEnv& env, AppEvent::SignInClosed event);
void handle(EventEnv& env, AppEvent::CloseRequested event);
void handle(EventEnv& env, AppEvent::Crashed event);
void handle(EventEnv& env, AppEvent::ContentFocused event);
void handle(EventEnv& env, AppEvent::Shortcut event);
void handle(EventEnv& env, AppEvent::ExternalOpen event);
void handle(EventEnv& env, AppEvent::MenuCommand event);
void handle(EventEnv& env, AppEvent::Memory event);
void handle(EventEnv& env, AppEvent::Unresponsive event);
void handle(EventEnv& env, AppEvent::ContextMenu event);
void handle(EventEnv& env, AppEvent::ContextMenuProbed event);
void handle(EventEnv& env, AppEvent::Responsive event);
void handle(EventEnv& env, AppEvent::WatchdogActed event);

// The command a menu item of the zoom family stands for; none for the
// other items.
std::optional<ipc::Cmd> menu_zoom_command(std::string_view id);

}  // namespace orvel::win
