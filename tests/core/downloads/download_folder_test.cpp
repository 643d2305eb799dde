/*
 * Checks how the download folder is chosen. xdg_download_dir reads the folder out of the text of a
 * user-dirs file, and download_dir decides between the user's setting, that file and a Downloads
 * folder in the home. Home and config folder are passed in, so the results do not depend on the
 * machine running the tests.
 */
#include "core/downloads/download_folder.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel::downloads {
namespace {

TEST(XdgDownloadDir, ReadsTheQuotedLineTheWayUserDirsWritesIt) {
  struct Case {
    const char* name;
    std::string_view text;
    std::optional<std::string> folder;
  };
  // Spaces before the name and around "=" are accepted, and a trailing slash is dropped:
  // "/data/dl/" gives "/data/dl". A value that is neither absolute nor under $HOME gives nothing.
  const Case cases[] = {
      {"home relative", "XDG_DOWNLOAD_DIR=\"$HOME/Tải về\"\n", "/home/u/Tải về"},
      {"absolute", "  XDG_DOWNLOAD_DIR = \"/data/dl/\"", "/data/dl"},
      {"the last line wins",
       "# XDG_DOWNLOAD_DIR=\"/commented\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"/a\"\n"
       "XDG_DOWNLOAD_DIR=\"$HOME/b\"\n",
       "/home/u/b"},
      {"the home folder itself", "XDG_DOWNLOAD_DIR=\"$HOME\"", "/home/u"},
      {"relative", "XDG_DOWNLOAD_DIR=\"Downloads\"", std::nullopt},
      {"another variable", "XDG_DOWNLOAD_DIRS=\"/x\"", std::nullopt},
      {"unquoted", "XDG_DOWNLOAD_DIR=/x", std::nullopt},
      {"$HOME glued to a name", "XDG_DOWNLOAD_DIR=\"$HOMEx/d\"", std::nullopt},
      {"commented out", "#XDG_DOWNLOAD_DIR=\"/x\"", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(xdg_download_dir(c.text, "/home/u"), c.folder) << c.name;
  EXPECT_EQ(xdg_download_dir("XDG_DOWNLOAD_DIR=\"$HOME/d\"", ""), std::nullopt) << "no home to expand";
}

TEST(DownloadDir, TheSettingElseTheXdgFolderElseDownloadsNeverTheCurrentFolder) {
  testing::TempDir dir;
  const std::string home = (dir / "home").string();
  const std::string config = (dir / "config").string();
  // The two files name different folders, so the result tells which of them was read.
  testing::write_bytes(dir / "config" / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Tải xuống\"\n");
  testing::write_bytes(dir / "home" / ".config" / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"/from/home/config\"\n");
  const FolderEnv with_config{home, config};
  const FolderEnv default_config{home, ""};
  const FolderEnv relative_config{home, "config"};
  const FolderEnv no_files{(dir / "nobody").string(), ""};
  const FolderEnv nothing{"", ""};
  struct Case {
    const char* name;
    std::string_view setting;
    // Refers to the locals above, which must outlive the table.
    const FolderEnv& env;
    std::string folder;
  };
  // Blank and relative settings fall through to the XDG file, but a usable one is kept to the
  // letter, including its trailing space. With no home and no setting the answer is empty, not a
  // relative path.
  const Case cases[] = {
      {"an absolute setting, as it is", "/mnt/dl ", with_config, "/mnt/dl "},
      {"a blank setting", " \t", with_config, home + "/Tải xuống"},
      {"a relative setting", "dl", with_config, home + "/Tải xuống"},
      {"the setting \".\"", ".", with_config, home + "/Tải xuống"},
      {"~/.config without XDG_CONFIG_HOME", "", default_config, "/from/home/config"},
      {"a relative XDG_CONFIG_HOME is ignored", "", relative_config, "/from/home/config"},
      {"no user-dirs file", "", no_files, (dir / "nobody" / "Downloads").string()},
      {"no home at all", "", nothing, ""},
      {"no home, but a setting", "/x", nothing, "/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(download_dir(c.setting, c.env), c.folder) << c.name;
}

}  // namespace
}  // namespace orvel::downloads
