/*
 * Ties the JSON keys of the window, tab and group commands to the struct members that hold them.
 * Each command has three linked pieces: a table of fields, a record that joins the table to a
 * descriptive name, and a json_record overload that hands the record out. Generic JSON code calls
 * the overload with a tag, gets the record and works through its fields. Tables and records are
 * compile-time constants, so they are ready before any dynamic initialization runs and need no
 * locking. Commands without fields have no entry here.
 */
#include "core/ipc/cmd_window.h"

#include "core/ipc/records.h"

namespace orvel::ipc::cmd {

// The member pointer is a template argument, so a wrong member name fails to compile, but the key
// beside it is plain text and a typo there compiles. Renaming a member therefore leaves its JSON
// key unchanged. Required entries name plain members and optional entries name std::optional
// members; keep the two in step when a field changes.
constexpr json::Field<ContentInsets> kContentInsetsFields[] = {
    json::required<&ContentInsets::left>("left"),   json::required<&ContentInsets::top>("top"),
    json::required<&ContentInsets::right>("right"), json::required<&ContentInsets::bottom>("bottom"),
    json::optional<&ContentInsets::dpr>("dpr"),     json::optional<&ContentInsets::vw>("vw"),
};
// The table must be defined before the record, whose constant initializer uses it. The name is a
// literal that the compiler can't compare with the type, so a copied block needs it edited by
// hand.
constexpr json::Record<ContentInsets> kContentInsets{"struct variant Cmd::ContentInsets", kContentInsetsFields};
// The tag is unnamed because only its type matters, to select the overload. The reference stays
// valid for the whole run, since the record has static storage.
const json::Record<ContentInsets>& json_record(json::Tag<ContentInsets>) {
  return kContentInsets;
}

constexpr json::Field<Window> kWindowFields[] = {
    json::required<&Window::action>("action"),
    json::optional<&Window::dir>("dir"),
};
constexpr json::Record<Window> kWindow{"struct variant Cmd::Window", kWindowFields};
const json::Record<Window>& json_record(json::Tag<Window>) {
  return kWindow;
}

// One entry is still an array, so adding a second field needs no change to the record or to the
// overload.
constexpr json::Field<Shortcut> kShortcutFields[] = {
    json::required<&Shortcut::name>("name"),
};
constexpr json::Record<Shortcut> kShortcut{"struct variant Cmd::Shortcut", kShortcutFields};
const json::Record<Shortcut>& json_record(json::Tag<Shortcut>) {
  return kShortcut;
}

// Only the action is required. A command with just that key leaves id, x, side and done empty, so
// the code that runs it must look before it uses them.
constexpr json::Field<Split> kSplitFields[] = {
    json::required<&Split::action>("action"), json::optional<&Split::id>("id"),     json::optional<&Split::x>("x"),
    json::optional<&Split::side>("side"),     json::optional<&Split::done>("done"),
};
constexpr json::Record<Split> kSplit{"struct variant Cmd::Split", kSplitFields};
const json::Record<Split>& json_record(json::Tag<Split>) {
  return kSplit;
}

// With no required entry, a command that carries none of these keys is still complete, and all
// four members stay empty.
constexpr json::Field<NewTab> kNewTabFields[] = {
    json::optional<&NewTab::url>("url"),
    json::optional<&NewTab::profile>("profile"),
    json::optional<&NewTab::incognito>("incognito"),
    json::optional<&NewTab::background>("background"),
};
constexpr json::Record<NewTab> kNewTab{"struct variant Cmd::NewTab", kNewTabFields};
const json::Record<NewTab>& json_record(json::Tag<NewTab>) {
  return kNewTab;
}

// The id is required, so the 0 that the struct starts with doesn't stand in for an id the sender
// left out.
constexpr json::Field<CloseTab> kCloseTabFields[] = {
    json::required<&CloseTab::id>("id"),
};
constexpr json::Record<CloseTab> kCloseTab{"struct variant Cmd::CloseTab", kCloseTabFields};
const json::Record<CloseTab>& json_record(json::Tag<CloseTab>) {
  return kCloseTab;
}

// Has the same shape as the table of CloseTab but can't share it, because a Field is typed by its
// struct and the member pointer belongs to that struct.
constexpr json::Field<CloseOtherTabs> kCloseOtherTabsFields[] = {
    json::required<&CloseOtherTabs::id>("id"),
};
constexpr json::Record<CloseOtherTabs> kCloseOtherTabs{"struct variant Cmd::CloseOtherTabs", kCloseOtherTabsFields};
const json::Record<CloseOtherTabs>& json_record(json::Tag<CloseOtherTabs>) {
  return kCloseOtherTabs;
}

constexpr json::Field<CloseTabsToRight> kCloseTabsToRightFields[] = {
    json::required<&CloseTabsToRight::id>("id"),
};
constexpr json::Record<CloseTabsToRight> kCloseTabsToRight{"struct variant Cmd::CloseTabsToRight",
                                                           kCloseTabsToRightFields};
const json::Record<CloseTabsToRight>& json_record(json::Tag<CloseTabsToRight>) {
  return kCloseTabsToRight;
}

// Keys of more than one word are written in camel case, as replaceBlank is here, and match the
// member's spelling.
constexpr json::Field<ActivateTab> kActivateTabFields[] = {
    json::required<&ActivateTab::id>("id"),
    json::optional<&ActivateTab::replaceBlank>("replaceBlank"),
};
constexpr json::Record<ActivateTab> kActivateTab{"struct variant Cmd::ActivateTab", kActivateTabFields};
const json::Record<ActivateTab>& json_record(json::Tag<ActivateTab>) {
  return kActivateTab;
}

// The open flag is required even when activate is given; activate alone doesn't make a full
// command.
constexpr json::Field<Overview> kOverviewFields[] = {
    json::required<&Overview::open>("open"),
    json::optional<&Overview::activate>("activate"),
};
constexpr json::Record<Overview> kOverview{"struct variant Cmd::Overview", kOverviewFields};
const json::Record<Overview>& json_record(json::Tag<Overview>) {
  return kOverview;
}

// The key is input rather than url, and the text is carried on as a plain string without being
// parsed as an address.
constexpr json::Field<Navigate> kNavigateFields[] = {
    json::required<&Navigate::input>("input"),
};
constexpr json::Record<Navigate> kNavigate{"struct variant Cmd::Navigate", kNavigateFields};
const json::Record<Navigate>& json_record(json::Tag<Navigate>) {
  return kNavigate;
}

// Here url is required, while NewTab has it optional; the two tables are not interchangeable
// although they share the keys url and profile.
constexpr json::Field<OpenUrl> kOpenUrlFields[] = {
    json::required<&OpenUrl::url>("url"),
    json::optional<&OpenUrl::newTab>("newTab"),
    json::optional<&OpenUrl::profile>("profile"),
};
constexpr json::Record<OpenUrl> kOpenUrl{"struct variant Cmd::OpenUrl", kOpenUrlFields};
const json::Record<OpenUrl>& json_record(json::Tag<OpenUrl>) {
  return kOpenUrl;
}

// The command carries the wanted state instead of flipping the present one, so pinned must be
// sent. For example, id 7 with pinned false asks for tab 7 to be unpinned, and repeating it asks
// for the same state.
constexpr json::Field<PinTab> kPinTabFields[] = {
    json::required<&PinTab::id>("id"),
    json::required<&PinTab::pinned>("pinned"),
};
constexpr json::Record<PinTab> kPinTab{"struct variant Cmd::PinTab", kPinTabFields};
const json::Record<PinTab>& json_record(json::Tag<PinTab>) {
  return kPinTab;
}

// As with PinTab, the wanted state is sent in full, so a missing muted is not taken for false.
constexpr json::Field<MuteTab> kMuteTabFields[] = {
    json::required<&MuteTab::id>("id"),
    json::required<&MuteTab::muted>("muted"),
};
constexpr json::Record<MuteTab> kMuteTab{"struct variant Cmd::MuteTab", kMuteTabFields};
const json::Record<MuteTab>& json_record(json::Tag<MuteTab>) {
  return kMuteTab;
}

constexpr json::Field<DuplicateTab> kDuplicateTabFields[] = {
    json::required<&DuplicateTab::id>("id"),
};
constexpr json::Record<DuplicateTab> kDuplicateTab{"struct variant Cmd::DuplicateTab", kDuplicateTabFields};
const json::Record<DuplicateTab>& json_record(json::Tag<DuplicateTab>) {
  return kDuplicateTab;
}

// Distinct from the command Reload, which has no fields and so no record; this one names its tab.
constexpr json::Field<ReloadTab> kReloadTabFields[] = {
    json::required<&ReloadTab::id>("id"),
};
constexpr json::Record<ReloadTab> kReloadTab{"struct variant Cmd::ReloadTab", kReloadTabFields};
const json::Record<ReloadTab>& json_record(json::Tag<ReloadTab>) {
  return kReloadTab;
}

constexpr json::Field<SleepTab> kSleepTabFields[] = {
    json::required<&SleepTab::id>("id"),
};
constexpr json::Record<SleepTab> kSleepTab{"struct variant Cmd::SleepTab", kSleepTabFields};
const json::Record<SleepTab>& json_record(json::Tag<SleepTab>) {
  return kSleepTab;
}

// All three keys are required, so the side of the target is spelled out each time. For example, id
// 5, target 9 and after true put 5, 9 and true into the members of the same names.
constexpr json::Field<MoveTab> kMoveTabFields[] = {
    json::required<&MoveTab::id>("id"),
    json::required<&MoveTab::target>("target"),
    json::required<&MoveTab::after>("after"),
};
constexpr json::Record<MoveTab> kMoveTab{"struct variant Cmd::MoveTab", kMoveTabFields};
const json::Record<MoveTab>& json_record(json::Tag<MoveTab>) {
  return kMoveTab;
}

// The keys equal those of MoveTab, but id counts groups here while target still names a tab, so
// the two commands must not be merged on the strength of their shape.
constexpr json::Field<MoveGroup> kMoveGroupFields[] = {
    json::required<&MoveGroup::id>("id"),
    json::required<&MoveGroup::target>("target"),
    json::required<&MoveGroup::after>("after"),
};
constexpr json::Record<MoveGroup> kMoveGroup{"struct variant Cmd::MoveGroup", kMoveGroupFields};
const json::Record<MoveGroup>& json_record(json::Tag<MoveGroup>) {
  return kMoveGroup;
}

// The profile is required here, unlike in NewTab and OpenUrl, because a move without a destination
// says nothing.
constexpr json::Field<MoveTabToProfile> kMoveTabToProfileFields[] = {
    json::required<&MoveTabToProfile::id>("id"),
    json::required<&MoveTabToProfile::profile>("profile"),
};
constexpr json::Record<MoveTabToProfile> kMoveTabToProfile{"struct variant Cmd::MoveTabToProfile",
                                                           kMoveTabToProfileFields};
const json::Record<MoveTabToProfile>& json_record(json::Tag<MoveTabToProfile>) {
  return kMoveTabToProfile;
}

constexpr json::Field<DetachTab> kDetachTabFields[] = {
    json::required<&DetachTab::id>("id"),
};
constexpr json::Record<DetachTab> kDetachTab{"struct variant Cmd::DetachTab", kDetachTabFields};
const json::Record<DetachTab>& json_record(json::Tag<DetachTab>) {
  return kDetachTab;
}

constexpr json::Field<MoveTabToNewWindow> kMoveTabToNewWindowFields[] = {
    json::required<&MoveTabToNewWindow::id>("id"),
};
constexpr json::Record<MoveTabToNewWindow> kMoveTabToNewWindow{"struct variant Cmd::MoveTabToNewWindow",
                                                               kMoveTabToNewWindowFields};
const json::Record<MoveTabToNewWindow>& json_record(json::Tag<MoveTabToNewWindow>) {
  return kMoveTabToNewWindow;
}

// The single field is optional, so the struct still needs a record even though a command may
// arrive without any key.
constexpr json::Field<NewWindow> kNewWindowFields[] = {
    json::optional<&NewWindow::incognito>("incognito"),
};
constexpr json::Record<NewWindow> kNewWindow{"struct variant Cmd::NewWindow", kNewWindowFields};
const json::Record<NewWindow>& json_record(json::Tag<NewWindow>) {
  return kNewWindow;
}

// Required means that the key tabIds is there, not that the list has anything in it, so an empty
// list needs handling where the command is run. The color may be left out.
constexpr json::Field<CreateGroup> kCreateGroupFields[] = {
    json::required<&CreateGroup::tabIds>("tabIds"),
    json::required<&CreateGroup::name>("name"),
    json::optional<&CreateGroup::color>("color"),
};
constexpr json::Record<CreateGroup> kCreateGroup{"struct variant Cmd::CreateGroup", kCreateGroupFields};
const json::Record<CreateGroup>& json_record(json::Tag<CreateGroup>) {
  return kCreateGroup;
}

// Only the id is required, which makes this a partial change. For example, id 3 with collapsed
// true leaves name and color empty, and an empty member can be told from a new value.
constexpr json::Field<UpdateGroup> kUpdateGroupFields[] = {
    json::required<&UpdateGroup::id>("id"),
    json::optional<&UpdateGroup::name>("name"),
    json::optional<&UpdateGroup::color>("color"),
    json::optional<&UpdateGroup::collapsed>("collapsed"),
};
constexpr json::Record<UpdateGroup> kUpdateGroup{"struct variant Cmd::UpdateGroup", kUpdateGroupFields};
const json::Record<UpdateGroup>& json_record(json::Tag<UpdateGroup>) {
  return kUpdateGroup;
}

// A group that is left out stays empty instead of becoming 0, so it isn't mistaken for a group id.
constexpr json::Field<SetTabGroup> kSetTabGroupFields[] = {
    json::required<&SetTabGroup::id>("id"),
    json::optional<&SetTabGroup::group>("group"),
};
constexpr json::Record<SetTabGroup> kSetTabGroup{"struct variant Cmd::SetTabGroup", kSetTabGroupFields};
const json::Record<SetTabGroup>& json_record(json::Tag<SetTabGroup>) {
  return kSetTabGroup;
}

// Ungroup and CloseGroup both carry a lone id, so the command's name is all that separates them in
// a message.
constexpr json::Field<Ungroup> kUngroupFields[] = {
    json::required<&Ungroup::id>("id"),
};
constexpr json::Record<Ungroup> kUngroup{"struct variant Cmd::Ungroup", kUngroupFields};
const json::Record<Ungroup>& json_record(json::Tag<Ungroup>) {
  return kUngroup;
}

constexpr json::Field<CloseGroup> kCloseGroupFields[] = {
    json::required<&CloseGroup::id>("id"),
};
constexpr json::Record<CloseGroup> kCloseGroup{"struct variant Cmd::CloseGroup", kCloseGroupFields};
const json::Record<CloseGroup>& json_record(json::Tag<CloseGroup>) {
  return kCloseGroup;
}

// Names the profile by a string key and carries no wanted state, unlike PinTab, so sending it
// twice is not the same as sending it once.
constexpr json::Field<ToggleProfileCollapsed> kToggleProfileCollapsedFields[] = {
    json::required<&ToggleProfileCollapsed::profile>("profile"),
};
constexpr json::Record<ToggleProfileCollapsed> kToggleProfileCollapsed{"struct variant Cmd::ToggleProfileCollapsed",
                                                                       kToggleProfileCollapsedFields};
const json::Record<ToggleProfileCollapsed>& json_record(json::Tag<ToggleProfileCollapsed>) {
  return kToggleProfileCollapsed;
}

}  // namespace orvel::ipc::cmd
