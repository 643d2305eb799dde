#pragma once

// The download hooks every content view carries: the start names the file
// and takes an id, the end settles the transfer's entry; both report to
// the main loop by application event and change nothing in the browser's
// state themselves.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "win/mod/app_event.h"

namespace orvel::win {

struct ContentRegistry;

// What a view's hooks hold, fixed when the view is built: the registry,
// whose copies of the download folder and ask-for-a-path settings are
// read live; the view's id.
struct DownloadHookContext {
  AppProxy proxy;
  platform::Platform* platform = nullptr;
  std::weak_ptr<ContentRegistry> registry;
  uint64_t view_id = 0;
};

void add_download_hooks(platform::ViewHooks& hooks, const DownloadHookContext& context);

// A transfer of `url` begins, `suggested` being the engine's name for it:
// its file is reserved in the download folder under a safe, free name (or
// where the save panel says, when the setting asks for a path), it gets an
// id and an entry, and DownloadStarted is posted. None refuses it: the
// panel was cancelled, or no file could be made.
std::optional<platform::DownloadTarget> start_web_download(const DownloadHookContext& context, const std::string& url,
                                                           const std::string& suggested);

// The engine's end of transfer `id`: the entry of that id still running
// takes its state; a success posts DownloadProgress with the file's size,
// then every end posts DownloadState.
void end_web_download(const DownloadHookContext& context, uint64_t id, platform::DownloadEnd end);

}  // namespace orvel::win
