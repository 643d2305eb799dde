/*
 * Checks the two tools that are started by running a script in the page, the reader and the
 * zapper. The tests run ToggleReader or ZapStart and then read the journal the fake desktop keeps
 * for each tab's view and for the window, where the script text, focus changes and window moves
 * appear in order. The helpers shorten that journal to comparable steps or pull the reader's
 * preferences back out of the script. Since journals keep growing, each round clears them before
 * its command.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "core/omnibox/internal_pages.h"
#include "win/cmd/reader_commands.h"

namespace orvel::win::testing {
namespace {

// The launch lines that follow the tool's script. The leading line break and semicolon end
// whatever the script finished with, even a line comment, and the && skips the call when the
// object is not there. The reader's line stops at the bracket because its preferences come next;
// the zapper's takes no arguments and is complete.
constexpr std::string_view kReaderCall = "\n;window.__orvelReader && window.__orvelReader.toggle(";
constexpr std::string_view kZapperCall = "\n;window.__orvelZapper && window.__orvelZapper.start();";

class ReaderCommands : public CommandWindow {
 protected:
  std::vector<std::string> page_ops(uint64_t id) const { return ops("view tab-" + std::to_string(id)); }

  // The page's operations with each evaluation cut down to its world and
  // whether it ends in `call`: "evaluate_helper <call>" or "evaluate_helper ?".
  std::vector<std::string> page_steps(uint64_t id, std::string_view call) const {
    std::vector<std::string> out;
    for (const std::string& op : page_ops(id)) {
      // An operation is its name, a space and its argument; for an evaluation the argument is the
      // whole script, so only the name is kept.
      const auto space = op.find(' ');
      if (op.starts_with("evaluate"))
        out.push_back(op.substr(0, space) + (op.find(call) != std::string::npos ? " <call>" : " ?"));
      else
        out.push_back(op);
    }
    return out;
  }

  // The preferences object the reader's launch line hands the page.
  json::Value launched_prefs(uint64_t id) const {
    // Returns the first launch found, so the journal must be cleared before each run or an older
    // launch would be read. Within one script the last match counts, so the same text further up
    // is passed over.
    for (const std::string& op : page_ops(id))
      if (const auto at = op.rfind(kReaderCall); at != std::string::npos) {
        const std::string rest = op.substr(at + kReaderCall.size());
        // What follows the bracket looks like {"size":24}); and dropping the last two characters
        // leaves plain JSON to parse.
        return json::Value::parse(rest.substr(0, rest.size() - 2));  // without ");"
      }
    // Becomes a JSON null, which equals none of the expected objects, so a reader that was not
    // launched fails the comparison.
    return nullptr;
  }
};

TEST_F(ReaderCommands, OnlyPagesOnHttpAddressesGetTheTools) {
  struct Case {
    std::string name;
    std::optional<std::string> url;  // none: no tab
    bool injected;
  };
  const Case cases[] = {
      {"https page", "https://a.example/article", true},
      {"http page", "http://a.example/", true},
      {"internal page", omnibox::internal_page_url("history"), true},
      {"file page", "file:///tmp/a.html", false},
      {"blank tab", "", false},
      {"no tab", std::nullopt, false},
  };
  for (const Case& c : cases) {
    // Tabs and views are emptied for each case, so that "no tab" really has none and an id of 0
    // can stand for it.
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
    const uint64_t id = c.url ? open(*c.url) : 0;
    for (const bool reader : {true, false}) {
      services.calls.clear();
      desktop.clear_journal();
      if (reader)
        run(ipc::cmd::ToggleReader{});
      else
        run(ipc::cmd::ZapStart{});
      // The order is part of the check: the reader runs its script and then focuses the page, the
      // zapper focuses first.
      const std::vector<std::string> expected = !c.injected ? std::vector<std::string>{}
                                                : reader ? std::vector<std::string>{"evaluate_helper <call>", "focus"}
                                                         : std::vector<std::string>{"focus", "evaluate_helper <call>"};
      EXPECT_EQ(id ? page_steps(id, reader ? kReaderCall : kZapperCall) : std::vector<std::string>{}, expected)
          << c.name << " reader " << reader;
      // A page that gets no tool also keeps its popup: the command gives up before close_popup.
      EXPECT_EQ(services.calls, c.injected ? std::vector<std::string>{"close_popup"} : std::vector<std::string>{})
          << c.name << " reader " << reader;
    }
  }
}

TEST_F(ReaderCommands, TheReaderOpensWithTheSettingsTheToolbarAndTheAppearance) {
  struct Case {
    std::string name;
    Theme theme;
    bool system_dark;
    bool floating;
    json::Value prefs;
  };
  app.settings.reader_size = 24;
  app.settings.reader_theme = "sepia";
  app.settings.reader_font = "sans";
  app.settings.tab_layout = TabLayout::Horizontal;
  // A floating toolbar covers the top of the page, so the reader is told how much to leave free:
  // 40 times the scale of 2 gives the 80 expected below. With a docked toolbar it is 0, whatever
  // these two values are.
  app.win.insets.top = 40;
  app.win.scale = 2;
  // The system's setting is opposed to the theme in the first two rows, which shows that a fixed
  // theme wins; only Theme::System follows the system.
  const Case cases[] = {
      {"light",
       Theme::Light,
       true,
       false,
       {{"size", 24}, {"theme", "sepia"}, {"font", "sans"}, {"inset", 0}, {"dark", false}}},
      {"dark",
       Theme::Dark,
       false,
       false,
       {{"size", 24}, {"theme", "sepia"}, {"font", "sans"}, {"inset", 0}, {"dark", true}}},
      {"system, dark",
       Theme::System,
       true,
       false,
       {{"size", 24}, {"theme", "sepia"}, {"font", "sans"}, {"inset", 0}, {"dark", true}}},
      {"floating toolbar",
       Theme::System,
       false,
       true,
       {{"size", 24}, {"theme", "sepia"}, {"font", "sans"}, {"inset", 80}, {"dark", false}}},
  };
  const uint64_t id = open("https://a.example/");
  for (const Case& c : cases) {
    app.settings.theme = c.theme;
    desktop.set_system_dark(c.system_dark);
    app.win.float_chrome = c.floating;
    desktop.clear_journal();
    run(ipc::cmd::ToggleReader{});
    EXPECT_EQ(launched_prefs(id), c.prefs) << c.name;
  }
}

TEST_F(ReaderCommands, AFloatingChromeBringsThePagesWindowForwardFirst) {
  const uint64_t id = open("https://a.example/");
  const std::string window = "window " + std::to_string(app.win.window->id());
  struct Case {
    std::string name;
    bool floating, minimized;
    bool forward;
  };
  // A minimised window is not brought forward, yet the tool is still started in its page.
  const Case cases[] = {
      {"docked chrome", false, false, false},
      {"floating chrome", true, false, true},
      {"floating chrome, minimised", true, true, false},
  };
  for (const Case& c : cases) {
    app.win.float_chrome = c.floating;
    // Shown and given its minimised state anew each round, so that nothing carries over from the
    // round before.
    app.win.window->show(true);
    app.win.window->set(platform::Window::Minimized, c.minimized);
    desktop.clear_journal();
    run(ipc::cmd::ZapStart{});
    const auto front = ops(window);
    EXPECT_EQ(std::count(front.begin(), front.end(), "bring_to_front"), c.forward ? 1 : 0) << c.name;
    EXPECT_FALSE(page_ops(id).empty()) << c.name;
  }
}

}  // namespace
}  // namespace orvel::win::testing
