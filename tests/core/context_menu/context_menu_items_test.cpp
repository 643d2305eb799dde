/*
 * Tests how a right click becomes a menu. Each test describes the click in a ContextTarget, mostly
 * starting from page(), and hands it to context_menu_items together with the engine's own entries
 * and a ContextMenuEnv. The resulting model is read through labels and entry, or as the JSON for
 * the popup through context_popup_items and sent_indexes. An empty element of the model is a
 * separator, and it takes up a position like any entry, which matters wherever an index is
 * compared.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/context_menu/context_menu.h"

namespace orvel {
namespace {

using namespace context_action;

// Returned by value, so the loop in sent_indexes, which binds the result directly, keeps the array
// alive while it runs.
json::Value context_popup_items(const ContextMenuModel& model) {
  return context_menu_popup_data(model)["items"];
}

// The labels of a model, "-" for a separator.
std::vector<std::string> labels(const ContextMenuModel& model) {
  std::vector<std::string> out;
  for (const auto& e : model) out.push_back(e ? e->label : "-");
  return out;
}

// Gathers act.index of each popup item that has an "act". Separators carry none, so they show up
// as gaps in the numbers, not as values.
std::vector<uint32_t> sent_indexes(const ContextMenuModel& model) {
  std::vector<uint32_t> out;
  for (const auto& item : context_popup_items(model)) {
    if (item.contains("act")) out.push_back(item["act"]["index"].get<uint32_t>());
  }
  return out;
}

// Gives the first entry with this label. The reference points into the model, so the model must
// outlive it and must not be reassigned while it is used. A label that is not there records a
// failure without stopping the test; the static empty entry then gives the caller something valid
// to read.
const ContextMenuEntry& entry(const ContextMenuModel& model, std::string_view label) {
  for (const auto& e : model) {
    if (e && e->label == label) return *e;
  }
  ADD_FAILURE() << "no entry " << label;
  static const ContextMenuEntry none{};
  return none;
}

ContextTarget page(std::string url = "https://example.com/") {
  return ContextTarget{.pageUrl = std::move(url)};
}

// Compares whole label lists, so a missing, extra or misplaced entry or separator fails the row.
// No expected list starts or ends with a separator: the link on an internal page loses "Kiểm tra"
// and the separator before it as well.
TEST(ContextMenuItems, ListsFollowFromTheTargetAndTheView) {
  struct Case {
    const char* name;
    ContextTarget target;
    ContextMenuEnv env;
    std::vector<std::string> want;
  };
  const ContextMenuEnv normal{.engineName = "Google"};
  const ContextMenuEnv private_tab{.engineName = "Google", .incognito = true};
  const ContextMenuEnv internal{.engineName = "Google", .internalPage = true};
  const ContextMenuEnv side{.engineName = "Google", .sidePanel = true};
  const ContextMenuEnv split{.engineName = "Google", .splitOffered = true};
  // The list for a click on nothing in particular. Rows that expect it again show that the changed
  // input, such as a private tab, makes no difference.
  const std::vector<std::string> bare = {
      "Quay lại", "Tiến", "Tải lại", "-", "In…", "Ẩn phần tử gây phiền…", "-", "Xem nguồn trang", "Kiểm tra"};
  ContextTarget link = page();
  link.linkUrl = "https://example.com/a";
  // A script address cannot be opened from the menu, so only copying it is left next to "Kiểm
  // tra".
  ContextTarget script_link = page();
  script_link.linkUrl = "javascript:void(0)";
  // Used with splitOffered. Against the plain https link, its row gains the split-screen entry and
  // has no "Xem nhanh".
  ContextTarget file_link = page();
  file_link.linkUrl = "file:///tmp/a.txt";
  // A data: image can be saved, while the blob: image below gets no image entry at all and leaves
  // just "Kiểm tra".
  ContextTarget data_image = page();
  data_image.imageUrl = "data:image/png;base64,AAAA";
  ContextTarget blob_image = page();
  blob_image.imageUrl = "blob:https://example.com/1";
  // Only white space counts as no selection: the page gets the bare list, without copy or search
  // entries.
  ContextTarget blank_selection = page();
  blank_selection.selection = " \t\n ";
  // Editing entries come from the engine's list. With that list empty a field shows neither them
  // nor the page commands such as "Tải lại".
  ContextTarget field = page();
  field.editable = true;
  const Case cases[] = {
      {"bare web page", page(), normal, bare},
      {"bare web page, private tab", page(), private_tab, bare},
      {"bare page that is not a web page",
       page("about:blank"),
       normal,
       {"Quay lại", "Tiến", "Tải lại", "-", "In…", "-", "Kiểm tra"}},
      {"bare internal page", page("orvel://app/settings"), internal, {"Quay lại", "Tiến", "Tải lại"}},
      {"bare page in the side panel", page(), side, {"Quay lại", "Tải lại", "-", "In…", "-", "Kiểm tra"}},
      {"link",
       link,
       normal,
       {"Mở liên kết trong tab mới", "Xem nhanh", "Mở liên kết trong cửa sổ mới", "Mở liên kết trong tab ẩn danh", "-",
        "Sao chép địa chỉ liên kết", "-", "Kiểm tra"}},
      {"link, private tab",
       link,
       private_tab,
       {"Mở liên kết trong tab mới", "Xem nhanh", "-", "Sao chép địa chỉ liên kết", "-", "Kiểm tra"}},
      {"link on an internal page",
       link,
       internal,
       {"Mở liên kết trong tab mới", "Xem nhanh", "Mở liên kết trong cửa sổ mới", "Mở liên kết trong tab ẩn danh", "-",
        "Sao chép địa chỉ liên kết"}},
      {"javascript: link", script_link, normal, {"Sao chép địa chỉ liên kết", "-", "Kiểm tra"}},
      {"file: link with split offered",
       file_link,
       split,
       {"Mở liên kết trong tab mới", "Mở liên kết ở chế độ chia màn hình", "Mở liên kết trong cửa sổ mới",
        "Mở liên kết trong tab ẩn danh", "-", "Sao chép địa chỉ liên kết", "-", "Kiểm tra"}},
      {"data: image", data_image, normal, {"Lưu hình ảnh…", "-", "Kiểm tra"}},
      {"image of another scheme", blob_image, normal, {"Kiểm tra"}},
      {"white-space selection", blank_selection, normal, bare},
      {"editable field, nothing from the engine", field, normal, {"Kiểm tra"}},
  };
  // The engine list is empty here, so everything expected follows from the target and the
  // environment alone.
  for (const auto& c : cases) {
    EXPECT_EQ(labels(context_menu_items(c.target, {}, c.env)), c.want) << c.name;
  }
}

TEST(ContextMenuItems, ABareWebPageSendsItsEntriesWithTheirPositions) {
  ContextMenuEnv env{.engineName = "Google", .canBack = false, .canForward = true};
  const ContextMenuModel model = context_menu_items(page(), {}, env);
  // The index is the position in the model, not a running count of clickable items. The separators
  // at 3 and 6 are therefore skipped: after 2 comes 4, and after 5 comes 7.
  EXPECT_EQ(sent_indexes(model), (std::vector<uint32_t>{0, 1, 2, 4, 5, 7, 8}));
  EXPECT_FALSE(entry(model, "Quay lại").enabled);
  EXPECT_TRUE(entry(model, "Tiến").enabled);

  const json::Value items = context_popup_items(model);
  // Comparing whole objects also fails on extra keys, so this shows that a separator has no "act"
  // to send.
  EXPECT_EQ(items[3], (json::Value{{"sep", true}}));
  EXPECT_EQ(items[0], (json::Value{{"label", "Quay lại"},
                                   {"icon", "back"},
                                   {"hint", "Alt+←"},
                                   {"disabled", true},
                                   {"act", {{"cmd", "contextAction"}, {"index", 0}}},
                                   {"keep", true}}));
  // An enabled entry leaves the key out instead of sending false, and an entry without a shortcut
  // does the same with "hint".
  EXPECT_FALSE(items[1].contains("disabled"));
  EXPECT_FALSE(items[5].contains("hint"));
}

// The label shows at most 28 characters of the selection, while the action keeps the full text.
// With 28 letters the label has them all; with 29 it has the first 28 and "…", yet all 29 are
// searched. White space is treated differently in the two: "  xin   chào " is shown as "xin chào"
// but searched as "xin   chào", with only its ends trimmed. An empty engine name is shown as
// "web".
TEST(ContextMenuItems, TheSearchEntryShowsTheSelectionShortened) {
  struct Case {
    std::string selection;
    std::string engine;
    std::string label;
    std::string searched;
  };
  const std::string s28(28, 'a');
  const Case cases[] = {
      {s28, "Bing", "Tìm “" + s28 + "” bằng Bing", s28},
      {s28 + "b", "Bing", "Tìm “" + s28 + "…” bằng Bing", s28 + "b"},
      {"  xin   chào ", "", "Tìm “xin chào” bằng web", "xin   chào"},
      // 27 letters and a space at the cut: the space goes before the "…".
      {std::string(27, 'x') + " yz", "Google", "Tìm “" + std::string(27, 'x') + "…” bằng Google",
       std::string(27, 'x') + " yz"},
      // Characters, not bytes: 29 Vietnamese letters.
      {"ệệệệệệệệệệệệệệệệệệệệệệệệệệệệệ", "Google", "Tìm “ệệệệệệệệệệệệệệệệệệệệệệệệệệệệ…” bằng Google",
       "ệệệệệệệệệệệệệệệệệệệệệệệệệệệệệ"},
  };
  for (const auto& c : cases) {
    ContextTarget t = page();
    t.selection = c.selection;
    const ContextMenuModel model = context_menu_items(t, {}, ContextMenuEnv{.engineName = c.engine});
    // Has to be fatal, because the lines below index the model and read the entries without
    // checking them.
    ASSERT_EQ(model.size(), 4u) << c.selection;  // copy, search, separator, inspect
    EXPECT_EQ(model[1]->label, c.label);
    EXPECT_EQ(std::get<SearchText>(model[1]->action).text, c.searched);
    EXPECT_EQ(model[0]->label, "Sao chép");
    // Copying takes the same trimmed full text as searching, never the shortened label.
    EXPECT_EQ(std::get<CopyText>(model[0]->action).text, c.searched);
  }
}

TEST(ContextMenuItems, LinkActionsCarryTheAddressAndTheView) {
  ContextTarget t = page();
  t.linkUrl = "javascript:alert(1)";
  ContextMenuModel model = context_menu_items(t, {}, ContextMenuEnv{});
  EXPECT_EQ(std::get<CopyText>(entry(model, "Sao chép địa chỉ liên kết").action).text, "javascript:alert(1)");

  t.linkUrl = "https://a.test/x";
  model = context_menu_items(t, {}, ContextMenuEnv{.incognito = true});
  // A reference into model, so both checks on it must stay above the next assignment to model.
  const auto& open = std::get<OpenTab>(entry(model, "Mở liên kết trong tab mới").action);
  EXPECT_TRUE(open.incognito);
  EXPECT_FALSE(open.foreground);
  // From the side panel the new tab opens in front, unlike the private-tab case above, and "Xem
  // nhanh" is not in the list.
  model = context_menu_items(t, {}, ContextMenuEnv{.sidePanel = true});
  EXPECT_TRUE(std::get<OpenTab>(entry(model, "Mở liên kết trong tab mới").action).foreground);
  EXPECT_EQ(labels(model), (std::vector<std::string>{"Mở liên kết trong tab mới", "Mở liên kết trong cửa sổ mới",
                                                     "Mở liên kết trong tab ẩn danh", "-", "Sao chép địa chỉ liên kết",
                                                     "-", "Kiểm tra"}));
}

TEST(ContextMenuItems, EngineEntriesAreMatchedByNameAndShownOnce) {
  // Each entry tries one rule. The guess with a blank label and the inert paste are dropped, the
  // submenu's children are matched as if they stood at the top level, and "unknown" is not shown
  // in a field.
  const std::vector<EngineMenuEntry> engine = {
      {.name = "spellcheckGuess", .label = "xin", .commandId = 10},
      {.name = "SpellCheckGuess", .label = "  ", .commandId = 11},
      {.name = "submenu",
       .label = "Edit",
       .children = {{.name = "Cut", .label = "Cu&t", .commandId = 1, .enabled = false},
                    {.name = "copy", .label = "Copy", .commandId = 2},
                    {.name = "paste", .label = "Paste", .commandId = 3, .inert = true}}},
      {.name = "pasteAsPlainText", .label = "Paste plain", .commandId = 4},
      {.name = "undo", .label = "Undo", .commandId = 5, .checked = true},
      {.name = "inspectElement", .label = "Inspect", .commandId = 6},
      {.name = "extension", .label = "E&xt & co", .commandId = 7},
      {.name = "unknown", .label = "Unknown", .commandId = 8},
  };
  ContextTarget t = page();
  t.editable = true;
  const ContextMenuModel model = context_menu_items(t, engine, ContextMenuEnv{});
  // Matched entries take the menu's own label and order: "Hoàn tác" leads the group although undo
  // comes after the submenu in the engine's list. The extension keeps its label without the "&"
  // signs, so "E&xt & co" becomes "Ext  co" with two spaces.
  EXPECT_EQ(labels(model), (std::vector<std::string>{"xin", "-", "Hoàn tác", "Cắt", "Sao chép",
                                                     "Dán dạng văn bản thuần", "-", "Ext  co", "-", "Kiểm tra"}));
  // The engine's command id and its disabled state both survive the change of label, even for a
  // child of a submenu.
  EXPECT_EQ(std::get<EngineCommand>(entry(model, "Cắt").action).commandId, 1);
  EXPECT_FALSE(entry(model, "Cắt").enabled);
  // When the engine offers inspectElement, the usual last entry runs that command, and no second
  // inspect entry appears.
  EXPECT_EQ(std::get<EngineCommand>(entry(model, "Kiểm tra").action).commandId, 6);
  EXPECT_EQ(entry(model, "Ext  co").icon, "puzzle");
  // Item 2 is "Hoàn tác", after the guess at 0 and the separator at 1. Its engine entry is
  // checked, which the popup shows through the icon.
  EXPECT_EQ(context_popup_items(model)[2]["icon"], "check");

  // On media, entries on neither deny list are shown too; matched ones never twice.
  ContextTarget media = page();
  media.video = true;
  const std::vector<EngineMenuEntry> media_engine = {
      {.name = "loop", .label = "Loop", .commandId = 20},
      {.name = "toggleMute", .label = "Mute", .commandId = 21},
      {.name = "share", .label = "Share", .commandId = 22},
      {.name = "reload", .label = "Reload", .commandId = 23},
  };
  // "loop" has a label of its own, "Mute" keeps the engine's label and gets its own group, and
  // share and reload are left out.
  EXPECT_EQ(labels(context_menu_items(media, media_engine, ContextMenuEnv{})),
            (std::vector<std::string>{"Lặp lại", "-", "Mute", "-", "Kiểm tra"}));
  // Lists only the top level, in the given order and spelling: "submenu" is there, its children
  // are not.
  EXPECT_EQ(engine_entry_names(engine),
            (std::vector<std::string>{"spellcheckGuess", "SpellCheckGuess", "submenu", "pasteAsPlainText", "undo",
                                      "inspectElement", "extension", "unknown"}));
}

}  // namespace
}  // namespace orvel
