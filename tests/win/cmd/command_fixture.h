/*
 * Lets a test hand one command to handle_command and then check the window state in app, the
 * journal of the headless desktop and the text lines collected in place of real service calls.
 * CommandWindow builds a new CommandEnv for each run from the fixture's own app and services, so
 * state carries over between the runs of one test. The lines pile up in calling order and nothing
 * here empties them: a test that cares only about later ones clears the vector itself.
 */
#pragma once

// Running window commands in the active window of the headless double, with
// the operations of later parts recorded instead of carried out.

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "win/app/tab_fixture.h"
#include "win/cmd/window_commands.h"

namespace orvel::win::testing {

// Writes down every call, as "name args".
class RecordingServices final : public CommandServices {
 public:
  std::vector<std::string> calls;

  void relayout(App&) override { calls.push_back("relayout"); }
  void toggle_fullscreen(App&) override { calls.push_back("toggle_fullscreen"); }
  void close_popup(App&) override { calls.push_back("close_popup"); }
  void open_overview(App&) override { calls.push_back("open_overview"); }
  // A missing tab is written as a word, so it can't be mistaken for an id: tab 7 gives
  // "close_overview 7", nullopt gives "close_overview none".
  void close_overview(App&, std::optional<uint64_t> activate) override {
    calls.push_back(fmt::format("close_overview {}", activate ? std::to_string(*activate) : "none"));
  }
  void start_split(App&, uint64_t tab) override { calls.push_back(fmt::format("start_split {}", tab)); }
  void swap_split_panes(App&) override { calls.push_back("swap_split_panes"); }
  void offer_split_on_drag(App&, uint64_t tab, const std::optional<std::string>& side) override {
    calls.push_back(fmt::format("offer_split_on_drag {} {}", tab, side.value_or("none")));
  }
  void start_split_by_drag(App&, uint64_t tab) override { calls.push_back(fmt::format("start_split_by_drag {}", tab)); }
  void split_with_new_tab(App&) override { calls.push_back("split_with_new_tab"); }
  void end_split(App&) override { calls.push_back("end_split"); }
  // NaN has its own branch because fmt would print a negative one as "-nan"; the recorded text
  // must not depend on the sign bit. Other positions are rounded to one decimal: 412.26 with done
  // false reads "drag_split_divider false 412.3".
  void drag_split_divider(App&, bool done, double x) override {
    calls.push_back(fmt::format("drag_split_divider {} {}", done, std::isnan(x) ? "nan" : fmt::format("{:.1f}", x)));
  }
  void merge_window_into(App&) override { calls.push_back("merge_window_into"); }
  void drag_tab_out(App&, uint64_t tab, bool at_cursor) override {
    calls.push_back(fmt::format("drag_tab_out {} {}", tab, at_cursor));
  }

  void capture_page(App&, uint64_t tab) override { calls.push_back(fmt::format("capture_page {}", tab)); }
  void load_tab_thumbnail(App&, uint64_t tab) override { calls.push_back(fmt::format("load_tab_thumbnail {}", tab)); }
  // The cast to milliseconds cuts off rather than rounds, so 1500 microseconds is recorded as
  // "1ms" and anything shorter than a millisecond as "0ms".
  void request_measurement(App&, std::chrono::nanoseconds max_age) override {
    calls.push_back(fmt::format("request_measurement {}ms",
                                std::chrono::duration_cast<std::chrono::milliseconds>(max_age).count()));
  }

  // What the address bar answers, whatever the text.
  OmniboxSuggestions suggestions;
  // Hands out a copy, so a test fills in suggestions before it runs the command; later changes
  // don't reach an answer already given.
  OmniboxSuggestions omnibox_suggestions(App&, std::string_view text) override {
    calls.push_back(fmt::format("omnibox_suggestions {}", text));
    return suggestions;
  }
  void warm_up_host(App&, std::string_view host) override { calls.push_back(fmt::format("warm_up_host {}", host)); }
  // One call makes one line, with the hosts in the order given; an empty list leaves the bare
  // name.
  void fetch_site_icons(App&, const std::vector<std::string>& hosts) override {
    std::string call = "fetch_site_icons";
    for (const std::string& host : hosts) call += " " + host;
    calls.push_back(call);
  }

  // Each profile's store, made empty on first use.
  std::map<std::string, bookmarks::Bookmarks, std::less<>> bookmark_stores;
  // Never null, because operator[] adds what it doesn't find. Map nodes stay where they are, so a
  // pointer from here survives the adding of other profiles. The lookup itself leaves no line in
  // calls.
  bookmarks::Bookmarks* profile_bookmarks(App&, std::string_view profile) override {
    return &bookmark_stores[std::string(profile)];
  }
  void save_bookmarks(App&, std::string_view profile) override {
    calls.push_back(fmt::format("save_bookmarks {}", profile));
  }

  void media_command(App&, std::string_view action, uint64_t tab, std::optional<double> value,
                     const ipc::IpcSource& source) override {
    calls.push_back(fmt::format("media_command {} {} {} {}", action, tab, value ? fmt::format("{}", *value) : "none",
                                ipc::to_string(source)));
  }
  void mini_player_command(App&, std::string_view action) override {
    calls.push_back(fmt::format("mini_player_command {}", action));
  }

  void side_header_ready(App&) override { calls.push_back("side_header_ready"); }
  void push_side_state(App&) override { calls.push_back("push_side_state"); }
  // The parameter app is the optional string; the window's App is the unnamed one before it.
  void run_side_panel_action(App&, std::string_view action, const std::optional<std::string>& app) override {
    calls.push_back(fmt::format("run_side_panel_action {} {}", action, app.value_or("none")));
  }
  void set_side_panel_width(App&, double width, bool done) override {
    calls.push_back(fmt::format("set_side_panel_width {:.1f} {}", width, done));
  }
  void prune_side_views(App&) override { calls.push_back("prune_side_views"); }
  void push_settings(App&) override { calls.push_back("push_settings"); }
};

class CommandWindow : public TabWindow {
 protected:
  RecordingServices services;

  // The overload of handle_command is picked at compile time from the type of Cmd. A command that
  // depends on its sender needs an explicit source, since the default is the chrome page.
  template <class Cmd>
  void run(const Cmd& cmd, ipc::IpcSource source = ipc::IpcSource::shell()) {
    CommandEnv env{app, services, source};
    handle_command(env, cmd);
  }

  // A tab opened the way the user opens one: with its view, made active.
  uint64_t open(const std::string& url, std::optional<std::string> profile = std::nullopt, bool incognito = false) {
    return open_tab(app, url, std::move(profile), incognito, std::nullopt, true);
  }

  // Keeps the order of the window's own list, so comparing the result checks positions as well as
  // membership.
  std::vector<uint64_t> tab_ids() const {
    std::vector<uint64_t> ids;
    for (const auto& t : app.win.tabs.tabs) ids.push_back(t.id);
    return ids;
  }

  // Call it only while the desktop still knows the window, as the lookup is dereferenced without a
  // check.
  platform::HeadlessWindow& native() const { return *desktop.window(app.win.window->id()); }

  // Call it between the setup and the command under test, so that a flag found set afterwards
  // comes from that command.
  void clear_flags() {
    app.win.state_dirty = false;
    app.session_dirty = false;
  }
};

}  // namespace orvel::win::testing
