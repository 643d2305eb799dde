#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "core/omnibox/suggestion.h"

namespace orvel::omnibox {

// The browser's own pages the address bar offers, in the order it offers
// them, with the titles it shows. The new-tab page is never offered.
struct InternalPageRow {
  std::string_view page;
  std::string_view title;
};
inline constexpr std::array<InternalPageRow, 9> kInternalPageRows{{
    {"settings", "Cài đặt"},
    {"history", "Lịch sử"},
    {"bookmarks", "Dấu trang"},
    {"privacy", "Quyền riêng tư"},
    {"about", "Giới thiệu"},
    {"whatsnew", "Có gì mới"},
    {"recovery", "Sự cố & khôi phục"},
    {"tasks", "Trình quản lý tác vụ"},
    {"downloads", "Tải xuống"},
}};

// The rows of the pages whose name, lower-case title or "orvel://" address
// begins with `lowered` (the typed text, lower-cased).
std::vector<Suggestion> internal_page_suggestions(std::string_view lowered);

}  // namespace orvel::omnibox
