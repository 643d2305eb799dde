/*
 * Defines how a download record maps to JSON and which text a failure code shows. The field table
 * names the members that are written, and the lookup hands out that one static table, so the
 * reference stays valid for the whole run.
 */
#include "core/downloads/download.h"

namespace orvel::downloads {
namespace {

// Tab, private mark and speed samples are left out on purpose: a member added here also goes into
// the list file.
constexpr json::Field<Download> kDownloadFields[] = {
    json::defaulted<&Download::id>("id"),
    json::defaulted<&Download::url>("url"),
    json::defaulted<&Download::path>("path"),
    json::defaulted<&Download::file>("file"),
    json::defaulted<&Download::received>("received"),
    json::defaulted<&Download::total>("total"),
    json::defaulted<&Download::state>("state"),
    json::defaulted<&Download::error>("error"),
    json::defaulted<&Download::started>("started"),
    json::defaulted<&Download::ended>("ended"),
    json::defaulted<&Download::speed>("speed"),
    json::defaulted<&Download::missing>("missing"),
    json::defaulted<&Download::recent>("recent"),
};
constexpr json::Record<Download> kDownload{"struct Download", kDownloadFields};

}  // namespace

const json::Record<Download>& json_record(json::Tag<Download>) {
  return kDownload;
}

bool download_in_flight(std::string_view state) {
  return state == kProgress;
}

std::string_view failure_text(uint32_t reason) {
  switch (reason) {
    case 2: return "Không có quyền ghi vào thư mục";
    case 3: return "Ổ đĩa đã đầy";
    case 4: return "Tên tệp quá dài";
    case 5: return "Tệp quá lớn";
    case 6:
    case 9: return "Windows chặn tệp vì có thể nguy hiểm";
    case 8: return "Bị chặn bởi chính sách";
    case 12:
    case 13:
    case 14:
    case 15:
    case 16: return "Lỗi mạng";
    case 17:
    case 19:
    case 23:
    case 24: return "Máy chủ gặp lỗi";
    case 18: return "Máy chủ không hỗ trợ tải tiếp";
    case 20:
    case 22: return "Máy chủ từ chối (cần đăng nhập?)";
    case 21: return "Chứng chỉ máy chủ có vấn đề";
    case 26: return "Đã huỷ";
    // The same words as the text decode_downloads gives a record it finds unfinished; change both
    // together.
    case 27: return "Orvel đã đóng khi đang tải";
    case 29: return "Trình tải bị dừng đột ngột";
    // Reason 0 ends here too; apply_progress passes it and then puts its own missing-file text in
    // place.
    default: return "Không tải được";
  }
}

}  // namespace orvel::downloads
