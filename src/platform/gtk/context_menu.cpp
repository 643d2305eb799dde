/*
 * Flattens the engine's context menu into a ReadMenu: a list of entries, and a map from each
 * entry's id to the MenuCommand that carries it out. A Reader first takes the addresses from the
 * hit test and then walks the items, since several commands carry one of those addresses.
 * add_browser_entries and add_undo_redo later extend the same ReadMenu, taking ids above those
 * already in its command map, so they can run in either order.
 */
#include "platform/gtk/context_menu.h"

#include <optional>
#include <vector>

namespace orvel::platform::gtk {
namespace {

// The engine's stock entries the browser carries out, by the names its
// menu model knows them by; every other stock entry is left out, so no
// entry of the menu does nothing.
struct StockName {
  WebKitContextMenuAction action;
  const char* name;
};
// An entry needs a row here and a case in command_for; with either one missing, read drops it. The
// order of the rows does not matter, since entries follow the engine's menu.
constexpr StockName kStock[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, "copyLinkLocation"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, "savelinkas"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, "copyimage"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK, "savevideoas"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK, "saveaudioas"},
    {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_LOOP, "loop"},
    {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS, "showcontrols"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD, "copyImageLocation"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD, "copyVideoLocation"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD, "copyAudioLocation"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, "copy"},
    {WEBKIT_CONTEXT_MENU_ACTION_CUT, "cut"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, "paste"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, "pasteAsPlainText"},
    {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, "selectAll"},
    {WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, "spellcheckGuess"},
    {WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT, "inspectElement"},
};

const char* stock_name(WebKitContextMenuAction action) {
  for (const auto& s : kStock) {
    if (s.action == action) return s.name;
  }
  return nullptr;
}

// An empty string counts as absent, like NULL, so command_for needs a single test to drop an entry
// whose address the target lacks.
std::optional<std::string> text_of(const gchar* text) {
  if (!text || !*text) return std::nullopt;
  return std::string(text);
}

std::string item_label(WebKitContextMenuItem* item) {
  // The label lives only on the item's GtkAction in this engine version.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkAction* action = webkit_context_menu_item_get_action(item);
  const gchar* label = action ? gtk_action_get_label(action) : nullptr;
  G_GNUC_END_IGNORE_DEPRECATIONS
  return label ? std::string(label) : std::string();
}

bool item_enabled(WebKitContextMenuItem* item) {
  GAction* action = webkit_context_menu_item_get_gaction(item);
  return !action || g_action_get_enabled(action);
}

// A check entry's mark, as the engine's action holds it.
bool item_checked(WebKitContextMenuItem* item) {
  GAction* action = webkit_context_menu_item_get_gaction(item);
  GVariant* state = action ? g_action_get_state(action) : nullptr;
  // A stateless action gives NULL and counts as unchecked. The type is tested first because
  // g_variant_get_boolean accepts only a boolean variant.
  const bool checked = state && g_variant_is_of_type(state, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(state);
  // g_action_get_state hands over a reference, which is released here.
  if (state) g_variant_unref(state);
  return checked;
}

// Scripts for the media element under the pointer, in the helper's world.
constexpr const char* kToggleLoop = "(m => { if (m) m.loop = !m.loop; })(window.__orvelCtxMedia)";
// Both scripts test m first, so with no element recorded they do nothing instead of throwing.
constexpr const char* kToggleControls = "(m => { if (m) m.controls = !m.controls; })(window.__orvelCtxMedia)";

// A label that marks its mnemonic with "_" shown plainly.
std::string plain_label(std::string label) {
  std::string out;
  for (size_t i = 0; i < label.size(); ++i) {
    // A single underscore before another character is dropped, while a doubled one stands for a
    // real underscore: "_Save a__b" becomes "Save a_b".
    if (label[i] == '_' && i + 1 < label.size() && label[i + 1] != '_') continue;
    if (label[i] == '_') ++i;
    out += label[i];
  }
  return out;
}

class Reader {
 public:
  explicit Reader(WebKitHitTestResult* hit) {
    t_.linkUrl = text_of(webkit_hit_test_result_get_link_uri(hit));
    t_.imageUrl = text_of(webkit_hit_test_result_get_image_uri(hit));
    t_.mediaUrl = text_of(webkit_hit_test_result_get_media_uri(hit));
    t_.editable = webkit_hit_test_result_context_is_editable(hit);
  }

  void read(WebKitContextMenu* menu, bool top) {
    for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next) {
      auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
      if (webkit_context_menu_item_is_separator(item)) continue;
      const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
      // Noted before the filtering below, so an entry that gets left out, such as entering video
      // fullscreen, still tells that a video was hit.
      note_media(action);
      if (WebKitContextMenu* sub = webkit_context_menu_item_get_submenu(item)) {
        // One level of submenus is the model's; deeper ones add nothing it can use.
        if (top) read(sub, false);
        // The item that opens a submenu gets no entry itself; its children join the same flat list
        // at this point.
        continue;
      }
      const char* name = stock_name(action);
      if (!name) continue;
      const std::string label = plain_label(item_label(item));
      const auto command = command_for(action, label);
      if (!command) continue;
      // An id is taken only once the entry is sure to be kept, so ids run without gaps: if the
      // second of three items is dropped, the others get 1 and 2. Submenu entries share the
      // counter.
      const int32_t id = next_id_++;
      out_.request.entries.push_back({.name = name,
                                      .label = label,
                                      .commandId = id,
                                      .enabled = item_enabled(item),
                                      .checked = item_checked(item)});
      out_.commands[id] = *command;
    }
  }

  ReadMenu finish() {
    out_.request.target = std::move(t_);
    return std::move(out_);
  }

 private:
  // The target has one mediaUrl for both kinds, so video or audio is inferred from the stock
  // entries the engine offered.
  void note_media(WebKitContextMenuAction action) {
    switch (action) {
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD:
      case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
      case WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN: t_.video = true; break;
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD:
      case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK: t_.audio = true; break;
      default: break;
    }
  }

  // The address is copied into the command, which then no longer depends on the hit test. An empty
  // result means the target lacks what the entry needs, and read drops the entry.
  std::optional<MenuCommand> command_for(WebKitContextMenuAction action, const std::string& label) const {
    auto copy = [](const std::optional<std::string>& url) -> std::optional<MenuCommand> {
      if (!url) return std::nullopt;
      return MenuCommand{MenuCommand::Copy, *url};
    };
    auto download = [](const std::optional<std::string>& url) -> std::optional<MenuCommand> {
      if (!url) return std::nullopt;
      return MenuCommand{MenuCommand::Download, *url};
    };
    switch (action) {
      case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD: return copy(t_.linkUrl);
      case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK: return download(t_.linkUrl);
      case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
      case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK: return download(t_.mediaUrl);
      case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD:
        if (!t_.imageUrl) return std::nullopt;
        return MenuCommand{MenuCommand::CopyImage, *t_.imageUrl};
      case WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_LOOP: return MenuCommand{MenuCommand::MediaScript, kToggleLoop};
      case WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS:
        return MenuCommand{MenuCommand::MediaScript, kToggleControls};
      case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD: return copy(t_.imageUrl);
      case WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD:
      case WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD: return copy(t_.mediaUrl);
      case WEBKIT_CONTEXT_MENU_ACTION_COPY: return MenuCommand{MenuCommand::Editing, WEBKIT_EDITING_COMMAND_COPY};
      case WEBKIT_CONTEXT_MENU_ACTION_CUT: return MenuCommand{MenuCommand::Editing, WEBKIT_EDITING_COMMAND_CUT};
      case WEBKIT_CONTEXT_MENU_ACTION_PASTE: return MenuCommand{MenuCommand::Editing, WEBKIT_EDITING_COMMAND_PASTE};
      case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
        return MenuCommand{MenuCommand::Editing, WEBKIT_EDITING_COMMAND_PASTE_AS_PLAIN_TEXT};
      case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
        return MenuCommand{MenuCommand::Editing, WEBKIT_EDITING_COMMAND_SELECT_ALL};
      case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
        // The label, already stripped of its mnemonic mark, is itself the text to insert, so a
        // guess without one has nothing to do.
        if (label.empty()) return std::nullopt;
        return MenuCommand{MenuCommand::InsertText, label};
      case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT: return MenuCommand{MenuCommand::Inspect, {}};
      default: return std::nullopt;
    }
  }

  ContextTarget t_{};
  ReadMenu out_{};
  int32_t next_id_ = 1;
};

}  // namespace

