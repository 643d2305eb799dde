#include "core/sideapps/side_app_list.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

SideApp app(std::string id, std::string url = "") {
  if (url.empty()) url = "https://" + id + ".example.com/";
  return SideApp{id, "App " + id, url};
}

TEST(AddSideApp, PresetOrCustomAppOrTheReasonItIsRefused) {
  const std::vector<SideApp> twelve(12, app("x"));
  struct Case {
    const char* name;
    std::optional<std::string> preset, given_name, url;
    std::vector<SideApp> apps;
    std::optional<SideApp> added;  // none: refused with `error`
    std::string error;
  };
  const Case cases[] = {
      {"a preset, its own name and address",
       "zalo",
       "Ignored",
       "https://ignored.com/",
       {},
       SideApp{"zalo", "Zalo", "https://chat.zalo.me/"},
       ""},
      {"a preset already pinned",
       "zalo",
       std::nullopt,
       std::nullopt,
       {SideApp{"zalo", "Z", "https://chat.zalo.me/"}},
       std::nullopt,
       "Zalo đã có trên thanh bên."},
      {"twelve apps, checked first", "zalo", std::nullopt, std::nullopt, twelve, std::nullopt,
       "Thanh bên chứa tối đa 12 ứng dụng."},
      {"an unknown preset id is a custom app",
       "nope",
       "Mail",
       "mail.example.com",
       {},
       SideApp{"mail-example-com", "Mail", "https://mail.example.com/"},
       ""},
      {"no address",
       std::nullopt,
       "Mail",
       std::nullopt,
       {},
       std::nullopt,
       "Địa chỉ không hợp lệ — ví dụ: chat.zalo.me"},
      {"an address already pinned",
       std::nullopt,
       "Mail",
       "https://Mail.Example.com",
       {app("m", "https://mail.example.com/")},
       std::nullopt,
       "Địa chỉ này đã có trên thanh bên."},
      {"leading www. labels leave the id and blank name",
       std::nullopt,
       "  ",
       "www.www.Chat.Example.com/x",
       {},
       SideApp{"chat-example-com", "chat.example.com", "https://www.www.chat.example.com/x"},
       ""},
      {"ids taken count up",
       std::nullopt,
       "M",
       "mail.example.com",
       {app("mail-example-com", "https://a.com/"), app("mail-example-com-2", "https://b.com/")},
       SideApp{"mail-example-com-3", "M", "https://mail.example.com/"},
       ""},
      {"a name cut to 40 characters",
       std::nullopt,
       " " + std::string(39, 'a') + "ữb ",
       "a.vn",
       {},
       SideApp{"a-vn", std::string(39, 'a') + "ữ", "https://a.vn/"},
       ""},
  };
  for (const Case& c : cases) {
    const Result<SideApp> got = add_side_app(c.preset, c.given_name, c.url, c.apps);
    if (c.added) {
      ASSERT_TRUE(got) << c.name << ": " << got.message();
      EXPECT_EQ(*got, *c.added) << c.name;
    } else {
      ASSERT_FALSE(got) << c.name;
      EXPECT_EQ(got.message(), c.error) << c.name;
    }
  }
}

TEST(MoveSideApp, ByDeltaClampedToTheEnds) {
  struct Case {
    const char* id;
    int32_t delta;
    bool moved;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"b", 1, true, {"a", "c", "b"}},
      {"b", -1, true, {"b", "a", "c"}},
      {"a", std::numeric_limits<int32_t>::max(), true, {"b", "c", "a"}},
      {"c", std::numeric_limits<int32_t>::min(), true, {"c", "a", "b"}},
      {"a", -1, false, {"a", "b", "c"}},
      {"c", 3, false, {"a", "b", "c"}},
      {"b", 0, false, {"a", "b", "c"}},
      {"z", 1, false, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    std::vector<SideApp> apps{app("a"), app("b"), app("c")};
    EXPECT_EQ(move_side_app(apps, c.id, c.delta), c.moved) << c.id << " " << c.delta;
    std::vector<std::string> order;
    for (const auto& a : apps) order.push_back(a.id);
    EXPECT_EQ(order, c.order) << c.id << " " << c.delta;
  }
}

}  // namespace
}  // namespace orvel
