/*
 * Tables for two functions on file names: one picks the name shown for a download, the other tells
 * by extension whether a file is dangerous to open.
 */
#include "core/downloads/download_names.h"

#include <gtest/gtest.h>

namespace orvel::downloads {
namespace {

TEST(DisplayNameOfPath, FromThePathElseTheAddressElseTheFallback) {
  struct Case {
    std::string_view path, url, name;
  };
  // Both "/" and "\" split a path, and spaces around the name are trimmed. A path ending in a
  // slash has no name, so the address is used, without its query and fragment. A last part with
  // ":" is refused, as in "host:8080".
  const Case cases[] = {
      {"/home/u/Downloads/report.pdf", "https://x.vn/y", "report.pdf"},
      {"C:\\Users\\u\\Downloads\\báo cáo.docx", "", "báo cáo.docx"},
      {"/d/  spaced.txt  ", "", "spaced.txt"},
      {"", "https://example.com/a/b.zip?x=1#frag", "b.zip"},
      {"/d/", "https://example.com/a/b%20c.zip", "b%20c.zip"},  // no decoding
      {"", "https://example.com/", "example.com"},
      {"", "https://example.com/dir///", "dir"},
      {"", "about:blank", "tệp tải xuống"},
      {"", "https://host:8080", "tệp tải xuống"},  // the last part holds a ":"
      {"", "", "tệp tải xuống"},
  };
  for (const Case& c : cases) EXPECT_EQ(display_name_of_path(c.path, c.url), c.name) << c.path << " " << c.url;
}

TEST(IsDangerousFile, ByExtensionInAnyCase) {
  struct Case {
    std::string_view path;
    bool dangerous;
  };
  // Only the last extension counts, and a leading dot does not start one: ".desktop" is a plain
  // name.
  const Case cases[] = {
      {"setup.EXE", true},
      {"/d/run.command", true},
      {"tool.sh. ", true},  // trailing dots and spaces do not hide it
      {"/d/page.HTML", true},
      {"/d/app.AppImage", true},
      {"/d/x.searchconnector-ms", true},
      {"archive.tar.gz", false},
      {".bashrc", false},
      {"/d/.desktop", false},  // its only dot comes first
      {"Makefile", false},
      {"/d/photo.jpg", false},
      {"...", false},
      {"", false},
      {"/d/x.ex\xff", false},  // not UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(is_dangerous_file(c.path), c.dangerous) << c.path;
}

}  // namespace
}  // namespace orvel::downloads
