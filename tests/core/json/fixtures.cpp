#include "fixtures.h"

namespace fixture {

namespace {

constexpr json::Field<WindowState> kWindowStateFields[] = {
    json::defaulted<&WindowState::x>("x"),
    json::defaulted<&WindowState::y>("y"),
    json::defaulted<&WindowState::width>("width"),
    json::defaulted<&WindowState::height>("height"),
    json::defaulted<&WindowState::maximized>("maximized"),
};
constexpr json::Record<WindowState> kWindowState{"struct WindowState", kWindowStateFields};

constexpr json::Field<TimeLimit> kTimeLimitFields[] = {
    json::required<&TimeLimit::host>("host"),
    json::required<&TimeLimit::minutes>("minutes"),
};
constexpr json::Record<TimeLimit> kTimeLimit{"struct TimeLimit", kTimeLimitFields};

constexpr json::Field<Boost> kBoostFields[] = {
    json::defaulted<&Boost::on>("on"),
    json::defaulted<&Boost::font>("font"),
    json::defaulted<&Boost::look>("look"),
    json::defaulted<&Boost::css>("css"),
};
constexpr json::Record<Boost> kBoost{"struct Boost", kBoostFields};

constexpr std::string_view kThemeNames[] = {"system", "light", "dark"};

constexpr json::Field<Prefs> kPrefsFields[] = {
    json::defaulted<&Prefs::theme>("theme"),
    json::defaulted<&Prefs::sidebarWidth>("sidebarWidth"),
    json::defaulted<&Prefs::lastUpdateCheck>("lastUpdateCheck"),
    json::defaulted<&Prefs::accent>("accent"),
    json::defaulted<&Prefs::filterLists>("filterLists"),
    json::defaulted<&Prefs::hiddenElements>("hiddenElements"),
    json::defaulted<&Prefs::boosts>("boosts"),
    json::defaulted<&Prefs::timeLimits>("timeLimits"),
    json::defaulted<&Prefs::miniPlayerPos>("miniPlayerPos"),
    json::defaulted<&Prefs::window>("window"),
    json::defaulted<&Prefs::floatMigrated>("floatMigrated"),
    json::defaulted<&Prefs::lastRunVersion>("lastRunVersion"),
};

Prefs absent_prefs() {
  Prefs p;
  p.floatMigrated = false;
  p.lastRunVersion.clear();
  return p;
}

constexpr json::Record<Prefs> kPrefs{"struct Prefs", kPrefsFields, &absent_prefs};

constexpr json::Field<Navigate> kNavigateFields[] = {json::required<&Navigate::input>("input")};
constexpr json::Record<Navigate> kNavigate{"struct variant Cmd::Navigate", kNavigateFields};

constexpr json::Field<StopTab> kStopTabFields[] = {
    json::required<&StopTab::id>("id"),
    json::optional<&StopTab::reload>("reload"),
};
constexpr json::Record<StopTab> kStopTab{"struct variant Cmd::StopTab", kStopTabFields};

constexpr json::Field<FindText> kFindTextFields[] = {
    json::required<&FindText::text>("text"),
    json::defaulted<&FindText::back>("back"),
    json::defaulted<&FindText::fresh>("fresh"),
};
constexpr json::Record<FindText> kFindText{"struct variant Cmd::FindText", kFindTextFields};

constexpr json::Field<Rect> kRectFields[] = {
    json::required<&Rect::x>("x"),
    json::required<&Rect::y>("y"),
    json::required<&Rect::width>("width").also("w"),
    json::required<&Rect::height>("height").also("h"),
};
constexpr json::Record<Rect> kRect{"struct Rect", kRectFields};

constexpr json::Field<MediaVariantIn> kMediaVariantInFields[] = {
    json::required<&MediaVariantIn::url>("url"),
    json::defaulted<&MediaVariantIn::label>("label"),
};
constexpr json::Record<MediaVariantIn> kMediaVariantIn{"struct MediaVariantIn", kMediaVariantInFields};

constexpr json::Field<Count> kCountFields[] = {json::required<&Count::index, json::UsizeCodec>("index")};
constexpr json::Record<Count> kCount{"struct Count", kCountFields};

constexpr json::Field<Nest> kNestFields[] = {json::defaulted<&Nest::inner>("inner")};
constexpr json::Record<Nest> kNest{"struct Nest", kNestFields};

constexpr std::string_view kCmdNames[] = {"ready", "navigate", "stopTab", "findText", "back", "popup"};

}  // namespace

const json::Record<WindowState>& json_record(json::Tag<WindowState>) {
  return kWindowState;
}
const json::Record<TimeLimit>& json_record(json::Tag<TimeLimit>) {
  return kTimeLimit;
}
const json::Record<Boost>& json_record(json::Tag<Boost>) {
  return kBoost;
}
std::span<const std::string_view> json_enum(json::Tag<Theme>) {
  return kThemeNames;
}
const json::Record<Prefs>& json_record(json::Tag<Prefs>) {
  return kPrefs;
}
const json::Record<Navigate>& json_record(json::Tag<Navigate>) {
  return kNavigate;
}
const json::Record<StopTab>& json_record(json::Tag<StopTab>) {
  return kStopTab;
}
const json::Record<FindText>& json_record(json::Tag<FindText>) {
  return kFindText;
}
const json::Record<Rect>& json_record(json::Tag<Rect>) {
  return kRect;
}
const json::Record<MediaVariantIn>& json_record(json::Tag<MediaVariantIn>) {
  return kMediaVariantIn;
}
const json::Record<Count>& json_record(json::Tag<Count>) {
  return kCount;
}

const json::Record<Nest>& json_record(json::Tag<Nest>) {
  return kNest;
}

const json::TaggedEnum kCmd{"cmd", "internally tagged enum Cmd", kCmdNames};

}  // namespace fixture
