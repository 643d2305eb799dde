/*
 * Builds the browser's context menu as groups of entries, one method for each group, and joins the
 * groups that are not empty with separators. The engine's menu is first flattened into a list of
 * pointers; each method then looks up engine commands in it by name, or adds actions the browser
 * carries out itself. Which groups appear follows from what lies under the pointer and from the
 * view's facts. The group of leftover engine entries is made after the groups before it, because
 * it must know which commands they already used.
 */
#include <fmt/format.h>

#include <array>
#include <initializer_list>
#include <set>
#include <string_view>

#include "core/context_menu/context_menu.h"
#include "core/text/ascii.h"
#include "core/text/utf8.h"

namespace orvel {
namespace {

using namespace context_action;
using Group = std::vector<ContextMenuEntry>;
using Names = std::initializer_list<std::string_view>;

bool starts_with(std::string_view text, std::string_view prefix) {
  // substr stops at the end of the text, so a text shorter than the prefix compares unequal
  // instead of reading past it.
  return text.substr(0, prefix.size()) == prefix;
}
bool is_web(std::string_view url) {
  return starts_with(url, "http://") || starts_with(url, "https://");
}
bool same_name(std::string_view a, std::string_view b) {
  return text::ascii_lower(a) == text::ascii_lower(b);
}
bool present(const std::optional<std::string>& text) {
  return text && !text->empty();
}
bool non_blank(std::string_view text) {
  return !text::is_blank(text::repair_utf8(text));
}

// The engine's entries with every submenu put in place of its parent.
std::vector<const EngineMenuEntry*> flatten(const std::vector<EngineMenuEntry>& engine) {
  // Goes down one level: a child that has children itself is listed as an entry. The pointers lead
  // into the caller's vectors, which must outlive the result and stay unchanged.
  std::vector<const EngineMenuEntry*> flat;
  for (const auto& entry : engine) {
    if (entry.children.empty()) {
      flat.push_back(&entry);
    } else {
      for (const auto& child : entry.children) flat.push_back(&child);
    }
  }
  return flat;
}

// Serves a single build. It keeps references to the target and the facts and pointers into the
// engine's entries, so all three must live as long as the builder; the finished model holds its
// own strings and needs none of them.
class Builder {
 public:
  Builder(const ContextTarget& target, const std::vector<EngineMenuEntry>& engine, const ContextMenuEnv& env)
      : t_(target), env_(env), flat_(flatten(engine)) {}

  ContextMenuModel build();

 private:
  // The order of names outranks the order of the engine's menu: each name is tried against the
  // whole list before the next one. With {"saveimageas", "saveimage"}, an engine that lists
  // saveImage first and saveImageAs second still yields saveImageAs. Inert entries are passed
  // over, so a later name can match instead.
  const EngineMenuEntry* find(Names names) const {
    for (std::string_view name : names) {
      for (const EngineMenuEntry* e : flat_) {
        if (!e->inert && same_name(e->name, name)) return e;
      }
    }
    return nullptr;
  }
  // An engine-backed entry with the builder's label, icon and hint.
  static ContextMenuEntry backed(const EngineMenuEntry& e, std::string label, std::string icon, std::string hint) {
    return {std::move(label), EngineCommand{e.commandId}, std::move(icon), std::move(hint), e.enabled, e.checked};
  }
  // The engine's entry when it offers one, else `fallback` when given.
  void push_backed(Group& group, Names names, std::string label, std::string icon, std::string hint,
                   std::optional<ContextActionKind> fallback) const {
    // An engine entry wins even when it is disabled, and then shows as disabled. A fallback entry
    // is enabled and unchecked by default. With neither, the group stays as it was, which is how
    // entries the engine does not offer drop out.
    if (const EngineMenuEntry* e = find(names)) {
      group.push_back(backed(*e, std::move(label), std::move(icon), std::move(hint)));
    } else if (fallback) {
      group.push_back({std::move(label), std::move(*fallback), std::move(icon), std::move(hint)});
    }
  }
  // True when the click hit nothing more specific than the page. A selection of white space alone
  // still counts as bare, in line with selection(), which adds nothing for it.
  bool bare() const {
    return !t_.linkUrl && !t_.imageUrl && !t_.video && !t_.audio && !t_.editable &&
           !(t_.selection && non_blank(*t_.selection));
  }

