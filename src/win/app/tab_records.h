#pragma once

// The records the browser's own pages get about tabs: the tab strip's full
// record, the preview card's short one, a group's and a page's security.

#include <cstdint>
#include <string_view>

#include "core/json/sink.h"
#include "core/json/value.h"
#include "core/tabs/page_security.h"
#include "core/tabs/tab.h"
#include "core/tabs/tab_group.h"
#include "win/app/app.h"

namespace orvel::win {

// Every field of a tab the chrome page shows, 30 keys; `security` as the
// level's name. write_tab puts the same record into a sink.
json::Value tab_json(const tabs::Tab& tab);
void write_tab(json::Sink& sink, const tabs::Tab& tab);

// {id, profile, name, color, collapsed}.
json::Value group_json(const tabs::TabGroup& group);

// The eleven keys of the record, `level` as its name.
json::Value security_json(const tabs::PageSecurity& info);

// What the engine reported for the tab in the active window, else what its
// address alone says (no connection details).
tabs::PageSecurity tab_security_info(const App& app, const tabs::Tab& tab);

// "/<kind>/<id>?v=<revision>", where the chrome page loads a tab's site
// icon ("favicon") or thumbnail ("thumb") from; null for revision 0 (none).
json::Value tab_image_path(std::string_view kind, uint64_t id, uint32_t revision);

// The preview card of a tab of the active window; null when the window has
// no tab with that id.
json::Value tab_ui_json(const App& app, uint64_t tab);

}  // namespace orvel::win
