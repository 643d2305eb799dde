/*
 * Ties the members of each cmd_places.h struct that has any to the JSON keys they are read from
 * and written to. Each command has three pieces in a fixed order: a constexpr array of rows that
 * pair a key with a member, a Record built from that array, and a json_record overload that hands
 * the Record out. The struct's type, carried by json::Tag, picks the overload, so JSON code
 * reaches a table without knowing its name. The tables are constants private to this translation
 * unit, and no state changes at run time.
 */
#include "core/ipc/cmd_places.h"

#include "core/ipc/records.h"

namespace orvel::ipc::cmd {

// {"query":"cat","offset":50} gives query "cat" and offset 50. UsizeCodec has to be named here:
// offset is a plain std::uint64_t, so its type alone cannot set it apart from an id such as
// BookmarkRemove::id, whose row names no codec.
constexpr json::Field<HistoryQuery> kHistoryQueryFields[] = {
    json::required<&HistoryQuery::query>("query"),
    json::required<&HistoryQuery::offset, json::UsizeCodec>("offset"),
};
// Built at compile time from the array above, which therefore has to come first. The array has
// static storage, so it lasts as long as the Record does.
constexpr json::Record<HistoryQuery> kHistoryQuery{"struct variant Cmd::HistoryQuery", kHistoryQueryFields};
// The parameter has no name because only its type counts. HistoryQuery belongs to this namespace,
// so argument-dependent lookup finds the overload even from an unqualified call in generic code.
// The returned reference is to a constant and stays valid for the whole run.
const json::Record<HistoryQuery>& json_record(json::Tag<HistoryQuery>) {
  return kHistoryQuery;
}

// History entries are named by address, not by an id as bookmarks are in BookmarkRemove.
constexpr json::Field<HistoryDelete> kHistoryDeleteFields[] = {
    json::required<&HistoryDelete::url>("url"),
};
constexpr json::Record<HistoryDelete> kHistoryDelete{"struct variant Cmd::HistoryDelete", kHistoryDeleteFields};
const json::Record<HistoryDelete>& json_record(json::Tag<HistoryDelete>) {
  return kHistoryDelete;
}

// The row has to stay required: the member's default of 0 means the whole history, so a message
// that forgot the key must not fall back to it.
constexpr json::Field<HistoryClear> kHistoryClearFields[] = {
    json::required<&HistoryClear::since>("since"),
};
constexpr json::Record<HistoryClear> kHistoryClear{"struct variant Cmd::HistoryClear", kHistoryClearFields};
const json::Record<HistoryClear>& json_record(json::Tag<HistoryClear>) {
  return kHistoryClear;
}

// Both members are strings, so swapped keys would still compile and would store the address as the
// title. Check each key against its member when editing such a table.
constexpr json::Field<BookmarkAdd> kBookmarkAddFields[] = {
    json::required<&BookmarkAdd::title>("title"),
    json::required<&BookmarkAdd::url>("url"),
};
constexpr json::Record<BookmarkAdd> kBookmarkAdd{"struct variant Cmd::BookmarkAdd", kBookmarkAddFields};
const json::Record<BookmarkAdd>& json_record(json::Tag<BookmarkAdd>) {
  return kBookmarkAdd;
}

// The id goes through the codec its std::uint64_t type selects; it is an identity and not a list
// position, so UsizeCodec is not named.
constexpr json::Field<BookmarkRemove> kBookmarkRemoveFields[] = {
    json::required<&BookmarkRemove::id>("id"),
};
constexpr json::Record<BookmarkRemove> kBookmarkRemove{"struct variant Cmd::BookmarkRemove", kBookmarkRemoveFields};
const json::Record<BookmarkRemove>& json_record(json::Tag<BookmarkRemove>) {
  return kBookmarkRemove;
}

// Both rows are required, so a rename without a title is refused. An empty title is still a
// string, and this table does not rule it out.
constexpr json::Field<BookmarkRename> kBookmarkRenameFields[] = {
    json::required<&BookmarkRename::id>("id"),
    json::required<&BookmarkRename::title>("title"),
};
constexpr json::Record<BookmarkRename> kBookmarkRename{"struct variant Cmd::BookmarkRename", kBookmarkRenameFields};
const json::Record<BookmarkRename>& json_record(json::Tag<BookmarkRename>) {
  return kBookmarkRename;
}

// The rows stand two to a line, so read across before adding one. bookmarks and history are
// required although the struct defaults them to false: the sender has to say for both what to
// import. Only profile and remember may be left out, which leaves them std::nullopt.
constexpr json::Field<ImportRun> kImportRunFields[] = {
    json::required<&ImportRun::browser>("browser"),     json::required<&ImportRun::path>("path"),
    json::required<&ImportRun::bookmarks>("bookmarks"), json::required<&ImportRun::history>("history"),
    json::optional<&ImportRun::profile>("profile"),     json::optional<&ImportRun::remember>("remember"),
};
constexpr json::Record<ImportRun> kImportRun{"struct variant Cmd::ImportRun", kImportRunFields};
// Callers get the same Record on every call, and nothing is built or locked, so it can be called
// from several threads at once.
const json::Record<ImportRun>& json_record(json::Tag<ImportRun>) {
  return kImportRun;
}

// The host is taken as text; nothing in this row checks that it is a well-formed host name.
constexpr json::Field<ZapReset> kZapResetFields[] = {
    json::required<&ZapReset::host>("host"),
};
constexpr json::Record<ZapReset> kZapReset{"struct variant Cmd::ZapReset", kZapResetFields};
const json::Record<ZapReset>& json_record(json::Tag<ZapReset>) {
  return kZapReset;
}

// boost is a structure of its own, so this row relies on the description that belongs to the type
// Boost. A change to the fields of Boost changes this command's JSON too, without an edit here.
constexpr json::Field<SetBoost> kSetBoostFields[] = {
    json::required<&SetBoost::host>("host"),
    json::required<&SetBoost::boost>("boost"),
};
constexpr json::Record<SetBoost> kSetBoost{"struct variant Cmd::SetBoost", kSetBoostFields};
const json::Record<SetBoost>& json_record(json::Tag<SetBoost>) {
  return kSetBoost;
}

// Takes the host alone, the same key that SetBoost uses, so the two commands can name the same
// entry.
constexpr json::Field<RemoveBoost> kRemoveBoostFields[] = {
    json::required<&RemoveBoost::host>("host"),
};
constexpr json::Record<RemoveBoost> kRemoveBoost{"struct variant Cmd::RemoveBoost", kRemoveBoostFields};
const json::Record<RemoveBoost>& json_record(json::Tag<RemoveBoost>) {
  return kRemoveBoost;
}

// A space is named by profile and id together here and in SpaceEdit, SpaceUpdate and SpaceDelete.
// Keep the four tables alike, or one of them would stop matching what the pages send for the
// others.
constexpr json::Field<SpaceGo> kSpaceGoFields[] = {
    json::required<&SpaceGo::profile>("profile"),
    json::required<&SpaceGo::id>("id"),
};
constexpr json::Record<SpaceGo> kSpaceGo{"struct variant Cmd::SpaceGo", kSpaceGoFields};
const json::Record<SpaceGo>& json_record(json::Tag<SpaceGo>) {
  return kSpaceGo;
}

// Nothing is required, so a message with neither key still decodes, with both members
// std::nullopt. The code that runs the command has to cope with that case.
constexpr json::Field<SpaceNew> kSpaceNewFields[] = {
    json::optional<&SpaceNew::profile>("profile"),
    json::optional<&SpaceNew::tab>("tab"),
};
constexpr json::Record<SpaceNew> kSpaceNew{"struct variant Cmd::SpaceNew", kSpaceNewFields};
const json::Record<SpaceNew>& json_record(json::Tag<SpaceNew>) {
  return kSpaceNew;
}

// Carries only which space is meant; the new values travel in SpaceUpdate.
constexpr json::Field<SpaceEdit> kSpaceEditFields[] = {
    json::required<&SpaceEdit::profile>("profile"),
    json::required<&SpaceEdit::id>("id"),
};
constexpr json::Record<SpaceEdit> kSpaceEdit{"struct variant Cmd::SpaceEdit", kSpaceEditFields};
const json::Record<SpaceEdit>& json_record(json::Tag<SpaceEdit>) {
  return kSpaceEdit;
}

// {"profile":"p1","id":3,"color":"red"} sets color to "red" and leaves name std::nullopt. The
// receiver can thus tell a name that was not sent from one sent as "", which making the row
// required would prevent.
constexpr json::Field<SpaceUpdate> kSpaceUpdateFields[] = {
    json::required<&SpaceUpdate::profile>("profile"),
    json::required<&SpaceUpdate::id>("id"),
    json::optional<&SpaceUpdate::name>("name"),
    json::optional<&SpaceUpdate::color>("color"),
};
constexpr json::Record<SpaceUpdate> kSpaceUpdate{"struct variant Cmd::SpaceUpdate", kSpaceUpdateFields};
const json::Record<SpaceUpdate>& json_record(json::Tag<SpaceUpdate>) {
  return kSpaceUpdate;
}

// Both halves of the space's identity are required, so a delete can never fall back to the
// struct's default id of 0.
constexpr json::Field<SpaceDelete> kSpaceDeleteFields[] = {
    json::required<&SpaceDelete::profile>("profile"),
    json::required<&SpaceDelete::id>("id"),
};
constexpr json::Record<SpaceDelete> kSpaceDelete{"struct variant Cmd::SpaceDelete", kSpaceDeleteFields};
const json::Record<SpaceDelete>& json_record(json::Tag<SpaceDelete>) {
  return kSpaceDelete;
}

// The two numbers differ in width: id is 64 bits like SpaceNew::tab, space is 32 bits like
// SpaceGo::id. With {"id":12,"space":3} the 12 lands in id and the 3 in space; swapped keys would
// compile and exchange the two.
constexpr json::Field<TabToSpace> kTabToSpaceFields[] = {
    json::required<&TabToSpace::id>("id"),
    json::required<&TabToSpace::space>("space"),
};
constexpr json::Record<TabToSpace> kTabToSpace{"struct variant Cmd::TabToSpace", kTabToSpaceFields};
const json::Record<TabToSpace>& json_record(json::Tag<TabToSpace>) {
  return kTabToSpace;
}

// The tab is sent along with the address, and both are required.
constexpr json::Field<DownloadMedia> kDownloadMediaFields[] = {
    json::required<&DownloadMedia::tab>("tab"),
    json::required<&DownloadMedia::url>("url"),
};
constexpr json::Record<DownloadMedia> kDownloadMedia{"struct variant Cmd::DownloadMedia", kDownloadMediaFields};
const json::Record<DownloadMedia>& json_record(json::Tag<DownloadMedia>) {
  return kDownloadMedia;
}

// Only the tab is sent, no address, so what to load has to be found from the tab.
constexpr json::Field<HttpFallback> kHttpFallbackFields[] = {
    json::required<&HttpFallback::tab>("tab"),
};
constexpr json::Record<HttpFallback> kHttpFallback{"struct variant Cmd::HttpFallback", kHttpFallbackFields};
const json::Record<HttpFallback>& json_record(json::Tag<HttpFallback>) {
  return kHttpFallback;
}

// action is free text at this stage. Decoding succeeds for any string, so unknown actions have to
// be handled where the command is run.
constexpr json::Field<DownloadAction> kDownloadActionFields[] = {
    json::required<&DownloadAction::id>("id"),
    json::required<&DownloadAction::action>("action"),
};
constexpr json::Record<DownloadAction> kDownloadAction{"struct variant Cmd::DownloadAction", kDownloadActionFields};
const json::Record<DownloadAction>& json_record(json::Tag<DownloadAction>) {
  return kDownloadAction;
}

// Unlike DownloadAction there is no id, so the action cannot point at a single download.
constexpr json::Field<DownloadsMenu> kDownloadsMenuFields[] = {
    json::required<&DownloadsMenu::action>("action"),
};
constexpr json::Record<DownloadsMenu> kDownloadsMenu{"struct variant Cmd::DownloadsMenu", kDownloadsMenuFields};
const json::Record<DownloadsMenu>& json_record(json::Tag<DownloadsMenu>) {
  return kDownloadsMenu;
}

// The only row is optional: a request without force decodes and leaves it std::nullopt, which is
// distinct from an explicit false.
constexpr json::Field<NewsRequest> kNewsRequestFields[] = {
    json::optional<&NewsRequest::force>("force"),
};
constexpr json::Record<NewsRequest> kNewsRequest{"struct variant Cmd::NewsRequest", kNewsRequestFields};
const json::Record<NewsRequest>& json_record(json::Tag<NewsRequest>) {
  return kNewsRequest;
}

// The value may be about 16 MiB of text, the case that kMaxCmdBytes is sized for. The row takes it
// as one string and does not decode the base64 in it.
constexpr json::Field<NewtabUpload> kNewtabUploadFields[] = {
    json::required<&NewtabUpload::data>("data"),
};
constexpr json::Record<NewtabUpload> kNewtabUpload{"struct variant Cmd::NewtabUpload", kNewtabUploadFields};
const json::Record<NewtabUpload>& json_record(json::Tag<NewtabUpload>) {
  return kNewtabUpload;
}

// The profile is required here, while SwitchSpace accepts a message without one.
constexpr json::Field<SwitchProfile> kSwitchProfileFields[] = {
    json::required<&SwitchProfile::profile>("profile"),
};
constexpr json::Record<SwitchProfile> kSwitchProfile{"struct variant Cmd::SwitchProfile", kSwitchProfileFields};
const json::Record<SwitchProfile>& json_record(json::Tag<SwitchProfile>) {
  return kSwitchProfile;
}

// The table sets no rule between the two keys: none, one or both may come. What a profile together
// with incognito means is settled where the command is run.
constexpr json::Field<SwitchSpace> kSwitchSpaceFields[] = {
    json::optional<&SwitchSpace::profile>("profile"),
    json::optional<&SwitchSpace::incognito>("incognito"),
};
constexpr json::Record<SwitchSpace> kSwitchSpace{"struct variant Cmd::SwitchSpace", kSwitchSpaceFields};
const json::Record<SwitchSpace>& json_record(json::Tag<SwitchSpace>) {
  return kSwitchSpace;
}

// A message without reset is valid, so the plain request needs no extra key.
constexpr json::Field<PickDownloadDir> kPickDownloadDirFields[] = {
    json::optional<&PickDownloadDir::reset>("reset"),
};
constexpr json::Record<PickDownloadDir> kPickDownloadDir{"struct variant Cmd::PickDownloadDir", kPickDownloadDirFields};
const json::Record<PickDownloadDir>& json_record(json::Tag<PickDownloadDir>) {
  return kPickDownloadDir;
}

// The address comes from the message itself; the table does not compare it with any list of
// blocked popups.
constexpr json::Field<OpenBlockedPopup> kOpenBlockedPopupFields[] = {
    json::required<&OpenBlockedPopup::url>("url"),
};
constexpr json::Record<OpenBlockedPopup> kOpenBlockedPopup{"struct variant Cmd::OpenBlockedPopup",
                                                           kOpenBlockedPopupFields};
const json::Record<OpenBlockedPopup>& json_record(json::Tag<OpenBlockedPopup>) {
  return kOpenBlockedPopup;
}

// allow is required so that a message lacking it is refused and not read as the struct's default,
// false.
constexpr json::Field<AllowPopups> kAllowPopupsFields[] = {
    json::required<&AllowPopups::host>("host"),
    json::required<&AllowPopups::allow>("allow"),
};
constexpr json::Record<AllowPopups> kAllowPopups{"struct variant Cmd::AllowPopups", kAllowPopupsFields};
const json::Record<AllowPopups>& json_record(json::Tag<AllowPopups>) {
  return kAllowPopups;
}

// Both members are strings, so a key tied to the wrong one would go unnoticed by the compiler.
constexpr json::Field<LimitAction> kLimitActionFields[] = {
    json::required<&LimitAction::action>("action"),
    json::required<&LimitAction::host>("host"),
};
constexpr json::Record<LimitAction> kLimitAction{"struct variant Cmd::LimitAction", kLimitActionFields};
const json::Record<LimitAction>& json_record(json::Tag<LimitAction>) {
  return kLimitAction;
}

// minutes is an unsigned 32-bit number, so it can hold 0 to 4294967295. Zero is within that range
// and passes the type, so the receiver has to decide what a limit of 0 does.
constexpr json::Field<LimitSet> kLimitSetFields[] = {
    json::required<&LimitSet::host>("host"),
    json::required<&LimitSet::minutes>("minutes"),
};
constexpr json::Record<LimitSet> kLimitSet{"struct variant Cmd::LimitSet", kLimitSetFields};
const json::Record<LimitSet>& json_record(json::Tag<LimitSet>) {
  return kLimitSet;
}

// Names the limit by host, as LimitSet does, since limits carry no id in these commands.
constexpr json::Field<LimitRemove> kLimitRemoveFields[] = {
    json::required<&LimitRemove::host>("host"),
};
constexpr json::Record<LimitRemove> kLimitRemove{"struct variant Cmd::LimitRemove", kLimitRemoveFields};
const json::Record<LimitRemove>& json_record(json::Tag<LimitRemove>) {
  return kLimitRemove;
}

// The message is taken at whatever length arrives, bounded only by the limit on the whole command
// text.
constexpr json::Field<UiError> kUiErrorFields[] = {
    json::required<&UiError::message>("message"),
};
constexpr json::Record<UiError> kUiError{"struct variant Cmd::UiError", kUiErrorFields};
const json::Record<UiError>& json_record(json::Tag<UiError>) {
  return kUiError;
}

// ms names no codec although it is 64 bits wide: it is an amount, not a position in a list, where
// the rows here name UsizeCodec.
constexpr json::Field<UiSlow> kUiSlowFields[] = {
    json::required<&UiSlow::ms>("ms"),
};
constexpr json::Record<UiSlow> kUiSlow{"struct variant Cmd::UiSlow", kUiSlowFields};
const json::Record<UiSlow>& json_record(json::Tag<UiSlow>) {
  return kUiSlow;
}

// index is a position, hence UsizeCodec. The table cannot know how long the list is, so the bounds
// check belongs to the code that uses the index.
constexpr json::Field<ContextAction> kContextActionFields[] = {
    json::required<&ContextAction::index, json::UsizeCodec>("index"),
};
constexpr json::Record<ContextAction> kContextAction{"struct variant Cmd::ContextAction", kContextActionFields};
const json::Record<ContextAction>& json_record(json::Tag<ContextAction>) {
  return kContextAction;
}

// The text is handed on as typed, without being split or checked here.
constexpr json::Field<ExtInstallStore> kExtInstallStoreFields[] = {
    json::required<&ExtInstallStore::input>("input"),
};
constexpr json::Record<ExtInstallStore> kExtInstallStore{"struct variant Cmd::ExtInstallStore", kExtInstallStoreFields};
const json::Record<ExtInstallStore>& json_record(json::Tag<ExtInstallStore>) {
  return kExtInstallStore;
}

// enabled states the wanted result and does not ask for a flip, so the same message sent twice
// asks for the same state.
constexpr json::Field<ExtSetEnabled> kExtSetEnabledFields[] = {
    json::required<&ExtSetEnabled::dir>("dir"),
    json::required<&ExtSetEnabled::enabled>("enabled"),
};
constexpr json::Record<ExtSetEnabled> kExtSetEnabled{"struct variant Cmd::ExtSetEnabled", kExtSetEnabledFields};
const json::Record<ExtSetEnabled>& json_record(json::Tag<ExtSetEnabled>) {
  return kExtSetEnabled;
}

// Extensions are named by dir here as in ExtSetEnabled and ExtOpen, so the key has to mean the
// same in all three.
constexpr json::Field<ExtRemove> kExtRemoveFields[] = {
    json::required<&ExtRemove::dir>("dir"),
};
constexpr json::Record<ExtRemove> kExtRemove{"struct variant Cmd::ExtRemove", kExtRemoveFields};
const json::Record<ExtRemove>& json_record(json::Tag<ExtRemove>) {
  return kExtRemove;
}

// dir and page stay two separate strings; joining them, and checking the result, is left to the
// receiver.
constexpr json::Field<ExtOpen> kExtOpenFields[] = {
    json::required<&ExtOpen::dir>("dir"),
    json::required<&ExtOpen::page>("page"),
};
constexpr json::Record<ExtOpen> kExtOpen{"struct variant Cmd::ExtOpen", kExtOpenFields};
const json::Record<ExtOpen>& json_record(json::Tag<ExtOpen>) {
  return kExtOpen;
}

// Being required matters here: the struct's default pid is 0, and a message without the key must
// not be taken as naming process 0.
constexpr json::Field<TaskEndProcess> kTaskEndProcessFields[] = {
    json::required<&TaskEndProcess::pid>("pid"),
};
constexpr json::Record<TaskEndProcess> kTaskEndProcess{"struct variant Cmd::TaskEndProcess", kTaskEndProcessFields};
const json::Record<TaskEndProcess>& json_record(json::Tag<TaskEndProcess>) {
  return kTaskEndProcess;
}

// The tab id has to be sent, while reload may be missing and is then std::nullopt, not false.
constexpr json::Field<StopTab> kStopTabFields[] = {
    json::required<&StopTab::id>("id"),
    json::optional<&StopTab::reload>("reload"),
};
constexpr json::Record<StopTab> kStopTab{"struct variant Cmd::StopTab", kStopTabFields};
const json::Record<StopTab>& json_record(json::Tag<StopTab>) {
  return kStopTab;
}

// The name is matched against known features only after decoding; an unknown one passes this
// table.
constexpr json::Field<ReenableFeature> kReenableFeatureFields[] = {
    json::required<&ReenableFeature::name>("name"),
};
constexpr json::Record<ReenableFeature> kReenableFeature{"struct variant Cmd::ReenableFeature", kReenableFeatureFields};
const json::Record<ReenableFeature>& json_record(json::Tag<ReenableFeature>) {
  return kReenableFeature;
}

// With no profile given the member stays std::nullopt, so the receiver has to choose what such a
// message covers before it deletes anything.
constexpr json::Field<ClearBrowsingData> kClearBrowsingDataFields[] = {
    json::optional<&ClearBrowsingData::profile>("profile"),
};
constexpr json::Record<ClearBrowsingData> kClearBrowsingData{"struct variant Cmd::ClearBrowsingData",
                                                             kClearBrowsingDataFields};
const json::Record<ClearBrowsingData>& json_record(json::Tag<ClearBrowsingData>) {
  return kClearBrowsingData;
}

// limit is a std::optional, so the position codec has to be wrapped in OptionalCodec; naming
// UsizeCodec alone would describe a bare number. {"offset":0} leaves id and limit std::nullopt and
// so asks for the first window of the top level.
constexpr json::Field<BookmarkFolder> kBookmarkFolderFields[] = {
    json::optional<&BookmarkFolder::id>("id"),
    json::required<&BookmarkFolder::offset, json::UsizeCodec>("offset"),
    json::optional<&BookmarkFolder::limit, json::OptionalCodec<std::uint64_t, json::UsizeCodec>>("limit"),
};
constexpr json::Record<BookmarkFolder> kBookmarkFolder{"struct variant Cmd::BookmarkFolder", kBookmarkFolderFields};
const json::Record<BookmarkFolder>& json_record(json::Tag<BookmarkFolder>) {
  return kBookmarkFolder;
}

// Has the same keys as HistoryQuery but no limit, unlike BookmarkFolder, so the sender cannot
// choose the window's size here.
constexpr json::Field<BookmarkSearch> kBookmarkSearchFields[] = {
    json::required<&BookmarkSearch::query>("query"),
    json::required<&BookmarkSearch::offset, json::UsizeCodec>("offset"),
};
constexpr json::Record<BookmarkSearch> kBookmarkSearch{"struct variant Cmd::BookmarkSearch", kBookmarkSearchFields};
const json::Record<BookmarkSearch>& json_record(json::Tag<BookmarkSearch>) {
  return kBookmarkSearch;
}

// allow is required so that an answer without a verdict is refused and not taken for a no.
constexpr json::Field<AnswerDownloads> kAnswerDownloadsFields[] = {
    json::required<&AnswerDownloads::id>("id"),
    json::required<&AnswerDownloads::allow>("allow"),
};
constexpr json::Record<AnswerDownloads> kAnswerDownloads{"struct variant Cmd::AnswerDownloads", kAnswerDownloadsFields};
const json::Record<AnswerDownloads>& json_record(json::Tag<AnswerDownloads>) {
  return kAnswerDownloads;
}

}  // namespace orvel::ipc::cmd
