/*
 * Holds the JSON tables for the command structs of cmd_popup.h, in the same three-step pattern as
 * cmd_places.cpp: rows, then the Record made from them, then the json_record overload selected by
 * the struct's type. Decoding a command asks for the Record of the chosen struct and fills the
 * members its rows point to. Rows are required, optional or, in FindText alone, defaulted, and
 * that choice decides which keys a page may leave out. The tables are constants, so nothing needs
 * to be set up before use.
 */
#include "core/ipc/cmd_popup.h"

#include "core/ipc/records.h"

namespace orvel::ipc::cmd {

// Two rows share a line, so kind, anchor and data are the required ones and focus and placement
// the optional ones. A page that has no data to give still has to send the key.
constexpr json::Field<Popup> kPopupFields[] = {
    json::required<&Popup::kind>("kind"),           json::required<&Popup::anchor>("anchor"),
    json::required<&Popup::data>("data"),           json::optional<&Popup::focus>("focus"),
    json::optional<&Popup::placement>("placement"),
};
constexpr json::Record<Popup> kPopup{"struct variant Cmd::Popup", kPopupFields};
// Defined outside the constexpr table so that other translation units can reach it; the table
// itself has internal linkage.
const json::Record<Popup>& json_record(json::Tag<Popup>) {
  return kPopup;
}

// Sends data alone, without the kind and anchor that Popup requires, so the receiver has to know
// by itself which popup is meant.
constexpr json::Field<PopupUpdate> kPopupUpdateFields[] = {
    json::required<&PopupUpdate::data>("data"),
};
constexpr json::Record<PopupUpdate> kPopupUpdate{"struct variant Cmd::PopupUpdate", kPopupUpdateFields};
const json::Record<PopupUpdate>& json_record(json::Tag<PopupUpdate>) {
  return kPopupUpdate;
}

// Only the key is carried, so which popup gets it is not part of the message.
constexpr json::Field<PopupKey> kPopupKeyFields[] = {
    json::required<&PopupKey::key>("key"),
};
constexpr json::Record<PopupKey> kPopupKey{"struct variant Cmd::PopupKey", kPopupKeyFields};
const json::Record<PopupKey>& json_record(json::Tag<PopupKey>) {
  return kPopupKey;
}

// A size report has to bring seq, width and height together; a partial one is refused. Only dpr
// may be missing, so code that scales by it needs a fallback.
constexpr json::Field<PopupSize> kPopupSizeFields[] = {
    json::required<&PopupSize::seq>("seq"),
    json::required<&PopupSize::width>("width"),
    json::required<&PopupSize::height>("height"),
    json::optional<&PopupSize::dpr>("dpr"),
};
constexpr json::Record<PopupSize> kPopupSize{"struct variant Cmd::PopupSize", kPopupSizeFields};
const json::Record<PopupSize>& json_record(json::Tag<PopupSize>) {
  return kPopupSize;
}

// The key is written keepOpen, in camel case, and the member has the same spelling. The two are
// tied only by this row, so renaming the member does not change what pages must send.
constexpr json::Field<PopupAction> kPopupActionFields[] = {
    json::required<&PopupAction::action>("action"),
    json::optional<&PopupAction::keepOpen>("keepOpen"),
};
constexpr json::Record<PopupAction> kPopupAction{"struct variant Cmd::PopupAction", kPopupActionFields};
const json::Record<PopupAction>& json_record(json::Tag<PopupAction>) {
  return kPopupAction;
}

// The payload is the whole command: there is no separate key for a kind or a target, so anything
// of that sort has to be inside it.
constexpr json::Field<ToShell> kToShellFields[] = {
    json::required<&ToShell::payload>("payload"),
};
constexpr json::Record<ToShell> kToShell{"struct variant Cmd::ToShell", kToShellFields};
const json::Record<ToShell>& json_record(json::Tag<ToShell>) {
  return kToShell;
}

// The anchor is required next to the id, so a hover without a place to show something is refused.
constexpr json::Field<HoverTab> kHoverTabFields[] = {
    json::required<&HoverTab::id>("id"),
    json::required<&HoverTab::anchor>("anchor"),
};
constexpr json::Record<HoverTab> kHoverTab{"struct variant Cmd::HoverTab", kHoverTabFields};
const json::Record<HoverTab>& json_record(json::Tag<HoverTab>) {
  return kHoverTab;
}

// Sent with the text alone; an empty string is still a present value and satisfies the row.
constexpr json::Field<OmniboxInput> kOmniboxInputFields[] = {
    json::required<&OmniboxInput::text>("text"),
};
constexpr json::Record<OmniboxInput> kOmniboxInput{"struct variant Cmd::OmniboxInput", kOmniboxInputFields};
const json::Record<OmniboxInput>& json_record(json::Tag<OmniboxInput>) {
  return kOmniboxInput;
}

// value is optional for every action alike, as the table cannot make it depend on action. Code
// that runs an action which needs a value has to check that one came.
constexpr json::Field<Media> kMediaFields[] = {
    json::required<&Media::action>("action"),
    json::required<&Media::id>("id"),
    json::optional<&Media::value>("value"),
};
constexpr json::Record<Media> kMedia{"struct variant Cmd::Media", kMediaFields};
const json::Record<Media>& json_record(json::Tag<Media>) {
  return kMedia;
}

// Has no id, unlike Media, so the action cannot name which media it is for.
constexpr json::Field<MiniPlayer> kMiniPlayerFields[] = {
    json::required<&MiniPlayer::action>("action"),
};
constexpr json::Record<MiniPlayer> kMiniPlayer{"struct variant Cmd::MiniPlayer", kMiniPlayerFields};
const json::Record<MiniPlayer>& json_record(json::Tag<MiniPlayer>) {
  return kMiniPlayer;
}

// app and value are independent of action here: {"action":"x"} decodes with neither. Which of them
// an action needs is for the receiver to check.
constexpr json::Field<SidePanel> kSidePanelFields[] = {
    json::required<&SidePanel::action>("action"),
    json::optional<&SidePanel::app>("app"),
    json::optional<&SidePanel::value>("value"),
};
constexpr json::Record<SidePanel> kSidePanel{"struct variant Cmd::SidePanel", kSidePanelFields};
const json::Record<SidePanel>& json_record(json::Tag<SidePanel>) {
  return kSidePanel;
}

// No row is required, so even a message with none of the three keys decodes. The table does not
// enforce any combination, such as a name that comes with a url; that check has to follow
// decoding.
constexpr json::Field<SideAppAdd> kSideAppAddFields[] = {
    json::optional<&SideAppAdd::preset>("preset"),
    json::optional<&SideAppAdd::name>("name"),
    json::optional<&SideAppAdd::url>("url"),
};
constexpr json::Record<SideAppAdd> kSideAppAdd{"struct variant Cmd::SideAppAdd", kSideAppAddFields};
const json::Record<SideAppAdd>& json_record(json::Tag<SideAppAdd>) {
  return kSideAppAdd;
}

constexpr json::Field<SideAppRemove> kSideAppRemoveFields[] = {
    json::required<&SideAppRemove::id>("id"),
};
constexpr json::Record<SideAppRemove> kSideAppRemove{"struct variant Cmd::SideAppRemove", kSideAppRemoveFields};
const json::Record<SideAppRemove>& json_record(json::Tag<SideAppRemove>) {
  return kSideAppRemove;
}

// delta tells how far to move and not where to, so the receiver has to know the current place and
// handle moves past either end.
constexpr json::Field<SideAppMove> kSideAppMoveFields[] = {
    json::required<&SideAppMove::id>("id"),
    json::required<&SideAppMove::delta>("delta"),
};
constexpr json::Record<SideAppMove> kSideAppMove{"struct variant Cmd::SideAppMove", kSideAppMoveFields};
const json::Record<SideAppMove>& json_record(json::Tag<SideAppMove>) {
  return kSideAppMove;
}

// Carries a change and not a level, so the same message sent twice is applied twice.
constexpr json::Field<Zoom> kZoomFields[] = {
    json::required<&Zoom::delta>("delta"),
};
constexpr json::Record<Zoom> kZoom{"struct variant Cmd::Zoom", kZoomFields};
const json::Record<Zoom>& json_record(json::Tag<Zoom>) {
  return kZoom;
}

// back and fresh are defaulted, not optional: when a key is missing the member takes a default
// value, and the receiver does not learn that it was missing. {"text":"cat"} is therefore a
// complete command.
constexpr json::Field<FindText> kFindTextFields[] = {
    json::required<&FindText::text>("text"),
    json::defaulted<&FindText::back>("back"),
    json::defaulted<&FindText::fresh>("fresh"),
};
constexpr json::Record<FindText> kFindText{"struct variant Cmd::FindText", kFindTextFields};
const json::Record<FindText>& json_record(json::Tag<FindText>) {
  return kFindText;
}

// Sends the host but not the wanted state, unlike AllowPopups, so the outcome depends on the state
// at the time the command runs.
constexpr json::Field<ToggleShield> kToggleShieldFields[] = {
    json::required<&ToggleShield::host>("host"),
};
constexpr json::Record<ToggleShield> kToggleShield{"struct variant Cmd::ToggleShield", kToggleShieldFields};
const json::Record<ToggleShield>& json_record(json::Tag<ToggleShield>) {
  return kToggleShield;
}

// The site is given through an id and not a host, in contrast to ToggleShield.
constexpr json::Field<ClearSiteData> kClearSiteDataFields[] = {
    json::required<&ClearSiteData::id>("id"),
};
constexpr json::Record<ClearSiteData> kClearSiteData{"struct variant Cmd::ClearSiteData", kClearSiteDataFields};
const json::Record<ClearSiteData>& json_record(json::Tag<ClearSiteData>) {
  return kClearSiteData;
}

// One table serves whatever setting is named, so it cannot tie key to a fitting kind of value. A
// known key with an unsuitable value gets past this point and has to be caught later.
constexpr json::Field<SetSetting> kSetSettingFields[] = {
    json::required<&SetSetting::key>("key"),
    json::required<&SetSetting::value>("value"),
};
constexpr json::Record<SetSetting> kSetSetting{"struct variant Cmd::SetSetting", kSetSettingFields};
const json::Record<SetSetting>& json_record(json::Tag<SetSetting>) {
  return kSetSetting;
}

// Only color may be left out; the receiver then has to pick one.
constexpr json::Field<CreateProfile> kCreateProfileFields[] = {
    json::required<&CreateProfile::name>("name"),
    json::optional<&CreateProfile::color>("color"),
};
constexpr json::Record<CreateProfile> kCreateProfile{"struct variant Cmd::CreateProfile", kCreateProfileFields};
const json::Record<CreateProfile>& json_record(json::Tag<CreateProfile>) {
  return kCreateProfile;
}

// id says which profile to change and must be sent. name and color are optional so that one can be
// changed without resending the other; a message with id alone decodes and asks for no change.
constexpr json::Field<UpdateProfile> kUpdateProfileFields[] = {
    json::required<&UpdateProfile::id>("id"),
    json::optional<&UpdateProfile::name>("name"),
    json::optional<&UpdateProfile::color>("color"),
};
constexpr json::Record<UpdateProfile> kUpdateProfile{"struct variant Cmd::UpdateProfile", kUpdateProfileFields};
const json::Record<UpdateProfile>& json_record(json::Tag<UpdateProfile>) {
  return kUpdateProfile;
}

// The id is the only key, so any confirmation has to happen before or after this command, not in
// it.
constexpr json::Field<DeleteProfile> kDeleteProfileFields[] = {
    json::required<&DeleteProfile::id>("id"),
};
constexpr json::Record<DeleteProfile> kDeleteProfile{"struct variant Cmd::DeleteProfile", kDeleteProfileFields};
const json::Record<DeleteProfile>& json_record(json::Tag<DeleteProfile>) {
  return kDeleteProfile;
}

// The page names itself in the message, and the row does not compare that name with a list of
// known pages.
constexpr json::Field<PageReady> kPageReadyFields[] = {
    json::required<&PageReady::page>("page"),
};
constexpr json::Record<PageReady> kPageReady{"struct variant Cmd::PageReady", kPageReadyFields};
const json::Record<PageReady>& json_record(json::Tag<PageReady>) {
  return kPageReady;
}

}  // namespace orvel::ipc::cmd
