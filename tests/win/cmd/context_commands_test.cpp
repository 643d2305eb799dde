/*
 * Drives the right-click menu from the reported click to the effect of the chosen entry. Showing a
 * request fills app.win.popup with the items and app.tick.context_menu with the view and window
 * they belong to; closing the menu must empty both. A choice is sent as an index into those items,
 * separators and disabled entries counted, while a page can send a dismissal instead. Effects are
 * read from the desktop journal, the log lines, the tab list and the queue of pending actions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/context_menu/context_menu.h"
#include "win/app/context_menu_flow.h"
#include "win/app/popup_state.h"
#include "win/cmd/command_fixture.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::Not;

// The popup layer closes for real, as it does in the browser.
class MenuServices final : public CommandServices {
 public:
  // Only three services are overridden; the others keep the base class's behaviour.
  void relayout(App&) override {}
  void toggle_fullscreen(App&) override {}
  // The qualifier is needed: inside this class the plain name finds this method first, which would
  // then call itself without end.
  void close_popup(App& app) override { win::close_popup(app); }
};

class ContextMenuFlow : public CommandWindow {
 protected:
  MenuServices menu_services;
  uint64_t tab = 0;

  void SetUp() override {
    add_popup_layer();
    tab = open("https://example.com/");
    // All three flags are false; the tests below count on entry 0, "Quay lại", being disabled in
    // this state.
    view_of(tab)->set_state("https://example.com/", false, false, false);
  }

  // A view of 0 stands for the fixture's tab; any other value is passed on as it is, which lets a
  // test name a view that doesn't exist.
  ContextMenuData request(ContextTarget target, std::vector<EngineMenuEntry> engine = {}, uint64_t view = 0) {
    return ContextMenuData{.target = std::make_shared<const ContextTarget>(std::move(target)),
                           .engine = std::make_shared<const std::vector<EngineMenuEntry>>(std::move(engine)),
                           .tab = view ? view : tab,
                           .x = 200,
                           .y = 100};
  }
  void right_click(ContextTarget target, std::vector<EngineMenuEntry> engine = {}) {
    show_context_menu(app, request(std::move(target), std::move(engine)));
  }
  // Builds its own environment instead of using run(), whose recording services would only note
  // close_popup and leave the menu open.
  void choose(uint64_t index, ipc::IpcSource source = ipc::IpcSource::popup()) {
    CommandEnv env{app, menu_services, source};
    handle_command(env, ipc::cmd::ContextAction{index});
  }
  // Needs an open menu, since the popup is dereferenced. Separators have no label and come out as
  // "-", which keeps each position equal to the index that choose() sends.
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const auto& item : app.win.popup->data["items"]) out.push_back(item.value("label", "-"));
    return out;
  }
  std::vector<std::string> warnings() const { return logs.messages(log::Level::Warn); }
};

ContextTarget bare() {
  return ContextTarget{.pageUrl = "https://example.com/"};
}
ContextTarget on_link(std::string url) {
  ContextTarget t = bare();
  t.linkUrl = std::move(url);
  return t;
}

TEST_F(ContextMenuFlow, ARightClickOpensTheMenuAtThePoint) {
  // With a scale of 2 the click at (200, 100) becomes (100, 50); the expected y of 95 is that 50
  // plus 45 for the page's top edge.
  app.win.ui_scale = 2;
  right_click(bare());
  ASSERT_TRUE(app.win.popup);
  EXPECT_EQ(app.win.popup->kind, "context");
  EXPECT_EQ(app.win.popup->placement, "point");
  // The menu takes the keyboard from the page.
  EXPECT_TRUE(app.win.popup->focus);
  // Physical pixels ÷ the backing scale, moved by the page's origin in the
  // window, in the chrome page's CSS pixels.
  EXPECT_EQ(app.win.popup->anchor, (ipc::Rect{.x = 100, .y = 95}));
  EXPECT_EQ(labels(), (std::vector<std::string>{"Quay lại", "Tiến", "Tải lại", "-", "In…", "Ẩn phần tử gây phiền…", "-",
                                                "Xem nguồn trang", "Kiểm tra"}));
  EXPECT_TRUE(app.win.popup->data["items"][0].value("disabled", false));
  ASSERT_TRUE(app.tick.context_menu);
  EXPECT_EQ(app.tick.context_menu->view, tab);
  EXPECT_EQ(app.tick.context_menu->window, app.win.id);

  // A second right-click replaces the first menu.
  right_click(on_link("https://a.test/"));
  EXPECT_EQ(labels().front(), "Mở liên kết trong tab mới");
  // A view that is gone, or a menu with nothing in it, opens nothing.
  close_popup(app);
  // No tab has the id 999. The earlier menu had to be closed first, or it would still be there to
  // fail the check.
  show_context_menu(app, request(bare(), {}, 999));
  EXPECT_FALSE(app.win.popup);
}

// A dismissal works only if it comes from the menu's own tab, late enough, and with the pointer
// off the menu. Each of the first three rows breaks one of these conditions and the last breaks
// none. The rows fix the waiting time only to somewhere between 100 and 300 ms.
TEST_F(ContextMenuFlow, ThePageClosesTheMenuOnlyOnceItHasSettled) {
  // Covers x from 500 to 700 and y from 300 to 550, so the cursor at (600, 400) is over the menu
  // and (0, 0) is not.
  const platform::RectPx popup_frame{500, 300, 200, 250};
  struct Case {
    const char* name;
    std::chrono::milliseconds after;
    platform::PointPx cursor;
    uint64_t from;  // 0: the menu's own tab
    bool closed;
    const char* logged;
  };
  const Case cases[] = {
      {"the right-click's own report", 100ms, {0, 0}, 0, false, nullptr},
      {"the pointer is over the menu",
       300ms,
       {600, 400},
       0,
       false,
       "trang báo đóng menu chuột phải trong lúc chọn mục: bỏ qua"},
      {"another tab", 300ms, {0, 0}, 77, false, nullptr},
      {"a click elsewhere", 300ms, {0, 0}, 0, true, "đóng popup context: trang được bấm hoặc cuộn"},
  };
  for (const Case& c : cases) {
    // Gives every row a fresh menu, also after a row that left its own open.
    right_click(bare());
    app.win.popup_window->set_frame_px(popup_frame);
    desktop.set_cursor(c.cursor);
    desktop.advance(c.after);
    // Taken after the menu is shown, so that only lines logged by the dismissal are compared.
    const size_t before = infos().size();
    dismiss_context_menu(app, c.from ? c.from : tab);
    EXPECT_EQ(!app.win.popup, c.closed) << c.name;
    EXPECT_EQ(!app.tick.context_menu, c.closed) << c.name;
    const std::vector<std::string> all = infos();
    const std::vector<std::string> logged(all.begin() + static_cast<ptrdiff_t>(before), all.end());
    EXPECT_EQ(logged, c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{}) << c.name;
  }
}

TEST_F(ContextMenuFlow, AChoiceWithoutAnOpenMenuOnlyWarns) {
  choose(3);
  EXPECT_EQ(warnings(), (std::vector<std::string>{"menu chuột phải: chọn mục 3 nhưng menu đã đóng"}));

  // An index past the end, a separator and a disabled entry close the menu and do nothing else.
  for (uint64_t index : {8, 3, 0}) {
    right_click(bare());
    choose(index);
    EXPECT_FALSE(app.win.popup) << index;
    EXPECT_FALSE(app.tick.context_menu) << index;
  }
  // Entry 0 is "Quay lại"; had it run despite being disabled, the view's journal would show a step
  // back.
  EXPECT_THAT(ops("view tab-" + std::to_string(tab)), Not(Contains("go -1")));
  EXPECT_EQ(warnings().size(), 1u);

  // Only the popup page chooses.
  right_click(bare());
  // The menu stays open, which shows that the choice was dropped before the step that closes it.
  choose(2, ipc::IpcSource::shell());
  EXPECT_TRUE(app.tick.context_menu);
}

TEST_F(ContextMenuFlow, TheChosenEntryRuns) {
  const std::string view = "view tab-" + std::to_string(tab);
  struct Case {
    const char* name;
    ContextTarget target;
    std::vector<EngineMenuEntry> engine;
    uint64_t index;
    const char* op_target;  // the journal that shows it ("" for the view's)
    std::string op;
    const char* logged;
  };
  ContextTarget field = bare();
  field.editable = true;
  // The command ids differ from the positions on purpose: choosing index 1 must send command 4,
  // the id of "paste".
  const std::vector<EngineMenuEntry> editing = {{.name = "cut", .label = "Cut", .commandId = 3},
                                                {.name = "paste", .label = "Paste", .commandId = 4}};
  const Case cases[] = {
      {"reload", bare(), {}, 2, "", "reload", "menu chuột phải: chọn mục 2 (khác)"},
      {"print", bare(), {}, 4, "", "print", "menu chuột phải: chọn mục 4 (khác)"},
      {"inspect", bare(), {}, 8, "", "show_inspector", "menu chuột phải: chọn mục 8 (khác)"},
      {"an engine entry", field, editing, 1, "", "run_menu_command 4", "menu chuột phải: chọn mục 1 (của WebKit)"},
      {"copy the link",
       on_link("javascript:void(0)"),
       {},
       0,
       "desktop",
       "copy_text javascript:void(0)",
       "menu chuột phải: chọn mục 0 (khác)"},
  };
  for (const Case& c : cases) {
    // An empty op_target starts with the terminating zero, which tests as false and selects the
    // view's journal.
    const std::string journal = *c.op_target ? c.op_target : view;
    const auto count = [&] {
      const auto all = ops(journal);
      return std::count(all.begin(), all.end(), c.op);
    };
    // The journal keeps growing over the rows, so the check is on the difference: exactly one new
    // entry.
    const auto before = count();
    right_click(c.target, c.engine);
    // Reset after the menu is shown, so that the flag read below reflects the choice alone.
    app.win.state_dirty = false;
    choose(c.index);
    EXPECT_EQ(count() - before, 1) << c.name;
    EXPECT_EQ(infos().back(), c.logged) << c.name;
    EXPECT_FALSE(app.win.popup) << c.name;
    // An engine command changes nothing the chrome page shows.
    EXPECT_EQ(app.win.state_dirty, std::string(c.name) != "an engine entry") << c.name;
  }
}

TEST_F(ContextMenuFlow, SavingAnImageSavesItForItsTab) {
  const std::filesystem::path folder = dir.path() / "Tải về";
  app.settings.download_dir = folder.string();
  ContextTarget target = bare();
  // The image's bytes are in the URL itself, so saving needs no network.
  target.imageUrl = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUg==";
  right_click(target);
  const std::vector<std::string> shown = labels();
  // The entry is looked up by label because the target decides which entries the menu has, and so
  // their positions.
  const auto item = std::find(shown.begin(), shown.end(), "Lưu hình ảnh…");
  ASSERT_NE(item, shown.end());
  choose(static_cast<uint64_t>(item - shown.begin()));
  EXPECT_THAT(infos(), Contains("lưu hình ảnh của tab " + std::to_string(tab)));
  // The file is written on a worker; without this wait the check below could run before it exists.
  app.saves.workers.wait();
  // The test never creates the folder, so saving has to. A data URL has no file name, hence the
  // general name, with the extension matching image/png.
  EXPECT_TRUE(std::filesystem::exists(folder / "hình ảnh.png"));
}

// The source page is the browser's own, named by the page it shows; the
// bytes reach it through the shared store.
TEST_F(ContextMenuFlow, ViewingTheSourceOpensTheSourcePageBesideTheTab) {
  right_click(bare());
  // Guards the fixed index below: if the menu's order changes, the test stops here instead of
  // choosing another entry.
  ASSERT_EQ(labels()[7], "Xem nguồn trang");
  choose(7);
  EXPECT_THAT(infos(), Contains("menu chuột phải: chọn mục 7 (khác)"));
  EXPECT_THAT(ops("view tab-" + std::to_string(tab)), Contains("page_source https://example.com/"));
  ASSERT_EQ(app.win.tabs.tabs.size(), 2u);
  const tabs::Tab& opened = app.win.tabs.tabs.back();
  EXPECT_THAT(opened.url, ::testing::StartsWith("orvel://localhost/source?id="));
  // The page's address is percent-encoded, ":" as %3A and "/" as %2F, so that it stays a single
  // query value. The id before it is left unchecked.
  EXPECT_THAT(opened.url, ::testing::EndsWith("&url=https%3A%2F%2Fexample.com%2F"));
  EXPECT_EQ(opened.opener, tab);
  EXPECT_EQ(app.win.tabs.active, opened.id);
}

TEST_F(ContextMenuFlow, ALinkOpensInABackgroundTabOfTheSameProfile) {
  right_click(on_link("https://a.test/page"));
  choose(0);
  ASSERT_EQ(app.win.tabs.tabs.size(), 2u);
  const tabs::Tab& opened = app.win.tabs.tabs.back();
  EXPECT_EQ(opened.url, "https://a.test/page");
  EXPECT_EQ(opened.opener, tab);
  EXPECT_FALSE(opened.incognito);
  // The clicked tab stays active, in contrast to viewing the source, which switches to the new
  // tab.
  EXPECT_EQ(app.win.tabs.active, tab);
  EXPECT_TRUE(app.win.state_dirty);
}

TEST_F(ContextMenuFlow, ALinkPeeksOrOpensBesideItsTab) {
  // ASSERT_NE leaves only this lambda, so after a missing label the test itself goes on to its
  // next check.
  const auto choose_label = [&](const std::string& label) {
    right_click(on_link("https://a.test/page"));
    const std::vector<std::string> shown = labels();
    const auto at = std::find(shown.begin(), shown.end(), label);
    ASSERT_NE(at, shown.end()) << label;
    choose(static_cast<uint64_t>(at - shown.begin()));
  };
  choose_label("Xem nhanh");
  // The peek is only queued here, not carried out; get_if gives null if the queued action is of
  // another kind.
  ASSERT_EQ(app.pending_actions.size(), 1u);
  const auto* peek = std::get_if<PendingWindowAction::PeekWindow>(&app.pending_actions[0].value);
  ASSERT_NE(peek, nullptr);
  EXPECT_EQ(peek->url, "https://a.test/page");

  choose_label("Mở liên kết ở chế độ chia màn hình");
  ASSERT_TRUE(app.win.tabs.split);
  // The clicked tab takes side a, and side b holds the new tab with the link.
  EXPECT_EQ(app.win.tabs.split->a, tab);
  EXPECT_EQ(tabs::tab_by_id(app.win.tabs, app.win.tabs.split->b)->url, "https://a.test/page");
}

// When the page is asked, the menu waits for the answer, so no popup is open yet; when it isn't,
// the menu opens at once. Each row checks both halves.
TEST_F(ContextMenuFlow, TheProbeIsAskedOnlyWhenItCanAddAnImage) {
  ContextTarget image = bare();
  image.imageUrl = "https://example.com/a.png";
  ContextTarget field = bare();
  field.editable = true;
  struct Case {
    const char* name;
    ContextTarget target;
    bool asked;
  };
  const Case cases[] = {
      {"an image already reported", image, false},
      {"an editable field", field, false},
      {"not a web page", ContextTarget{.pageUrl = "orvel://localhost/newtab"}, false},
      {"a bare web page", bare(), true},
  };
  for (const Case& c : cases) {
    // A row that wasn't asked leaves its menu open, which would spoil the popup check of the next.
    close_popup(app);
    // Scripts from earlier rows may still be waiting, so only the increase counts.
    const size_t pending = view_of(tab)->pending_scripts();
    probe_context_image(app, request(c.target));
    EXPECT_EQ(view_of(tab)->pending_scripts() - pending, c.asked ? 1u : 0u) << c.name;
    EXPECT_EQ(app.win.popup.has_value(), !c.asked) << c.name;
  }
}

}  // namespace
}  // namespace orvel::win::testing