ReadMenu read_context_menu(WebKitContextMenu* menu, WebKitHitTestResult* hit) {
  Reader reader(hit);
  reader.read(menu, true);
  return reader.finish();
}

namespace {

// One above the highest id in use, or 1 for an empty map: ids 1, 2 and 5 give 6. Nothing is
// reserved, so an id must be stored in commands before the next call.
int32_t next_command_id(const ReadMenu& menu) {
  int32_t id = 1;
  for (const auto& [used, _] : menu.commands) id = std::max(id, used + 1);
  return id;
}

}  // namespace

void add_browser_entries(ReadMenu& menu) {
  const ContextTarget& t = menu.request.target;
  auto add = [&](const char* name, const char* label, MenuCommand command) {
    const int32_t id = next_command_id(menu);
    menu.request.entries.push_back({.name = name, .label = label, .commandId = id});
    menu.commands[id] = std::move(command);
  };
  // The reader does not fill pageUrl, so it must be set between read_context_menu and this call
  // for the save entry to appear. Other schemes, such as about:, get none.
  if (t.pageUrl.starts_with("http://") || t.pageUrl.starts_with("https://")) {
    add("savePageAs", "Save Page As", {MenuCommand::SavePage, {}});
  }
  if (t.video) add("copyvideoframe", "Copy Video Frame", {MenuCommand::CopyFrame, {}});
}

void add_undo_redo(ReadMenu& menu, bool can_undo, bool can_redo) {
  const int32_t id = next_command_id(menu);
  auto& entries = menu.request.entries;
  // Both go in front of the entries already there, undo first. One call gives both ids, the second
  // being the first plus one: with 4 as the highest id in use they are 5 and 6.
  entries.insert(entries.begin(), {{.name = "undo", .label = "Undo", .commandId = id, .enabled = can_undo},
                                   {.name = "redo", .label = "Redo", .commandId = id + 1, .enabled = can_redo}});
  menu.commands[id] = {MenuCommand::Editing, WEBKIT_EDITING_COMMAND_UNDO};
  menu.commands[id + 1] = {MenuCommand::Editing, WEBKIT_EDITING_COMMAND_REDO};
}

}  // namespace orvel::platform::gtk
