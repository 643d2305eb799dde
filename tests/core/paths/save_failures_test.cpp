#include "core/paths/save_failures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace orvel::paths {
namespace {

// A write as the stored-file writers report it: the file, then the
// system's text for the errno.
Status failed_with(int code) {
  return fail(std::string("/data/Profiles/default/bookmarks.json: ") + std::strerror(code));
}

TEST(SaveFailureCause, NamesTheCausesAUserCanActOn) {
  struct Case {
    Status outcome;
    std::string cause;
  };
  const Case cases[] = {
      {failed_with(ENOSPC), "ổ đĩa đã đầy"},
      {failed_with(EDQUOT), "ổ đĩa đã hết dung lượng cho phép"},
      {failed_with(EROFS), "thư mục dữ liệu chỉ cho phép đọc"},
      {failed_with(EACCES), "không có quyền ghi vào thư mục dữ liệu"},
      {failed_with(EPERM), "không có quyền ghi vào thư mục dữ liệu"},
      {failed_with(EFBIG), std::string("lỗi khi ghi tệp (") + std::strerror(EFBIG) + ")"},
      {fail("không ghi đè tệp mã hoá khi chưa có khoá mã hoá"),
       "lỗi khi ghi tệp (không ghi đè tệp mã hoá khi chưa có khoá mã hoá)"},
  };
  for (const Case& c : cases) EXPECT_EQ(save_failure_cause(c.outcome.error()), c.cause) << c.outcome.message();
}

TEST(SaveFailures, EachDataAndCauseIsToldOnceAndAWriteThatGoesThroughClearsIt) {
  SaveFailures failures;
  EXPECT_FALSE(failures.note("dấu trang", {}));
  EXPECT_FALSE(failures.any());

  EXPECT_TRUE(failures.note("dấu trang", failed_with(ENOSPC)));
  EXPECT_FALSE(failures.note("dấu trang", failed_with(ENOSPC)));  // the retry fails the same way
  EXPECT_TRUE(failures.note("cài đặt", failed_with(ENOSPC)));     // other data: told of its own
  EXPECT_EQ(failures.unsaved(), (std::vector<UnsavedData>{{"dấu trang", "dấu trang", "ổ đĩa đã đầy"},
                                                          {"cài đặt", "cài đặt", "ổ đĩa đã đầy"}}));
  EXPECT_EQ(unsaved_list_text(failures.unsaved()), "dấu trang (ổ đĩa đã đầy), cài đặt (ổ đĩa đã đầy)");

  // A new cause is told; the entry holds the latest one.
  EXPECT_TRUE(failures.note("dấu trang", failed_with(EROFS)));
  EXPECT_EQ(failures.unsaved()[0].cause, "thư mục dữ liệu chỉ cho phép đọc");

  EXPECT_FALSE(failures.note("dấu trang", {}));
  EXPECT_EQ(failures.unsaved(), (std::vector<UnsavedData>{{"cài đặt", "cài đặt", "ổ đĩa đã đầy"}}));
  // Failing again after a write that went through: listed again, but the
  // user already heard of that cause in this run.
  EXPECT_FALSE(failures.note("dấu trang", failed_with(ENOSPC)));
  EXPECT_EQ(failures.unsaved().size(), 2u);

  // Two files of one kind are told apart by their key.
  EXPECT_TRUE(failures.note("bookmarks:p1", "dấu trang của hồ sơ “Việc”", failed_with(ENOSPC)));
  EXPECT_FALSE(failures.note("bookmarks:p2", "dấu trang của hồ sơ “Nhà”", {}));
  EXPECT_EQ(failures.unsaved().size(), 3u);
}

}  // namespace
}  // namespace orvel::paths
