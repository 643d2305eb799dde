/*
 * Turns the menu model into the records and JSON that the popup draws. Each record carries its
 * position in the model, and the JSON sends that position back in the "contextAction" command.
 * Texts that are empty and flags that are off are left out of the JSON.
 */
#include <nlohmann/json.hpp>

#include "core/context_menu/context_menu.h"

namespace orvel {

std::vector<ContextMenuItem> context_items_for_popup(const ContextMenuModel& model) {
  std::vector<ContextMenuItem> items;
  items.reserve(model.size());
  // Separators take up positions too: in a model of entry, separator, entry, the last has index 2.
  // The index therefore leads straight back into the same model.
  for (uint32_t i = 0; i < model.size(); ++i) {
    const auto& entry = model[i];
    if (!entry) {
      items.push_back({.sep = true, .index = i});
      continue;
    }
    items.push_back({.label = entry->label,
                     .icon = entry->checked ? "check" : entry->icon,
                     .hint = entry->hint,
                     .disabled = !entry->enabled,
                     .index = i});
  }
  return items;
}

json::Value context_item_json(const ContextMenuItem& item) {
  if (item.sep) return json::Value{{"sep", true}};
  json::Value out = json::Value::object();
  if (!item.label.empty()) out["label"] = item.label;
  if (!item.icon.empty()) out["icon"] = item.icon;
  if (!item.hint.empty()) out["hint"] = item.hint;
  if (item.disabled) out["disabled"] = true;
  out["act"] = json::Value{{"cmd", "contextAction"}, {"index", item.index}};
  out["keep"] = true;
  return out;
}

json::Value context_menu_popup_data(const ContextMenuModel& model) {
  json::Value items = json::Value::array();
  for (const auto& item : context_items_for_popup(model)) items.push_back(context_item_json(item));
  return json::Value{{"items", std::move(items)}};
}

const char* context_action_word(const ContextActionKind& action) {
  // The numbers are positions in the ContextActionKind variant, so reordering its types changes
  // the words without a compile error. Position 6, CopyText, and those after it share the default.
  switch (action.index()) {
    case 0: return "của WebKit";
    case 1: return "mở tab";
    case 2: return "mở cửa sổ";
    case 3: return "xem nhanh";
    case 4: return "mở bên cạnh";
    case 5: return "lưu ảnh";
    default: return "khác";
  }
}

}  // namespace orvel
