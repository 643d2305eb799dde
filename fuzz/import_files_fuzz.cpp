// Reads arbitrary bytes as the files another browser leaves for the import
// to find: a Chromium-family `Local State` and `Bookmarks`, and Firefox's
// `profiles.ini`. Never out of bounds; every bookmark read is a folder or
// an address the import takes; every Chromium-family profile found lies
// inside its browser's folder; the list of sources always becomes the
// page's JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>
#include "core/import/chromium_bookmarks.h"
#include "core/import/import_result.h"
#include "core/import/import_sources.h"

namespace {

namespace fs = std::filesystem;

void check(bool condition) {
  if (!condition) std::abort();
}

// A scratch home made once and removed at exit.
struct Scratch {
  fs::path root;
  fs::path config;
  fs::path browser;
  fs::path firefox;

  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "orvel-import-fuzz-XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr);
    root = pattern;
    config = root / "config";
    browser = config / "chromium";
    firefox = root / "firefox";
    fs::create_directories(browser / "Default");
    fs::create_directories(firefox / "p");
    write(browser / "Default" / "History", "");
    write(firefox / "p" / "places.sqlite", "");
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  static void write(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

Scratch& scratch() {
  static Scratch made;
  return made;
}

// Checks every node below `nodes` and counts them.
size_t check_tree(const std::vector<orvel::bookmarks::Bookmark>& nodes) {
  size_t count = 0;
  for (const orvel::bookmarks::Bookmark& node : nodes) {
    ++count;
    if (node.url) {
      check(node.children.empty());
      check(orvel::imports::importable_url(*node.url));
    } else {
      count += check_tree(node.children);
    }
  }
  return count;
}

// Small enough that an input can reach it.
constexpr size_t kFuzzNodeBudget = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Scratch& s = scratch();
  Scratch::write(s.browser / "Local State", input);
  Scratch::write(s.browser / "Default" / "Bookmarks", input);
  Scratch::write(s.firefox / "profiles.ini", input);

  orvel::imports::NodeBudget budget(kFuzzNodeBudget);
  const orvel::imports::ChromiumBookmarks marks =
      orvel::imports::read_chromium_bookmarks(s.browser / "Default", 1, budget);
  check(marks.roots.has_value() || !marks.failures.empty());
  // The top-level folders the run files its nodes under are not counted.
  if (marks.roots) {
    size_t taken = 0;
    for (const orvel::bookmarks::Bookmark& root : *marks.roots) taken += check_tree(root.children);
    check(taken <= kFuzzNodeBudget);
  }

  const std::vector<orvel::imports::ImportSource> sources =
      orvel::imports::scan_import_sources({.chromium_base = s.config, .firefox_dirs = {s.firefox}});
  for (const orvel::imports::ImportSource& source : sources) {
    check(!source.profiles.empty());
    if (source.engine != orvel::imports::ImportEngine::Chromium) continue;
    for (const orvel::imports::ImportProfile& profile : source.profiles) check(profile.path.parent_path() == s.browser);
  }
  (void)orvel::imports::import_sources_json(sources).dump();
  return 0;
}
