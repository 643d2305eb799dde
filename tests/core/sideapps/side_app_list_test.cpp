/*
 * Checks adding, moving and looking up the apps pinned to the side bar. add_side_app returns the
 * new app or the reason for refusing it, and the list it is given here is const, so storing the
 * app is left to the caller. move_side_app reorders the list in place and tells whether anything
 * moved. side_app_url picks the address to open.
 */
#include "core/sideapps/side_app_list.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

SideApp app(std::string id, std::string url = "") {
  if (url.empty()) url = "https://" + id + ".example.com/";
  return SideApp{id, "App " + id, url};
}

std::vector<std::string> ids(const std::vector<SideApp>& apps) {
  std::vector<std::string> out;
  for (const auto& a : apps) out.push_back(a.id);
  return out;
}

// The order of checks decides which error is returned. A full list of twelve comes first, even if
// the preset is pinned already or the address is invalid. Then a known preset id wins and the
// given name and address are ignored. Any other id, Zalo with a capital included, leads to a
// custom app, whose address must be valid and not pinned yet.
TEST(AddSideApp, PresetOrCustomAppOrTheReasonItIsRefused) {
  // Twelve equal apps will do, because the limit looks at the length of the list and not at its
  // ids.
  const std::vector<SideApp> twelve(12, app("x"));
  // Eleven apps plus the real zalo make twelve, so a full list and a duplicate apply at once and
  // the row shows which is reported.
  std::vector<SideApp> twelve_with_zalo(11, app("x"));
  twelve_with_zalo.push_back(SideApp{"zalo", "Zalo", "https://chat.zalo.me/"});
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
      {"twelve apps, even when the preset is pinned", "zalo", std::nullopt, std::nullopt, twelve_with_zalo,
       std::nullopt, "Thanh bên chứa tối đa 12 ứng dụng."},
      {"twelve apps, even when the address is pinned", std::nullopt, "Chat", "https://chat.zalo.me/", twelve_with_zalo,
       std::nullopt, "Thanh bên chứa tối đa 12 ứng dụng."},
      {"twelve apps, even when the address is invalid", std::nullopt, "Chat", "about:blank", twelve, std::nullopt,
       "Thanh bên chứa tối đa 12 ứng dụng."},
      {"a preset id in other case is a custom app, here without address",
       "Zalo",
       "Zalo",
       "",
       {},
       std::nullopt,
       "Địa chỉ không hợp lệ — ví dụ: chat.zalo.me"},
      {"an invalid address",
       std::nullopt,
       "Intranet",
       "https://intranet",
       {},
       std::nullopt,
       "Địa chỉ không hợp lệ — ví dụ: chat.zalo.me"},
      {"an id made from the host",
       std::nullopt,
       "Chat",
       "https://chat.example.com/",
       {},
       SideApp{"chat-example-com", "Chat", "https://chat.example.com/"},
       ""},
      {"the id taken",
       std::nullopt,
       "Chat",
       "https://chat.example.com/",
       {app("chat-example-com", "https://a.com/")},
       SideApp{"chat-example-com-2", "Chat", "https://chat.example.com/"},
       ""},
      {"the id and the next taken",
       std::nullopt,
       "Chat",
       "https://chat.example.com/",
       {app("chat-example-com-2", "https://b.com/"), app("chat-example-com", "https://a.com/")},
       SideApp{"chat-example-com-3", "Chat", "https://chat.example.com/"},
       ""},
      {"a preset's id is never taken, pinned or not",
       std::nullopt,
       "",
       "https://www.zalo/",
       {},
       SideApp{"zalo-2", "zalo", "https://www.zalo/"},
       ""},
      {"another address of a host pinned already",
       std::nullopt,
       "Y",
       "https://a.example.com/y",
       {SideApp{"a-example-com", "X", "https://a.example.com/x"}},
       SideApp{"a-example-com-2", "Y", "https://a.example.com/y"},
       ""},
      {"no name: the host without www.",
       std::nullopt,
       std::nullopt,
       "https://www.example.com/",
       {},
       SideApp{"example-com", "example.com", "https://www.example.com/"},
       ""},
      {"a host of nothing but www. labels",
       std::nullopt,
       "W",
       "www.www.",
       {app("app", "https://a.com/")},
       SideApp{"app-2", "W", "https://www.www./"},
       ""},
      {"a name of 50 characters",
       std::nullopt,
       std::string(50, 'n'),
       "n.vn",
       {},
       SideApp{"n-vn", std::string(40, 'n'), "https://n.vn/"},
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
    // A row with an expected app must succeed and match it in full; the others must fail with
    // exactly the given message.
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
  // The target is index plus delta, held within 0 and 2: a at 0 with the largest int32 goes to 2,
  // and c at 2 with the smallest goes to 0. The result is false when the target is the old place,
  // as for c with 3, and when the id is unknown.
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
    // Built inside the loop because a move changes the list in place.
    std::vector<SideApp> apps{app("a"), app("b"), app("c")};
    EXPECT_EQ(move_side_app(apps, c.id, c.delta), c.moved) << c.id << " " << c.delta;
    EXPECT_EQ(ids(apps), c.order) << c.id << " " << c.delta;
  }
}

TEST(MoveSideApp, InALongerList) {
  struct Case {
    const char* id;
    int32_t delta;
    std::vector<std::string> order;
  };
  // The app is taken out and put in again, not swapped: d goes from 3 to 1 and b and c shift
  // right, where a swap would give a, d, c, b.
  const Case cases[] = {
      {"d", -2, {"a", "d", "b", "c"}},
      {"b", 100, {"a", "c", "d", "b"}},
      {"c", -100, {"c", "a", "b", "d"}},
  };
  for (const Case& c : cases) {
    std::vector<SideApp> apps{app("a"), app("b"), app("c"), app("d")};
    EXPECT_TRUE(move_side_app(apps, c.id, c.delta)) << c.id << " " << c.delta;
    EXPECT_EQ(ids(apps), c.order) << c.id << " " << c.delta;
  }
  // Only the first of two apps with one id moves.
  std::vector<SideApp> twice{app("a", "https://1.vn/"), app("b"), app("a", "https://2.vn/")};
  EXPECT_TRUE(move_side_app(twice, "a", 1));
  // The ids would read b, a, a whichever twin had moved, so the addresses are compared instead.
  EXPECT_EQ(twice[1].url, "https://1.vn/");
  EXPECT_EQ(twice[2].url, "https://2.vn/");
}

TEST(SideAppUrl, GivenAddressElseTheAppsElseNone) {
  const std::vector<SideApp> apps{app("a", "https://a.vn/"), app("b", "https://b.vn/")};
  // A given address wins without a look at the list, so even the unknown id z in the next line
  // does no harm.
  EXPECT_EQ(side_app_url("https://given.vn/x", apps, "a"), "https://given.vn/x");
  EXPECT_EQ(side_app_url("https://given.vn/x", apps, "z"), "https://given.vn/x");
  EXPECT_EQ(side_app_url(std::nullopt, apps, "b"), "https://b.vn/");
  // With neither an address nor a matching app the answer is nullopt, and the same holds for an
  // empty list and an empty id.
  EXPECT_EQ(side_app_url(std::nullopt, apps, "z"), std::nullopt);
  EXPECT_EQ(side_app_url(std::nullopt, {}, ""), std::nullopt);
}

}  // namespace
}  // namespace orvel
