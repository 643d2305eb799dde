/*
 * Checks that media and mini-player commands are handed on to the window's services, and that the
 * downloads command closes the popup and brings up the internal downloads page. The fake services
 * note each call as a line of text, which the tests compare.
 */
#include <gtest/gtest.h>

#include "command_fixture.h"
#include "core/omnibox/internal_pages.h"

namespace orvel::win::testing {
namespace {

using ipc::IpcSource;

class MediaCommands : public CommandWindow {};

TEST_F(MediaCommands, ControlsGoToTheMediaPartWithTheirSource) {
  run(ipc::cmd::Media{.action = "seek", .id = 7, .value = 12.5}, IpcSource::popup());
  // A command without a value must stay distinct from one with a number: it is noted as "none".
  run(ipc::cmd::Media{.action = "mute", .id = 8, .value = std::nullopt}, IpcSource::page(3));
  run(ipc::cmd::MiniPlayer{.action = "toggle"});
  EXPECT_EQ(services.calls,
            (std::vector<std::string>{"media_command seek 7 12.5 Popup", "media_command mute 8 none Page(3)",
                                      "mini_player_command toggle"}));
}

TEST_F(MediaCommands, DownloadsClosesThePopupAndShowsTheDownloadsPage) {
  open("https://a.example/");
  run(ipc::cmd::Downloads{});
  EXPECT_EQ(services.calls, std::vector<std::string>{"close_popup"});
  ASSERT_TRUE(app.win.tabs.active);
  EXPECT_EQ(tab(*app.win.tabs.active).url, omnibox::internal_page_url("downloads"));
}

}  // namespace
}  // namespace orvel::win::testing
