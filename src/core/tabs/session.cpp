#include "core/tabs/session.h"

namespace orvel::tabs {
namespace {

using OptionalIndex = json::OptionalCodec<std::uint64_t, json::UsizeCodec>;

constexpr json::Field<SavedTab> tab_fields[] = {
    json::required<&SavedTab::profile>("profile"), json::required<&SavedTab::url>("url"),
    json::defaulted<&SavedTab::title>("title"),    json::defaulted<&SavedTab::pinned>("pinned"),
    json::optional<&SavedTab::group>("group"),     json::defaulted<&SavedTab::space>("space"),
};
constexpr json::Record<SavedTab> tab_record{"struct SavedTab", tab_fields};

constexpr json::Field<TabGroup> group_fields[] = {
    json::required<&TabGroup::id>("id"),
    json::required<&TabGroup::profile>("profile"),
    json::required<&TabGroup::name>("name"),
    json::required<&TabGroup::color>("color"),
    json::defaulted<&TabGroup::collapsed>("collapsed"),
};
constexpr json::Record<TabGroup> group_record{"struct TabGroup", group_fields};

constexpr json::Field<SavedSplit> split_fields[] = {
    json::required<&SavedSplit::a, json::UsizeCodec>("a"),
    json::required<&SavedSplit::b, json::UsizeCodec>("b"),
    json::required<&SavedSplit::ratio>("ratio"),
};
constexpr json::Record<SavedSplit> split_record{"struct SavedSplit", split_fields};

constexpr json::Field<SavedWindow> window_fields[] = {
    json::defaulted<&SavedWindow::tabs>("tabs"),
    json::defaulted<&SavedWindow::groups>("groups"),
    json::optional<&SavedWindow::active, OptionalIndex>("active"),
    json::defaulted<&SavedWindow::collapsed_profiles>("collapsedProfiles"),
    json::optional<&SavedWindow::split>("split"),
    json::defaulted<&SavedWindow::x>("x"),
    json::defaulted<&SavedWindow::y>("y"),
    json::defaulted<&SavedWindow::width>("width"),
    json::defaulted<&SavedWindow::height>("height"),
    json::defaulted<&SavedWindow::maximized>("maximized"),
};
constexpr json::Record<SavedWindow> window_record{"struct SavedWindow", window_fields};

constexpr json::Field<SavedSession> session_fields[] = {
    json::defaulted<&SavedSession::tabs>("tabs"),
    json::defaulted<&SavedSession::groups>("groups"),
    json::optional<&SavedSession::active, OptionalIndex>("active"),
    json::defaulted<&SavedSession::collapsed_profiles>("collapsedProfiles"),
    json::optional<&SavedSession::split>("split"),
    json::defaulted<&SavedSession::windows>("windows"),
};
constexpr json::Record<SavedSession> session_record{"struct SavedSession", session_fields};

}  // namespace

const json::Record<SavedTab>& json_record(json::Tag<SavedTab>) {
  return tab_record;
}
const json::Record<TabGroup>& json_record(json::Tag<TabGroup>) {
  return group_record;
}
const json::Record<SavedSplit>& json_record(json::Tag<SavedSplit>) {
  return split_record;
}
const json::Record<SavedWindow>& json_record(json::Tag<SavedWindow>) {
  return window_record;
}
const json::Record<SavedSession>& json_record(json::Tag<SavedSession>) {
  return session_record;
}

}  // namespace orvel::tabs
