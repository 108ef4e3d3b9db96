#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Catalogue.h"
#include "machine/MltsysInfo.h"
#include "settings/ProfileFile.h"
#include "store/HistoryEntry.h"
#include "store/SendCapture.h"
#include "transmission/Rcctl.h"

class Clock;
class Feedback;
class HistoryStore;
class PortOpener;

// The song list view as the document sees it.
class SongListView {
public:
    virtual ~SongListView() = default;
    // Rebuilds the rows for the document's current machine selection.
    virtual void FillList() = 0;
    // Current width in pixels of column 0 to 4 (also of a hidden column).
    virtual int ColumnWidth(int column) const = 0;
    // Whether the song-number column (column 4) is shown.
    virtual bool NumberColumnShown() const = 0;
};

// What the direct-send dialog shows and returns (all texts Shift-JIS).
struct SendDialogData {
    const CSongData* m_pSong = nullptr; // null for direct entry
    std::string m_strNumber;
    int m_nMaker = -1;
    std::string m_strWork;
    std::string m_strCategory;
    std::string m_strTitle;
    std::string m_strSinger;
};

// A guest's request from the song book as the staff confirm it: the room's
// machine and port, the song as the request recorded it (texts Shift-JIS).
struct GuestRequestSend {
    int machine = -1; // the room's machine selection
    int port = 0; // the room's port, 0 = COM1 to 3 = COM4
    int catalogueIndex = -1;
    std::string work;
    std::string category;
    std::string title;
    std::string singer;
    std::string number;
};

struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The windows and dialogs that the document's commands open.
class DocumentWindows {
public:
    virtual ~DocumentWindows() = default;
    // The direct-send dialog, modal; true on OK with data updated.
    virtual bool RunSendDialog(SendDialogData& data) = 0;
    // The integrated-system dialog for system 0 to 3, modal; true on OK
    // with record updated.
    virtual bool RunMltsysDialog(int nSystem, CMltsysInfo& record) = 0;
    // The file dialog of the directory command, opened in directory: the
    // chosen path (Shift-JIS, FilePath's form), or nullopt on Cancel. The
    // file need not exist.
    virtual std::optional<std::string> ChooseFile(std::string_view directory) = 0;
    // The main window's outer rectangle in screen coordinates.
    virtual WindowRect MainWindowRect() const = 0;
};

// The one document: settings, catalogue, transmitter link, integrated
// systems and the machine selection, from start to exit.
class CKavixDoc final {
    // First of all members: the link reports through it, so that each send
    // is recorded with the message it ended with.
    SendCapture m_linkFeedback;

public:
    // Reads the settings (LoadSettings) as the last step. programPath is
    // the program file's path (Shift-JIS, FilePath's form), whose directory
    // is the default DataDir.
    CKavixDoc(ProfileFile& settings, std::string programPath, Feedback& feedback, PortOpener& ports,
        Clock& clock);
    CKavixDoc(const CKavixDoc&) = delete;
    CKavixDoc& operator=(const CKavixDoc&) = delete;

    void SetWindows(DocumentWindows* windows) { m_pWindows = windows; }
    // The send history, or null for none: every send attempt, whatever
    // started it, is recorded there once, with how it ended.
    void SetHistory(HistoryStore* history) { m_pHistory = history; }
    ProfileFile& Settings() { return m_settings; }
    Feedback& GetFeedback() { return m_feedback; }

    void LoadSettings();
    // Writes the document's keys and flushes the settings file. Without
    // windows (SetWindows) the placement keys, and without a view the
    // width keys, stay as they are in the file. A save that fails is
    // reported on standard error and in the status line.
    void SaveSettings();
    // A path from the command line: its directory becomes m_strDataDir, and
    // its full path heads the recent-file list.
    bool OnOpenDocument(std::string_view path);
    // At exit, and when the desktop session ends: SaveSettings, then the
    // recent-document list.
    void OnCloseDocument();

    // Reads the catalogue from m_strDataDir into m_songs once per run.
    void LoadCatalogue();
    // A catalogue read elsewhere (on a worker thread) from m_strDataDir
    // becomes m_songs, as LoadCatalogue would have made it.
    void TakeCatalogue(Catalogue songs);

    std::string GetMachineCode() const;

    // The control commands. OnCommand returns false for a command the
    // document does not handle.
    bool OnCommand(int id);
    void SelectMachine(int value);
    bool SelectPort(int index);
    void EditMltsys(int index);
    void OnDirectSend();
    void OnDirectory();
    void SendKey(std::string_view code);

    // Menu states, asked each time a menu opens.
    bool IsChecked(int id) const;
    // The text of the machine menu's item for integrated system 1 to 4.
    std::string SystemItemText(int system) const;

    // Enter or double click in the list: one send dialog per catalogue index,
    // in order; OK sends, Cancel skips.
    void ChooseSongs(std::span<const int> catalogueIndexes);

    // Sends an entry of the history again as it went: to its machine on its
    // port (the selected port for an entry whose port is not COM1 to COM4),
    // without changing the machine selection or the port selected: a song
    // number after the send dialog, filled with the entry's song, number
    // and machine; a function code at once.
    void Resend(const HistoryEntry& entry);
    // The history's trouble with its file, in the status line, once per run.
    void ShowHistoryNote();

    enum class GuestSendResult { Sent, Cancelled, Failed };
    // A guest's request: the send dialog opens for the room's machine with
    // the song (the catalogue's record when it still holds the song, else
    // the texts and number recorded); OK sends it on the room's port, and
    // the history records it as a guest's request. The document's own
    // machine selection and port stay as they are.
    GuestSendResult SendGuestRequest(const GuestRequestSend& request);

    std::string m_strDataDir;
    int m_nMaker = -1;
    int m_nComPort = 0;
    int m_nSongCount = 0;
    Catalogue m_songs;
    CRcctl m_rcctl;
    MltsysArray m_mltsys;
    SongListView* m_pSongView = nullptr;

private:
    ProfileFile& m_settings;
    std::string m_programPath;
    Feedback& m_feedback;
    DocumentWindows* m_pWindows = nullptr;
    HistoryStore* m_pHistory = nullptr;
    std::optional<std::string> m_openedPath;
    bool m_bCatalogueLoaded = false;
    std::vector<std::string> m_recentFiles; // most recent first, at most four

    void WriteSettings();
    void FlushSettings();
    void ReadRecentFiles();
    void WriteRecentFiles();
    // The machine selection after a send dialog closed with OK.
    void TakeDialogMaker(int dialogMaker);
    void FillSendData(SendDialogData& data, const CSongData& song, int selection) const;
    // The one way out for every send: the link sends text with the machine
    // code of selection on port (0 = COM1 to 3 = COM4), and the history
    // records the attempt. song carries the texts of a song shown in the
    // dialog.
    bool SendAndRecord(SendOrigin origin, int port, int selection, std::string_view text,
        const SendDialogData* song);
    // The song of the catalogue with the entry's texts, or null.
    const CSongData* FindSong(const HistoryEntry& entry) const;
};
