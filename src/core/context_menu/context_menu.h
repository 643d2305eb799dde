#pragma once

// The page context menu's model: from what the page reported under the
// pointer, the web engine's own entries for that point and a few facts
// about the view, the ordered entries of the browser's own menu, and the
// records the popup page draws. Pure functions, main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/json/value.h"

namespace orvel {

// What the page reports at the point of the right-click.
struct ContextTarget {
  std::string pageUrl{};
  std::optional<std::string> linkUrl{};
  std::optional<std::string> imageUrl{};
  std::optional<std::string> mediaUrl{};
  std::optional<std::string> selection{};
  bool video = false;
  bool audio = false;
  bool editable = false;
};

// One entry of the web engine's own menu for the point.
struct EngineMenuEntry {
  std::string name{};
  std::string label{};
  std::vector<EngineMenuEntry> children{};
  int32_t commandId = 0;
  bool enabled = true;
  bool checked = false;
  bool inert = false;
};

// Facts about the view the menu was asked for in.
struct ContextMenuEnv {
  std::string engineName{};
  bool canBack = false;
  bool canForward = false;
  bool incognito = false;
  bool internalPage = false;
  bool sidePanel = false;
  bool splitOffered = false;
};

namespace context_action {
struct EngineCommand {
  int32_t commandId = 0;
};
struct OpenTab {
  std::string url{};
  bool incognito = false;
  bool foreground = false;
};
struct OpenWindow {
  std::string url{};
};
struct PeekLink {
  std::string url{};
};
struct SplitLink {
  std::string url{};
};
struct SaveImage {
  std::string url{};
};
struct CopyText {
  std::string text{};
};
struct SearchText {
  std::string text{};
};
struct GoBack {};
struct GoForward {};
struct Reload {};
struct PrintPage {};
struct ViewSource {};
struct Inspect {};
struct HideElements {};
}  // namespace context_action

// What choosing an entry does; the order is part of the model.
using ContextActionKind =
    std::variant<context_action::EngineCommand, context_action::OpenTab, context_action::OpenWindow,
                 context_action::PeekLink, context_action::SplitLink, context_action::SaveImage,
                 context_action::CopyText, context_action::SearchText, context_action::GoBack,
                 context_action::GoForward, context_action::Reload, context_action::PrintPage,
                 context_action::ViewSource, context_action::Inspect, context_action::HideElements>;

struct ContextMenuEntry {
  std::string label{};
  ContextActionKind action{};
  std::string icon{};
  std::string hint{};
  bool enabled = true;
  bool checked = false;
};

// An absent entry is a separator.
using ContextMenuModel = std::vector<std::optional<ContextMenuEntry>>;

// The record the popup page draws for one entry.
struct ContextMenuItem {
  bool sep = false;
  std::string label{};
  std::string icon{};
  std::string hint{};
  bool disabled = false;
  uint32_t index = 0;
};

ContextMenuModel context_menu_items(const ContextTarget& target, const std::vector<EngineMenuEntry>& engine,
                                    const ContextMenuEnv& env);

std::vector<ContextMenuItem> context_items_for_popup(const ContextMenuModel& model);
json::Value context_item_json(const ContextMenuItem& item);
// {"items": [...]} for the popup layer.
json::Value context_menu_popup_data(const ContextMenuModel& model);

// The non-empty names of the engine's top-level entries, in order.
std::vector<std::string> engine_entry_names(const std::vector<EngineMenuEntry>& engine);

// The log word of an action kind.
const char* context_action_word(const ContextActionKind& action);

}  // namespace orvel