  Group link() const;
  Group link_actions() const;
  Group image() const;
  Group media() const;
  Group spelling() const;
  Group editing() const;
  Group selection() const;
  Group navigation() const;
  Group page_tools() const;
  Group other(const std::vector<Group>& groups) const;
  Group developer() const;

  const ContextTarget& t_;
  const ContextMenuEnv& env_;
  std::vector<const EngineMenuEntry*> flat_;
};

Group Builder::link() const {
  Group g;
  if (!present(t_.linkUrl)) return g;
  const std::string& url = *t_.linkUrl;
  // Links of other schemes, such as mailto:, get none of the opening entries; link_actions() still
  // offers to copy their address.
  if (!is_web(url) && !starts_with(url, "file:")) return g;
  // The last value is foreground: a link opened from the side panel comes to the front, one from
  // an ordinary view opens behind it.
  g.push_back({"Mở liên kết trong tab mới", OpenTab{url, env_.incognito, env_.sidePanel}, "external"});
  if (!env_.sidePanel && is_web(url)) g.push_back({"Xem nhanh", PeekLink{url}, "eye", "Shift+bấm"});
  if (!env_.sidePanel && env_.splitOffered) {
    g.push_back({"Mở liên kết ở chế độ chia màn hình", SplitLink{url}, "split"});
  }
  // In an incognito view the first entry already carries the incognito flag, so a separate
  // incognito entry would repeat it.
  if (!env_.incognito) {
    g.push_back({"Mở liên kết trong cửa sổ mới", OpenWindow{url}, "duplicate"});
    g.push_back({"Mở liên kết trong tab ẩn danh", OpenTab{url, true, true}, "incognito"});
  }
  return g;
}

Group Builder::link_actions() const {
  Group g;
  if (!t_.linkUrl) return g;
  // Saving has no fallback and appears only when the engine offers it, while copying works without
  // the engine.
  push_backed(g, {"savelinkas"}, "Lưu liên kết thành…", "download", "", std::nullopt);
  push_backed(g, {"copyLinkLocation", "copylink", "copylinkaddress"}, "Sao chép địa chỉ liên kết", "copy", "",
              CopyText{*t_.linkUrl});
  return g;
}

Group Builder::image() const {
  Group g;
  if (!present(t_.imageUrl)) return g;
  const std::string& url = *t_.imageUrl;
  if (is_web(url)) g.push_back({"Mở ảnh trong tab mới", OpenTab{url, env_.incognito, true}, "external"});
  // The fallbacks depend on the address. An https image can be saved and have its address copied
  // without the engine; a data:image/ one can only be saved, as its address is the picture itself;
  // for a blob: one both are left to the engine.
  std::optional<ContextActionKind> save;
  if (is_web(url) || starts_with(url, "data:image/")) save = SaveImage{url};
  push_backed(g, {"saveimageas", "saveimage"}, "Lưu hình ảnh…", "download", "", save);
  push_backed(g, {"copyimage"}, "Sao chép ảnh", "copy", "", std::nullopt);
  std::optional<ContextActionKind> copy;
  if (is_web(url)) copy = CopyText{url};
  push_backed(g, {"copyImageLocation", "copyimagelink", "copyImageAddress"}, "Sao chép địa chỉ ảnh", "copy", "", copy);
  return g;
}

Group Builder::media() const {
  Group g;
  if (!t_.video && !t_.audio) return g;
  // Video wins when both flags are set, and the word goes into each label formatted below.
  const std::string_view noun = t_.video ? "video" : "âm thanh";
  if (t_.mediaUrl && is_web(*t_.mediaUrl)) {
    g.push_back({fmt::format("Mở {} trong tab mới", noun), OpenTab{*t_.mediaUrl, env_.incognito, true}, "external"});
  }
  push_backed(g, {"savemediaas", "savevideoas", "saveaudioas"}, fmt::format("Lưu {} thành…", noun), "download", "",
              std::nullopt);
  push_backed(g, {"copyMediaLocation", "copyVideoLocation", "copyAudioLocation", "copyvideolink", "copyaudiolink"},
              fmt::format("Sao chép địa chỉ {}", noun), "copy", "", std::nullopt);
  push_backed(g, {"copyvideoframe"}, "Sao chép khung hình", "copy", "", std::nullopt);
  push_backed(g, {"pictureInPicture"}, "Hình trong hình", "pip", "", std::nullopt);
  // Being engine-backed, this entry carries the engine's checked state, so looping that is already
  // on shows as ticked.
  push_backed(g, {"loop"}, "Lặp lại", "reload", "", std::nullopt);
  push_backed(g, {"showallcontrols", "showcontrols", "controls"}, "Hiện bộ điều khiển", "play", "", std::nullopt);
  return g;
}

Group Builder::spelling() const {
  Group g;
  if (!t_.editable) return g;
  for (const EngineMenuEntry* e : flat_) {
    // The name is put in lower case before the prefix test, so "spellCheckSuggestion" matches as
    // well. These entries keep the engine's label, and one with a blank label is left out because
    // it would show as an empty row.
    if (e->inert || !starts_with(text::ascii_lower(e->name), "spellcheck") || !non_blank(e->label)) continue;
    g.push_back({e->label, EngineCommand{e->commandId}, "", "", e->enabled, e->checked});
  }
  return g;
}

// No entry here has a fallback, so a field shows just the commands the engine offers for it, each
// enabled or disabled as the engine reports.
Group Builder::editing() const {
  Group g;
  if (!t_.editable) return g;
  push_backed(g, {"undo"}, "Hoàn tác", "back", "Ctrl+Z", std::nullopt);
  push_backed(g, {"redo"}, "Làm lại", "forward", "Ctrl+Y", std::nullopt);
  push_backed(g, {"cut"}, "Cắt", "", "Ctrl+X", std::nullopt);
  push_backed(g, {"copy"}, "Sao chép", "copy", "Ctrl+C", std::nullopt);
  push_backed(g, {"paste"}, "Dán", "", "Ctrl+V", std::nullopt);
  push_backed(g, {"pasteAndMatchStyle", "pasteAsPlainText"}, "Dán dạng văn bản thuần", "", "Ctrl+Shift+V",
              std::nullopt);
  push_backed(g, {"selectAll"}, "Chọn tất cả", "", "Ctrl+A", std::nullopt);
  return g;
}

// The selection as the search entry's label shows it: white space runs
// made single spaces, cut to 28 characters with "…" from 29 on.
std::string display_query(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  size_t chars = 0;
  for (size_t at = 0; at < text.size();) {
    const auto cp = text::decode_utf8(text, at);
    // A byte that does not decode becomes U+FFFD and moves the position by one, so the loop always
    // advances and the joined text is valid UTF-8.
    const char32_t c = cp ? cp->value : U'\uFFFD';
    at += cp ? cp->length : 1;
    if (text::is_unicode_space(c)) {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has unspecified content, so it is cleared before the next word is
      // collected.
      word.clear();
    } else {
      text::append_utf8(word, c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  std::string joined;
  for (const auto& w : words) {
    if (!joined.empty()) joined += ' ';
    joined += w;
  }
  std::string cut;
  for (size_t at = 0; at < joined.size();) {
    const auto cp = text::decode_utf8(joined, at);  // valid: rebuilt above
    // Reached only when a 29th character exists, so a text of exactly 28 is returned whole. The
    // trim removes a space left at the cut: if the 28th character is a space, 27 characters and
    // "…" are shown.
    if (chars == 28) {
      std::string shown(text::trim_unicode_space(cut));
      // Trimming the start changes nothing: the joined text starts with a word.
      return shown + "…";
    }
    cut.append(joined, at, cp->length);
    at += cp->length;
    chars += 1;
  }
  return joined;
}

Group Builder::selection() const {
  Group g;
  if (!t_.selection) return g;
  const std::string repaired = text::repair_utf8(*t_.selection);
  const std::string text(text::trim_unicode_space(repaired));
  if (text.empty()) return g;
  // In an editable field editing() already offers the engine's copy command, so adding it here
  // would show it twice.
  if (!t_.editable) push_backed(g, {"copy"}, "Sao chép", "copy", "Ctrl+C", CopyText{text});
  if (env_.internalPage) {
    push_backed(g, {"print"}, "In phần đã chọn…", "print", "", std::nullopt);
  } else {
    const std::string engine = env_.engineName.empty() ? "web" : env_.engineName;
    // Only the label is shortened; the action carries the whole trimmed selection. Without an
    // engine name the label says "web".
    g.push_back({fmt::format("Tìm “{}” bằng {}", display_query(text), engine), SearchText{text}, "search"});
  }
  return g;
}

Group Builder::navigation() const {
  Group g;
  if (!bare()) return g;
  // The side panel gets a shorter list, without the forward entry and without shortcut hints.
  if (env_.sidePanel) {
    g.push_back({"Quay lại", GoBack{}, "back", "", env_.canBack});
    g.push_back({"Tải lại", Reload{}, "reload"});
    return g;
  }
  g.push_back({"Quay lại", GoBack{}, "back", "Alt+←", env_.canBack});
  g.push_back({"Tiến", GoForward{}, "forward", "Alt+→", env_.canForward});
  g.push_back({"Tải lại", Reload{}, "reload", "Ctrl+R"});
  return g;
}

Group Builder::page_tools() const {
  Group g;
  // Internal pages get none of these, not even printing; with text selected, selection() offers
  // them the engine's print command instead.
  if (!bare() || env_.internalPage) return g;
  push_backed(g, {"saveAs", "savePageAs"}, "Lưu trang thành…", "download", "Ctrl+S", std::nullopt);
  g.push_back({"In…", PrintPage{}, "print", "Ctrl+P"});
  if (!env_.sidePanel && is_web(t_.pageUrl)) g.push_back({"Ẩn phần tử gây phiền…", HideElements{}, "eraser"});
  return g;
}

// Engine entries that other() leaves out over video and audio. The array size must follow the
// list: with too few names the rest would be empty views, and denied() would then match an entry
// without a name.
constexpr std::array<std::string_view, 34> kDenyA = {"openLinkInNewWindow",
                                                     "openLinkInInPrivateWindow",
                                                     "openLinkInNewTab",
                                                     "openInSidebar",
                                                     "openLinkInSplitWindow",
                                                     "share",
                                                     "webCapture",
                                                     "screenshot",
                                                     "createQrCode",
                                                     "createQrCodeForThisPage",
                                                     "createQrCodeForThisImage",
                                                     "sendTabToSelf",
                                                     "readAloud",
                                                     "readAloudFromHere",
                                                     "readAloudSelection",
                                                     "translate",
                                                     "translateSelection",
                                                     "addToCollections",
                                                     "collections",
                                                     "moreTools",
                                                     "visualSearch",
                                                     "searchTheWebForImage",
                                                     "searchWeb",
                                                     "searchTheWeb",
                                                     "searchInSidebar",
                                                     "copilot",
                                                     "askCopilot",
                                                     "rewriteWithCopilot",
                                                     "editImage",
                                                     "magnifyImage",
                                                     "emoji",
                                                     "showWritingDirection",
                                                     "writingDirection",
                                                     "other"};
// Commands for which other groups have entries of their own. They are listed by name because those
// entries may use a browser action, which leaves no command id for other() to recognize.
constexpr std::array<std::string_view, 17> kDenyB = {
    "back",           "forward", "reload",     "refresh",        "saveAs", "savePageAs", "print",
    "inspectElement", "inspect", "viewSource", "viewPageSource", "copy",   "cut",        "paste",
    "selectAll",      "undo",    "redo"};

bool denied(std::string_view name) {
  for (std::string_view d : kDenyA) {
    if (same_name(d, name)) return true;
  }
  for (std::string_view d : kDenyB) {
    if (same_name(d, name)) return true;
  }
  return false;
}

Group Builder::other(const std::vector<Group>& groups) const {
  // Command ids already placed in the menu. Comparing ids rather than names also catches an entry
  // that find() matched under one of several names.
  std::set<int32_t> used;
  for (const auto& group : groups) {
    for (const auto& entry : group) {
      if (const auto* cmd = std::get_if<EngineCommand>(&entry.action)) used.insert(cmd->commandId);
    }
  }
  Group g;
  for (const EngineMenuEntry* e : flat_) {
    if (e->inert || used.contains(e->commandId) || !non_blank(e->label)) continue;
    std::string icon;
    // Extension and custom entries are kept on every kind of target and are not checked against
    // the deny lists. Other leftovers are kept only over video or audio, and only when not denied.
    if (same_name(e->name, "extension") || same_name(e->name, "custom")) {
      icon = "puzzle";
    } else if (!(t_.video || t_.audio) || denied(e->name)) {
      continue;
    }
    std::string label;
    // Each '&' is dropped from the label, so "&Loop" is shown as "Loop".
    for (char c : e->label) {
      if (c != '&') label += c;
    }
    g.push_back({std::move(label), EngineCommand{e->commandId}, std::move(icon), "", e->enabled, e->checked});
  }
  return g;
}

Group Builder::developer() const {
  Group g;
  if (env_.internalPage) return g;
  if (bare() && !env_.sidePanel && is_web(t_.pageUrl)) {
    g.push_back({"Xem nguồn trang", ViewSource{}, "file", "Ctrl+U"});
  }
  // With Inspect as the fallback, this entry is present on every page that is not internal,
  // whether the engine offers it or not.
  push_backed(g, {"inspectElement", "inspect"}, "Kiểm tra", "find", "Ctrl+Shift+I", Inspect{});
  return g;
}

ContextMenuModel Builder::build() {
  // The order of this list is the order of the groups in the menu.
  std::vector<Group> groups{link(),    link_actions(), image(),      media(),     spelling(),
                            editing(), selection(),    navigation(), page_tools()};
  // Sees the nine groups above but not developer(), which is added later. The engine's inspect
  // entry is still not shown twice, because its names are on the deny list.
  groups.push_back(other(groups));
  groups.push_back(developer());
  ContextMenuModel model;
  for (auto& group : groups) {
    if (group.empty()) continue;
    // The separator goes in just before a later group that has entries, so the menu never starts
    // or ends with one and never has two in a row. Groups of 4, 0 and 1 entries give 4 + 1 + 1 = 6
    // slots.
    if (!model.empty()) model.push_back(std::nullopt);
    for (auto& entry : group) model.push_back(std::move(entry));
  }
  return model;
}

}  // namespace

ContextMenuModel context_menu_items(const ContextTarget& target, const std::vector<EngineMenuEntry>& engine,
                                    const ContextMenuEnv& env) {
  return Builder(target, engine, env).build();
}

// Reads the top level only, not the flattened list that find() searches, so the children of a
// submenu are not named.
std::vector<std::string> engine_entry_names(const std::vector<EngineMenuEntry>& engine) {
  std::vector<std::string> names;
  for (const auto& e : engine) {
    if (!e.name.empty()) names.push_back(e.name);
  }
  return names;
}

}  // namespace orvel
