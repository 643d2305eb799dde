#pragma once

// A browser window of the headless double whose profiles hold extensions:
// list files written as a user's data directory holds them, manifest
// folders to install from, and the messages the pages get.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/extensions/extension.h"
#include "core/json/json.h"
#include "win/extensions/extension_unpack.h"
#include "win/extensions/store_worker.h"
#include "win/mod/browser_worker_services.h"
#include "win/mod/user_event_fixture.h"

namespace orvel::win::testing {

namespace fs = std::filesystem;

inline void write_file(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

inline std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A record as the package reader leaves it, switched on.
inline extensions::Extension record(std::string dir, std::string name, std::string id = "") {
  extensions::Extension e;
  e.id = std::move(id);
  e.dir = std::move(dir);
  e.name = std::move(name);
  e.version = "1.0";
  e.manifest_version = 3;
  e.enabled = true;
  return e;
}

inline const std::string kIdA(32, 'a');
inline const std::string kIdB(32, 'b');

class ExtensionWindow : public UserEventWindow {
 protected:
  // The browser's own handling of worker results, the rest recorded.
  BrowserWorkerServices workers;
  EventServices real{workers, fake, fake};
  void deliver(AppEvent event) { handle_user_event(app, services, real, std::move(event)); }

  // The store downloads asked for; none runs.
  std::vector<extensions::StoreDownloadJob> jobs;
  bool downloads_start = true;

  ExtensionWindow() {
    app.start_store_download = [this](extensions::StoreDownloadJob job) {
      jobs.push_back(std::move(job));
      return downloads_start;
    };
    // Packages unpack at once on the test's thread, their outcome handed
    // straight back as the worker would post it.
    app.start_extension_unpack = [this](ExtensionUnpack job) {
      deliver(AppEvent{unpack_package(job)});
      return true;
    };
  }

  fs::path profile_folder(const std::string& profile = "default") const { return dir.path() / "Profiles" / profile; }

  // The list file, unsealed, and a manifest in each record's folder.
  void seed(const std::vector<extensions::Extension>& list, const std::string& profile = "default") {
    write_file(profile_folder(profile) / "extensions.json", json::to_text(list, json::Layout::Pretty));
    for (const auto& e : list) write_file(profile_folder(profile) / "Extensions" / e.dir / "manifest.json", "{}");
  }

  // An unpacked extension to install from, in a folder of its own.
  fs::path manifest_folder(const std::string& name, const std::string& manifest) {
    const fs::path folder = dir.path() / "sources" / name;
    write_file(folder / "manifest.json", manifest);
    write_file(folder / "popup.html", "<!doctype html><p>popup</p>");
    return folder;
  }

  // The evaluations a view received, in journal order.
  std::vector<std::string> evaluations(const std::string& view) const {
    std::vector<std::string> out;
    for (const std::string& op : ops("view " + view))
      if (op.starts_with("evaluate")) out.push_back(op);
    return out;
  }

  // Every evaluation that mentions `text`, over all views, as
  // "<view>: <text found>": the order of messages across pages.
  std::vector<std::string> sent(const std::vector<std::string>& texts) const {
    std::vector<std::string> out;
    for (const auto& e : desktop.journal()) {
      if (!e.op.starts_with("evaluate")) continue;
      for (const std::string& text : texts)
        if (e.args.find(text) != std::string::npos) out.push_back(e.target + ": " + text);
    }
    return out;
  }

  size_t evaluations_of(const std::string& view, const std::string& text) const {
    const auto all = evaluations(view);
    return std::count_if(all.begin(), all.end(),
                         [&](const std::string& op) { return op.find(text) != std::string::npos; });
  }

  std::string tab_view(uint64_t tab) const { return "tab-" + std::to_string(tab); }
};

}  // namespace orvel::win::testing
