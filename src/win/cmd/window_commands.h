#pragma once

// The handlers of the tab, window, navigation, popup, preview, address
// bar, media, side panel, settings, profile, history, bookmark, import,
// site-style, page-tool, new-tab, pop-up permission, diagnostic, recovery,
// task-manager and data-clearing commands: one overload of `handle_command`
// for each of them.

#include "win/cmd/bookmark_commands.h"
#include "win/cmd/clear_browsing_data.h"
#include "win/cmd/context_commands.h"
#include "win/cmd/diagnostic_commands.h"
#include "win/cmd/download_commands.h"
#include "win/cmd/downloads_command.h"
#include "win/cmd/group_commands.h"
#include "win/cmd/history_commands.h"
#include "win/cmd/http_fallback.h"
#include "win/cmd/import_commands.h"
#include "win/cmd/limit_commands.h"
#include "win/cmd/media_commands.h"
#include "win/cmd/nav_commands.h"
#include "win/cmd/news_command.h"
#include "win/cmd/newtab_upload.h"
#include "win/cmd/omnibox_commands.h"
#include "win/cmd/page_ready.h"
#include "win/cmd/page_switch_commands.h"
#include "win/cmd/page_tool_commands.h"
#include "win/cmd/popup_commands.h"
#include "win/cmd/popup_permission_commands.h"
#include "win/cmd/preview_commands.h"
#include "win/cmd/profile_commands.h"
#include "win/cmd/reader_commands.h"
#include "win/cmd/recovery_commands.h"
#include "win/cmd/setting_commands.h"
#include "win/cmd/shell_commands.h"
#include "win/cmd/shield_commands.h"
#include "win/cmd/side_commands.h"
#include "win/cmd/site_data_commands.h"
#include "win/cmd/site_style_commands.h"
#include "win/cmd/space_commands.h"
#include "win/cmd/tab_commands.h"
#include "win/cmd/tab_move_commands.h"
#include "win/cmd/task_commands.h"
#include "win/cmd/update_commands.h"
