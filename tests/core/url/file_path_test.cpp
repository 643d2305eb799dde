#include "core/url/file_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel::url {
namespace {

TEST(FileUrlFromPath, ConvertsAbsolutePaths) {
  struct Case {
    std::string path;
    const char* url;
  };
  for (const Case& c : std::vector<Case>{
           {"/", "file:///"},
           {"/tmp/a b.html", "file:///tmp/a%20b.html"},
           {"/home/u/Tài liệu/", "file:///home/u/T%C3%A0i%20li%E1%BB%87u/"},
           {"/tmp/100%.txt", "file:///tmp/100%25.txt"},
           {"/tmp/q?#x", "file:///tmp/q%3F%23x"},
           {"/tmp/a\\b", "file:///tmp/a%5Cb"},
           {"/C|/x", "file:///C%7C/x"},
           {"/tmp/%2e%2e/x", "file:///tmp/%252e%252e/x"},
           {"/tmp//./a", "file:///tmp/a"},
           {"/tmp/.", "file:///tmp/"},
           {"/tmp/../etc", "file:///etc"},
           {"/x/\xFF", "file:///x/%FF"},
           {"/x/{a}^`", "file:///x/%7Ba%7D%5E%60"},
       }) {
    auto url = file_url_from_path(c.path);
    ASSERT_TRUE(url.ok()) << c.path << ": " << url.message();
    EXPECT_EQ(*url, c.url) << c.path;
  }
}

TEST(FileUrlFromPath, RefusesWhatIsNotAnAbsolutePath) {
  for (const std::string& path :
       std::vector<std::string>{"", "tmp/a", "./a", "C:\\Users\\a", "C:/Users/a", "~/a", std::string("/tmp/a\0b", 8)}) {
    EXPECT_FALSE(file_url_from_path(path).ok()) << path;
  }
}

}  // namespace
}  // namespace orvel::url
