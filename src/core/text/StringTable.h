#pragma once

// The texts the program shows, as Shift-JIS bytes. The Japanese in
// StringTable.cpp is written in UTF-8 and turned into Shift-JIS escapes at
// build time, so each array holds exactly the bytes that the settings file,
// the catalogue files and the screen conversion work with, whatever the
// compiler.

namespace Text {

// Application
extern const char kAppTitle[]; // caption of the main window and of every message box
extern const char kAboutCaption[];
extern const char kAboutName[];
extern const char kAboutAuthors[];
extern const char kStatusIdle[]; // the idle text; also clears the status line

// Catalogue
extern const char kMsgCannotOpenFile[]; // %s: the catalogue file's path as joined
extern const char kStatusLoading[];
extern const char kStatusFilling[];
extern const char kColumnWork[];
extern const char kColumnCategory[];
extern const char kColumnTitle[];
extern const char kColumnSinger[];
extern const char kColumnNumber[];

// Settings: the directory command's file dialog, a save that failed
extern const char kDirectoryDialogCaption[];
extern const char kStatusSaveFailed[];

// Search bar
extern const char kFindCaption[];
extern const char kFindNext[];
extern const char kMsgNotFound[];

// Filter field
extern const char kFilterHint[];
extern const char kFilterToolTip[];
extern const char kStatusNoMatch[];

// Transmission
extern const char kPortName[];
extern const char kMsgCannotUse[]; // follows the port name
extern const char kStatusInitialising[];
extern const char kMsgInitFailed[];
extern const char kStatusSending[]; // machine code, then the text sent
extern const char kMsgAbnormal[];
extern const char kMsgBadMaker[]; // MakeCode -1
extern const char kMsgBadNumber[]; // MakeCode -2
extern const char kMsgBadFunction[]; // MakeCode -3

// Direct-send dialog
extern const char kSendCaptionConfirm[];
extern const char kSendCaptionDirect[];
extern const char kSendOk[];
extern const char kCancel[];
extern const char kSendMakerLabel[];
extern const char kSendNumberLabel[];
extern const char
    kMakerX2000[]; // maker names of the menus and the direct-send dialog, makers 0 to 6
extern const char kMakerUKara[];
extern const char kMakerGiga[];
extern const char kMakerJoysound[];
extern const char kMakerBemax[];
extern const char kMakerPrologue21[];
extern const char kMakerDam[];

// Integrated-system dialog
extern const char kMltsysTemplateCaption[];
extern const char kMltsysCaption[];
extern const char kOk[];
extern const char kMltsysTypeLabel[];
extern const char kMltsysNameLabel[];
extern const char kMltsysSlotLabel1[];
extern const char kMltsysSlotLabel2[];
extern const char kMltsysSlotLabel3[];
extern const char kMltsysSlotLabel4[];
extern const char kMltsysSlotLabel5[];
extern const char kMltsysSlotLabel6[];
extern const char kMltsysSlotLabel7[];
extern const char kMltsysSlotLabel8[];
extern const char kTypeAlisa3A[];
extern const char kTypeAlisa3Z[];
extern const char kTypeToei[];
extern const char kSlotBemax[]; // the slot lists spell it with a capital S
extern const char kSlotUnassigned[];

// Menus
extern const char kMenuFile[];
extern const char kMenuExit[];
extern const char kMenuControl[];
extern const char kMenuMachine[];
extern const char kMenuMakerX2000[];
extern const char kMenuMakerUKara[];
extern const char kMenuMakerGiga[];
extern const char kMenuMakerJoysound[];
extern const char kMenuMakerBemax[];
extern const char kMenuMakerPrologue21[];
extern const char kMenuMakerDam[];
extern const char kMenuSystem1[];
extern const char kMenuSystem2[];
extern const char kMenuSystem3[];
extern const char kMenuSystem4[];
extern const char kMenuSystemNamed[]; // system number, store name
extern const char kMenuSystemUnnamed[]; // system number twice
extern const char kMenuDirectSend[];
extern const char kMenuStop[];
extern const char kMenuStart[];
extern const char kMenuKeyUp[];
extern const char kMenuKeyDown[];
extern const char kMenuView[];
extern const char kMenuFind[];
extern const char kMenuToolBar[];
extern const char kMenuStatusBar[];
extern const char kMenuNumberColumn[];
extern const char kMenuSettings[];
extern const char kMenuDirectory[];
extern const char kMenuPort[];
extern const char kMenuCom1[];
extern const char kMenuCom2[];
extern const char kMenuCom3[];
extern const char kMenuCom4[];
extern const char kMenuSave[];
extern const char kMenuHelp[];
extern const char kMenuAbout[];

// Send history: the dock, its columns, origins and results, and the
// status-line notes when its file cannot be used (once per run)
extern const char kMenuHistory[];
extern const char kPromptHistory[];
extern const char kHistoryCaption[];
extern const char kHistoryFilterHint[];
extern const char kHistoryColumnTime[];
extern const char kHistoryColumnPort[];
extern const char kHistoryColumnMachine[];
extern const char kHistoryColumnText[];
extern const char kHistoryColumnOrigin[];
extern const char kHistoryColumnResult[];
extern const char kHistoryOriginList[];
extern const char kHistoryOriginDirect[];
extern const char kHistoryOriginKey[];
extern const char kHistoryOriginResend[];
extern const char kHistoryOriginGuest[];
extern const char kHistorySent[];
extern const char kHistoryNotSent[]; // a failed send whose message went unseen
extern const char kHistoryCannotOpen[];
extern const char kHistoryLocked[];
extern const char kHistoryCorrupt[];
extern const char kHistoryDiskFull[];
extern const char kHistoryNewerSchema[];
extern const char kHistoryWriteFailed[];

// Status prompts: the status-line text, then after \n the tool tip
extern const char kPromptDirectSend[];
extern const char kPromptStop[];
extern const char kPromptStart[];
extern const char kPromptKeyDown[];
extern const char kPromptKeyUp[];
extern const char kPromptAbout[];
extern const char kPromptExit[];
extern const char kPromptSystem1[];
extern const char kPromptSystem2[];
extern const char kPromptSystem3[];
extern const char kPromptSystem4[];
extern const char kPromptDirectory[];
extern const char kPromptSave[];
extern const char kPromptToolBar[];
extern const char kPromptStatusBar[];
extern const char kPromptChangeMaker[];
extern const char kPromptNumberColumn[];

// The guests' song book
extern const char kMenuRooms[];
extern const char kMenuSongbook[];
extern const char kPromptRooms[];
extern const char kPromptSongbook[];
extern const char kMsgSongbookCannotListen[]; // %s the address, %d the port
extern const char kMsgSongbookNoStore[];
extern const char kMsgRoomGone[];
extern const char kStatusSongbookIdle[]; // %s the page's address
extern const char kStatusNewRequest[]; // %s the room and the song title
extern const char kInboxTitle[];
extern const char kInboxRoom[];
extern const char kInboxTitleColumn[];
extern const char kInboxSinger[];
extern const char kInboxName[];
extern const char kInboxTime[];
extern const char kRoomsCaption[];
extern const char kRoomsAdd[];
extern const char kRoomsRemove[];
extern const char kRoomsName[];
extern const char kRoomsMachine[];
extern const char kRoomsPort[];
extern const char kRoomsAddress[];
extern const char kRoomsNewToken[];
extern const char kRoomsNewTokenNote[];
extern const char kRoomsSaveQr[];
extern const char kRoomsSaveQrCaption[];
extern const char kRoomsSaveQrFilter[];
extern const char kMsgRoomsQrNotSaved[];
extern const char kRoomsServerPort[];
extern const char kRoomsServerAddress[];
extern const char kRoomsNewRoomName[]; // %d the room's number

} // namespace Text
