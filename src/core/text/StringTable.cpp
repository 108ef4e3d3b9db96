// The texts the system shows. Written here in UTF-8; the build stores each
// narrow literal as Shift-JIS bytes. StringTableTest checks a few of them.

#include "text/StringTable.h"

#include "KavixVersion.h"

namespace Text {

// Application
const char kAppTitle[] = "Kavix";
// Half-width katakana are single bytes in Shift-JIS, so each counts as one character and one byte
// in the ShiftJis functions.
const char kAboutCaption[] = "ﾊﾞｰｼﾞｮﾝ情報(Kavix)";
// Adjacent literals join, so KAVIX_VERSION_MAJOR_MINOR must expand to a string literal.
const char kAboutName[] = "Kavix Version " KAVIX_VERSION_MAJOR_MINOR;
const char kAboutAuthors[] = "Copyright (C) 2026 Kavix の開発者";
const char kStatusIdle[] = " ";

// Catalogue
const char kMsgCannotOpenFile[] = "ファイル %s が開けません";
// One %d, the total; the dashes sit where kStatusFilling has its count.
const char kStatusLoading[] = "読込中... --/%d";
// FormatStatus fills the two %d from its values in the order given, so the caller passes them in
// the order they are shown.
const char kStatusFilling[] = "設定中... %d/%d";
const char kColumnWork[] = "作品名";
const char kColumnCategory[] = "分類";
const char kColumnTitle[] = "曲名";
const char kColumnSinger[] = "歌手名";
const char kColumnNumber[] = "曲番号";

// Settings
const char kDirectoryDialogCaption[] = "ファイルを開く";
const char kStatusSaveFailed[] = "設定を保存できませんでした。";

// Search bar
const char kFindCaption[] = "検索";
// As in the menu texts, an ampersand before a letter marks the item's keyboard mnemonic.
const char kFindNext[] = "次(&F)";
const char kMsgNotFound[] = "検索文字列が見つかりません";

// Filter field
const char kFilterHint[] = "曲名・歌手・作品・読み・番号";
const char kFilterToolTip[] = "絞り込み (Ctrl+L)";
const char kStatusNoMatch[] = "絞り込み: 該当する曲はありません";

// Transmission
const char kPortName[] = "COM%d";
// Starts with a space because it is appended directly to the port name, as in "COM1" followed by
// this text.
const char kMsgCannotUse[] = " を使用できません。";
const char kStatusInitialising[] = "『Kavix』初期化中....";
const char kMsgInitFailed[] = "『Kavix』の初期化に失敗しました。";
const char kStatusSending[] = "『Kavix』送信中... %s %s";
const char kMsgAbnormal[] = "『Kavix』の状態が異常です。";
const char kMsgBadMaker[] = "メーカー名が不正です。";
const char kMsgBadNumber[] = "曲番号が不正です。";
const char kMsgBadFunction[] = "機能コードが不正です。";

// Direct-send dialog
const char kSendCaptionConfirm[] = "送信データの確認";
const char kSendCaptionDirect[] = "曲番号を直接入力";
const char kSendOk[] = "OK(送信)";
const char kCancel[] = "ｷｬﾝｾﾙ";
const char kSendMakerLabel[] = "メーカー";
const char kSendNumberLabel[] = "曲番号・機能";
const char kMakerX2000[] = "X2000";
const char kMakerUKara[] = "U-Kara";
const char kMakerGiga[] = "GIGA";
const char kMakerJoysound[] = "JOYSOUND";
const char kMakerBemax[] = "BeMax's(東映)";
const char kMakerPrologue21[] = "Prologue21";
const char kMakerDam[] = "DAM";

// Integrated-system dialog
const char kMltsysTemplateCaption[] = "統合システムの設定";
// The %d is the system's number.
const char kMltsysCaption[] = "統合システム(%d)の設定";
const char kOk[] = "OK";
const char kMltsysTypeLabel[] = "タイプ";
const char kMltsysNameLabel[] = "店名";
const char kMltsysSlotLabel1[] = "メーカー[1]";
const char kMltsysSlotLabel2[] = "メーカー[2]";
const char kMltsysSlotLabel3[] = "メーカー[3]";
const char kMltsysSlotLabel4[] = "メーカー[4]";
const char kMltsysSlotLabel5[] = "メーカー[5]";
const char kMltsysSlotLabel6[] = "メーカー[6]";
const char kMltsysSlotLabel7[] = "メーカー[7]";
// Slot 8 is also written 0, matching FrameBuilder, where the slot character '0' selects slot 8 on
// an ALISA3 (A) system.
const char kMltsysSlotLabel8[] = "メーカー[8/0]";
// Matches FrameBuilder's row A, where the machine key comes after the number's keys in place of
// the "SE" key.
const char kTypeAlisa3A[] = "ALISA3 (A) ... 曲番号→機種";
// Matches FrameBuilder's row Z, where the machine key comes before the number's keys.
const char kTypeAlisa3Z[] = "ALISA3 (Z) ... 機種→曲番号";
const char kTypeToei[] = "東映システム";
const char kSlotBemax[] = "BeMax'S(東映)";
const char kSlotUnassigned[] = "(無割当)";

// Menus
const char kMenuFile[] = "ﾌｧｲﾙ(&F)";
const char kMenuExit[] = "終了(&X)";
const char kMenuControl[] = "制御(&M)";
const char kMenuMachine[] = "機種設定(&C)";
const char kMenuMakerX2000[] = "&X2000";
const char kMenuMakerUKara[] = "&U-Kara";
const char kMenuMakerGiga[] = "&GIGA";
const char kMenuMakerJoysound[] = "&JOYSOUND";
const char kMenuMakerBemax[] = "&BeMax's(東映)";
const char kMenuMakerPrologue21[] = "&Prologue21";
const char kMenuMakerDam[] = "&DAM";
const char kMenuSystem1[] = "統合システム(&1)";
const char kMenuSystem2[] = "統合システム(&2)";
const char kMenuSystem3[] = "統合システム(&3)";
const char kMenuSystem4[] = "統合システム(&4)";
// FormatStatus takes the %d from values and the %s from text, so the values {2} and a store name
// fill this.
const char kMenuSystemNamed[] = "&%d 統合 : %s";
// Each %d takes a fresh value, so the system number is passed twice, as in the values {3, 3}.
const char kMenuSystemUnnamed[] = "&%d 統合システム(%d)";
// The text after the tab is the shortcut shown beside the item.
const char kMenuDirectSend[] = "直接送信(&D)...\tCtrl+D";
const char kMenuStop[] = "演奏ストップ(&S)";
const char kMenuStart[] = "演奏スタート(&T)";
// The mnemonic here is a symbol key rather than a letter.
const char kMenuKeyUp[] = "キーUP(&+)";
const char kMenuKeyDown[] = "キーDOWN(&-)";
const char kMenuView[] = "表示(&V)";
const char kMenuFind[] = "検索(&F)...\tCtrl+F";
const char kMenuToolBar[] = "ﾂｰﾙ ﾊﾞｰ(&T)";
const char kMenuStatusBar[] = "ｽﾃｰﾀｽ ﾊﾞｰ(&S)";
const char kMenuNumberColumn[] = "曲番号の列(&N)";
const char kMenuSettings[] = "設定(&O)";
const char kMenuDirectory[] = "ディレクトリ(&D)";
const char kMenuPort[] = "通信ポート(&P)";
// The same shape as kPortName formatted with 1 to 4.
const char kMenuCom1[] = "COM1";
const char kMenuCom2[] = "COM2";
const char kMenuCom3[] = "COM3";
const char kMenuCom4[] = "COM4";
const char kMenuSave[] = "設定の保存(&S)";
const char kMenuHelp[] = "ﾍﾙﾌﾟ(&H)";
const char kMenuAbout[] = "ﾊﾞｰｼﾞｮﾝ情報(Kavix) (&A)...";

// Send history
const char kMenuHistory[] = "送信履歴(&H)";
// Split at \n like the status prompts below: the status-line text, then the tool tip.
const char kPromptHistory[] = "送信履歴の表示/非表示\n送信履歴";
const char kHistoryCaption[] = "送信履歴";
const char kHistoryFilterHint[] = "絞り込み";
const char kHistoryColumnTime[] = "日時";
const char kHistoryColumnPort[] = "ポート";
const char kHistoryColumnMachine[] = "機種";
const char kHistoryColumnText[] = "曲番号・機能";
const char kHistoryColumnOrigin[] = "操作";
const char kHistoryColumnResult[] = "結果";
const char kHistoryOriginList[] = "曲リスト";
const char kHistoryOriginDirect[] = "直接送信";
const char kHistoryOriginKey[] = "キー";
const char kHistoryOriginResend[] = "再送信";
const char kHistoryOriginGuest[] = "リクエスト";
const char kHistorySent[] = "送信済み";
const char kHistoryNotSent[] = "送信できませんでした。";
const char kHistoryCannotOpen[] = "送信履歴のファイルを開けないため、履歴は記録されません。";
const char kHistoryLocked[]
    = "送信履歴のファイルを他のプログラムが使用中のため、記録を後で行います。";
const char kHistoryCorrupt[]
    = "送信履歴のファイルが壊れていたため別名で残し、新しいファイルに記録します。";
const char kHistoryDiskFull[] = "ディスクがいっぱいのため、送信履歴を記録できません。";
const char kHistoryNewerSchema[]
    = "送信履歴のファイルが新しい版の Kavix のものなので、記録しません。";
const char kHistoryWriteFailed[] = "送信履歴を記録できません。";

// Status prompts: the status-line text, then after \n the tool tip
const char kPromptDirectSend[] = "曲番号を直接入力\n直接入力";
const char kPromptStop[] = "演奏ストップ\nｽﾄｯﾌﾟ";
const char kPromptStart[] = "演奏スタート\nｽﾀｰﾄ";
// The tool tips of the two key prompts are single double-byte characters.
const char kPromptKeyDown[] = "キーDOWN\n♭";
const char kPromptKeyUp[] = "キーUP\n♯";
const char kPromptAbout[] = "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報";
const char kPromptExit[] = "『Kavix』を終了する\n終了";
// These four prompts have no \n and so carry only the status-line text.
const char kPromptSystem1[] = "統合システム(1)の詳細設定";
const char kPromptSystem2[] = "統合システム(2)の詳細設定";
const char kPromptSystem3[] = "統合システム(3)の詳細設定";
const char kPromptSystem4[] = "統合システム(4)の詳細設定";
const char kPromptDirectory[] = "曲データの存在するディレクトリ\nﾃﾞｨﾚｸﾄﾘ";
const char kPromptSave[] = "設定の保存\n保存";
// Both halves are the same text, so the status line and the tool tip read alike.
const char kPromptToolBar[] = "ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾂｰﾙ ﾊﾞｰの表示/非表示";
const char kPromptStatusBar[] = "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示/非表示";
// Also without \n, like kPromptNumberColumn.
const char kPromptChangeMaker[] = "メーカーの変更";
const char kPromptNumberColumn[] = "曲番号の列の表示/非表示";

// The guests' song book
const char kMenuRooms[] = "ルーム設定...";
const char kMenuSongbook[] = "ソングブックを公開(&B)";
const char kPromptRooms[] = "お部屋ごとの機種・通信ポートとQRコード\nルーム設定";
const char kPromptSongbook[] = "お客さまのスマートフォンからリクエストを受け付ける\nソングブック";
// FormatStatus fills %s and %d from separate sources regardless of their order, so the address
// goes in text and the port in values.
const char kMsgSongbookCannotListen[]
    = "ソングブックを公開できません。%s のポート %d は使用中か、使えないアドレスです。";
const char kMsgSongbookNoStore[]
    = "リクエストを保存するファイルを開けません。待ちのリクエストは終了時に失われます。";
const char kMsgRoomGone[] = "このリクエストのルームは削除されています。";
// The %s is the song book page's address.
const char kStatusSongbookIdle[] = "ソングブック公開中 %s";
const char kStatusNewRequest[] = "リクエスト: %s";
const char kInboxTitle[] = "リクエスト";
const char kInboxRoom[] = "ルーム";
const char kInboxTitleColumn[] = "曲名";
const char kInboxSinger[] = "歌手名";
const char kInboxName[] = "お名前";
const char kInboxTime[] = "時刻";
const char kRoomsCaption[] = "ルーム設定";
const char kRoomsAdd[] = "追加";
const char kRoomsRemove[] = "削除";
const char kRoomsName[] = "ルーム名";
const char kRoomsMachine[] = "機種";
const char kRoomsPort[] = "通信ポート";
const char kRoomsAddress[] = "アドレス";
const char kRoomsNewToken[] = "新しいQRコード";
const char kRoomsNewTokenNote[] = "新しいQRコードを作ると、今のQRコードは使えなくなります。";
const char kRoomsSaveQr[] = "QRコードを保存...";
const char kRoomsSaveQrCaption[] = "QRコードを画像で保存";
const char kRoomsSaveQrFilter[] = "PNG画像 (*.png)";
const char kMsgRoomsQrNotSaved[] = "QRコードの画像を保存できませんでした。";
const char kRoomsServerPort[] = "サーバーのポート";
const char kRoomsServerAddress[] = "待ち受けアドレス (空欄: すべて)";
// The %d is the room's number: the value 3 gives the name followed by 3.
const char kRoomsNewRoomName[] = "ルーム%d";

} // namespace Text
