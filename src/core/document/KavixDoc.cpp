/*
 * Holds the document state: selected machine and port, data directory, catalogue, integrated
 * systems and recent files. It turns commands into sends on the remote-control link. OnCommand
 * finds the id's range in a table and passes the offset within that range to SelectMachine,
 * SelectPort, SendKey, EditMltsys and the like. Every send goes through SendAndRecord: a key, a
 * direct number, a list song, a resend or a guest request. It builds the machine code, sends, and
 * records a history entry when a history store is attached. Settings are read at construction and
 * written on save or close; each use of the windows, song view or history first checks for null.
 */
#include "document/KavixDoc.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <utility>

#include "catalogue/ShownSongs.h"
#include "document/CommandIds.h"
#include "machine/MachineCode.h"
#include "machine/MachineSelection.h"
#include "settings/PortMap.h"
#include "settings/SettingsKeys.h"
#include "store/HistoryStore.h"
#include "store/HistoryText.h"
#include "store/HistoryTime.h"
#include "text/Feedback.h"
#include "text/FilePath.h"
#include "text/ShiftJis.h"
#include "text/StringTable.h"

namespace {

using namespace Settings;

std::string SystemSection(int system)
{
    return Numbered(kSystemSection, system);
}

// The record of integrated system 1 to 4, or null for any other number.
const CMltsysInfo* SystemRecord(const MltsysArray& systems, int system)
{
    return system >= 1 && system <= static_cast<int>(systems.size())
        ? &systems[static_cast<std::size_t>(system - 1)]
        : nullptr;
}

// A resend repeats the send: on the port the entry went out on, when it
// names one of COM1 to COM4, else on the port selected now.
int ResendPort(const HistoryEntry& entry, int selectedPort)
{
    // An entry's port outside 0 to kPorts - 1, such as a negative one, falls back to the port
    // selected now.
    return entry.port >= 0 && entry.port < PortMap::kPorts ? entry.port : selectedPort;
}

// The command table: a range of command ids and what the document does
// with the offset of the id within its range.
struct CommandRange {
    int first;
    int last;
    void (*run)(CKavixDoc& doc, int offset);
};

// Each handler gets the id's offset within its range. For example, Cmd::System3 (32802) gives
// offset 2 and selects system 3, while the EditSystem range passes 0 to 3 straight to EditMltsys
// as an array index.
const CommandRange kCommands[] = {
    { Cmd::MakerX2000, Cmd::MakerDam, [](CKavixDoc& doc, int maker) { doc.SelectMachine(maker); } },
    { Cmd::System1, Cmd::System4,
        [](CKavixDoc& doc, int system) {
            doc.SelectMachine(MachineSelection::OfSystem(system + 1).Value());
        } },
    { Cmd::Com1, Cmd::Com4, [](CKavixDoc& doc, int port) { doc.SelectPort(port); } },
    { Cmd::Stop, Cmd::Stop, [](CKavixDoc& doc, int) { doc.SendKey("SP"); } },
    { Cmd::Start, Cmd::Start, [](CKavixDoc& doc, int) { doc.SendKey("ST"); } },
    { Cmd::KeyUp, Cmd::KeyUp, [](CKavixDoc& doc, int) { doc.SendKey("KU"); } },
    { Cmd::KeyDown, Cmd::KeyDown, [](CKavixDoc& doc, int) { doc.SendKey("KD"); } },
    { Cmd::DirectSend, Cmd::DirectSend, [](CKavixDoc& doc, int) { doc.OnDirectSend(); } },
    { Cmd::EditSystem1, Cmd::EditSystem4,
        [](CKavixDoc& doc, int system) { doc.EditMltsys(system); } },
    { Cmd::Directory, Cmd::Directory, [](CKavixDoc& doc, int) { doc.OnDirectory(); } },
    { Cmd::SaveSettings, Cmd::SaveSettings, [](CKavixDoc& doc, int) { doc.SaveSettings(); } },
};

} // namespace

CKavixDoc::CKavixDoc(ProfileFile& settings, std::string programPath, Feedback& feedback,
    PortOpener& ports, Clock& clock)
    : m_linkFeedback(feedback)
    , m_rcctl(ports, clock, m_linkFeedback)
    , m_settings(settings)
    , m_programPath(std::move(programPath))
    , m_feedback(feedback)
{
    ReadRecentFiles();
    LoadSettings();
}

void CKavixDoc::LoadSettings()
{
    m_nComPort = m_settings.GetInt(kGlobal, kPort, kDefaultPort);
    m_nMaker = m_settings.GetInt(kGlobal, kMaker, kDefaultMaker);
    m_strDataDir = m_settings.GetString(kGlobal, kDataDir, "");
    // An empty or missing data directory falls back to the directory that holds the program.
    if (m_strDataDir.empty())
        m_strDataDir = ShiftJis::DirectoryOf(m_programPath);
    for (int system = 1; system <= static_cast<int>(m_mltsys.size()); ++system) {
        CMltsysInfo& record = m_mltsys[static_cast<std::size_t>(system - 1)];
        const std::string section = SystemSection(system);
        record.m_nType = m_settings.GetInt(section, kSystemType, kDefaultSystemType);
        record.m_strName = m_settings.GetString(section, kSystemName, "");
        for (std::size_t slot = 0; slot < record.m_nSlot.size(); ++slot) {
            // A slot missing from the file reads as unassigned, so a new settings file leaves
            // every system without makers.
            record.m_nSlot[slot] = m_settings.GetInt(section,
                Numbered(kSystemSlot, static_cast<int>(slot + 1)), CMltsysInfo::kUnassigned);
        }
    }
}

void CKavixDoc::WriteSettings()
{
    m_settings.WriteInt(kGlobal, kPort, m_nComPort);
    m_settings.WriteInt(kGlobal, kMaker, m_nMaker);
    m_settings.WriteString(kGlobal, kDataDir, m_strDataDir);
    // The rectangle is kept as origin plus size: left 100 and right 900 are written as x 100 and
    // width 800.
    if (m_pWindows != nullptr) {
        const WindowRect rect = m_pWindows->MainWindowRect();
        m_settings.WriteInt(kGlobal, kWindowX, rect.left);
        m_settings.WriteInt(kGlobal, kWindowY, rect.top);
        m_settings.WriteInt(kGlobal, kWindowWidth, rect.right - rect.left);
        m_settings.WriteInt(kGlobal, kWindowHeight, rect.bottom - rect.top);
    }
    if (m_pSongView != nullptr) {
        // Column keys are numbered from 1, so column 0's width goes under number 1.
        for (int column = 0; column < kColumnCount; ++column)
            m_settings.WriteInt(
                kGlobal, Numbered(kColumnWidth, column + 1), m_pSongView->ColumnWidth(column));
        m_settings.WriteInt(kGlobal, kShowNumberColumn, m_pSongView->NumberColumnShown() ? 1 : 0);
    }
    for (int system = 1; system <= static_cast<int>(m_mltsys.size()); ++system) {
        const CMltsysInfo& record = m_mltsys[static_cast<std::size_t>(system - 1)];
        const std::string section = SystemSection(system);
        m_settings.WriteInt(section, kSystemType, record.m_nType);
        m_settings.WriteString(section, kSystemName, record.m_strName);
        for (std::size_t slot = 0; slot < record.m_nSlot.size(); ++slot)
            m_settings.WriteInt(
                section, Numbered(kSystemSlot, static_cast<int>(slot + 1)), record.m_nSlot[slot]);
    }
}

void CKavixDoc::SaveSettings()
{
    WriteSettings();
    FlushSettings();
}

// A save that failed has left the file as it was; the user learns that the
// settings were not kept.
void CKavixDoc::FlushSettings()
{
    // A successful flush shows nothing; only a failure reaches stderr and the status bar.
    if (m_settings.Flush())
        return;
    std::fprintf(
        stderr, "kavix: the settings were not saved: %s\n", m_settings.LastError().c_str());
    m_feedback.SetStatusText(Text::kStatusSaveFailed);
}

bool CKavixDoc::OnOpenDocument(std::string_view path)
{
    m_strDataDir = ShiftJis::DirectoryOf(path);
    // The directory stays as typed; the recent-file list names the file in
    // full, whatever the current directory of a later run.
    m_openedPath = FilePath::Absolute(path);
    // Erasing any earlier copy before inserting at the front means a reopened file moves to the
    // top rather than appearing twice. The oldest entries are then cut past kMaxRecentFiles.
    std::erase(m_recentFiles, *m_openedPath);
    m_recentFiles.insert(m_recentFiles.begin(), *m_openedPath);
    if (m_recentFiles.size() > std::size_t(kMaxRecentFiles))
        m_recentFiles.resize(std::size_t(kMaxRecentFiles));
    return true;
}

void CKavixDoc::OnCloseDocument()
{
    // Settings and recent files are both written before the single flush, so one save covers both.
    WriteSettings();
    WriteRecentFiles();
    FlushSettings();
}

void CKavixDoc::ReadRecentFiles()
{
    m_recentFiles.clear();
    // Empty and repeated entries are skipped, so gaps in the numbering close up while the order is
    // kept.
    for (int entry = 1; entry <= kMaxRecentFiles; ++entry) {
        std::string path = m_settings.GetString(kRecentFiles, Numbered(kRecentFile, entry), "");
        if (!path.empty()
            && std::find(m_recentFiles.begin(), m_recentFiles.end(), path) == m_recentFiles.end())
            m_recentFiles.push_back(std::move(path));
    }
}

void CKavixDoc::WriteRecentFiles()
{
    // Removing the section first drops numbered keys left over from a longer list.
    m_settings.RemoveSection(kRecentFiles);
    for (std::size_t entry = 0; entry < m_recentFiles.size(); ++entry)
        m_settings.WriteString(
            kRecentFiles, Numbered(kRecentFile, static_cast<int>(entry + 1)), m_recentFiles[entry]);
}

void CKavixDoc::LoadCatalogue()
{
    // The flag is set before the load, so later calls never reload, and a catalogue handed over by
    // TakeCatalogue is never replaced.
    if (m_bCatalogueLoaded)
        return;
    m_bCatalogueLoaded = true;
    ::LoadCatalogue(m_strDataDir, m_feedback, m_songs);
    m_nSongCount = m_songs.SlotCount();
}

void CKavixDoc::TakeCatalogue(Catalogue songs)
{
    m_bCatalogueLoaded = true;
    m_songs = std::move(songs);
    m_nSongCount = m_songs.SlotCount();
}

std::string CKavixDoc::GetMachineCode() const
{
    return ::GetMachineCode(m_nMaker, m_mltsys);
}

bool CKavixDoc::OnCommand(int id)
{
    for (const CommandRange& command : kCommands) {
        if (id >= command.first && id <= command.last) {
            // The first range that holds the id wins. Ids in no range return false so the caller
            // can handle them.
            command.run(*this, id - command.first);
            return true;
        }
    }
    return false;
}

void CKavixDoc::SelectMachine(int value)
{
    m_nMaker = value;
    // The list is refilled because the shown songs depend on the makers of the selection.
    if (m_pSongView != nullptr)
        m_pSongView->FillList();
}

bool CKavixDoc::SelectPort(int index)
{
    const int previous = m_nComPort;
    m_nComPort = index;
    // When the port cannot be opened, the previous port number is restored.
    if (!m_rcctl.OpenPort(index, true)) {
        m_nComPort = previous;
        return false;
    }
    return true;
}

void CKavixDoc::EditMltsys(int index)
{
    if (m_pWindows == nullptr || index < 0 || index >= static_cast<int>(m_mltsys.size()))
        return;
    // The dialog edits a copy, so the stored system changes only when the dialog is confirmed.
    CMltsysInfo record = m_mltsys[static_cast<std::size_t>(index)];
    if (m_pWindows->RunMltsysDialog(index, record))
        m_mltsys[static_cast<std::size_t>(index)] = std::move(record);
}

void CKavixDoc::OnDirectSend()
{
    if (m_pWindows == nullptr)
        return;
    SendDialogData data;
    data.m_nMaker = m_nMaker;
    if (!m_pWindows->RunSendDialog(data))
        return;
    TakeDialogMaker(data.m_nMaker);
    SendAndRecord(SendOrigin::DirectSend, m_nComPort, m_nMaker, data.m_strNumber, nullptr);
}

void CKavixDoc::OnDirectory()
{
    if (m_pWindows == nullptr)
        return;
    if (const auto path = m_pWindows->ChooseFile(m_strDataDir))
        m_strDataDir = ShiftJis::DirectoryOf(*path);
}

void CKavixDoc::SendKey(std::string_view code)
{
    SendAndRecord(SendOrigin::Key, m_nComPort, m_nMaker, code, nullptr);
}

// A maker the dialog returns (0 to 9) addresses that maker within the
// selected integrated system; a single maker's selection stays as it is,
// since the dialog offers only that maker.
void CKavixDoc::TakeDialogMaker(int dialogMaker)
{
    m_nMaker = MachineSelection(m_nMaker).WithDialogMaker(dialogMaker).Value();
}

bool CKavixDoc::IsChecked(int id) const
{
    if (id >= Cmd::MakerX2000 && id <= Cmd::MakerDam)
        return m_nMaker == id - Cmd::MakerX2000;
    if (id >= Cmd::System1 && id <= Cmd::System4)
        return MachineSelection(m_nMaker).System() == id - Cmd::System1 + 1;
    if (id >= Cmd::Com1 && id <= Cmd::Com4)
        return m_nComPort == id - Cmd::Com1;
    return false;
}

std::string CKavixDoc::SystemItemText(int system) const
{
    const CMltsysInfo* record = SystemRecord(m_mltsys, system);
    if (record == nullptr)
        return {};
    const bool named = !record->m_strName.empty();
    const auto format = [&](char* out, std::size_t size) {
        return named
            ? std::snprintf(out, size, Text::kMenuSystemNamed, system, record->m_strName.c_str())
            : std::snprintf(out, size, Text::kMenuSystemUnnamed, system, system);
    };
    // The first call only measures. The string is then sized to that length, and the second call
    // writes with one more byte for the terminator, which std::string's buffer holds past size().
    // An encoding error (negative length) gives an empty text.
    const int length = format(nullptr, 0);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    format(text.data(), text.size() + 1);
    return text;
}

// Number and maker of one song for the dialog under a machine selection:
// a single maker's own number; for an integrated system, the first slot (in
// slot order) whose maker has a number for the song. When no slot
// qualifies both stay as they were.
void CKavixDoc::FillSendData(SendDialogData& data, const CSongData& song, int selection) const
{
    CSongData::Fields fields;
    song.GetFields(fields);
    data.m_pSong = &song;
    data.m_strWork = fields[0];
    data.m_strCategory = fields[1];
    data.m_strTitle = fields[2];
    data.m_strSinger = fields[3];
    const int maker = SendingMaker(song, selection, m_mltsys);
    const MachineSelection machine(selection);
    if (!machine.IsSystem()) {
        // With a single maker's selection SendingMaker can return -1, and Number then gives an
        // empty number.
        data.m_strNumber = song.Number(maker);
        data.m_nMaker = selection;
    } else if (maker >= 0) {
        data.m_strNumber = song.Number(maker);
        // The selection becomes the system plus the maker found, so the dialog opens on that
        // maker.
        data.m_nMaker = MachineSelection::OfSystem(machine.System()).WithDialogMaker(maker).Value();
    }
}

void CKavixDoc::ChooseSongs(std::span<const int> catalogueIndexes)
{
    if (m_pWindows == nullptr)
        return;
    SendDialogData data;
    // Each song gets its own dialog. A cancelled dialog skips only that song, and later songs
    // still follow.
    for (const int index : catalogueIndexes) {
        const CSongData* song = m_songs.At(index);
        if (song == nullptr)
            continue;
        FillSendData(data, *song, m_nMaker);
        if (!m_pWindows->RunSendDialog(data))
            continue;
        TakeDialogMaker(data.m_nMaker);
        SendAndRecord(SendOrigin::List, m_nComPort, m_nMaker, data.m_strNumber, &data);
    }
}

bool CKavixDoc::SendAndRecord(
    SendOrigin origin, int port, int selection, std::string_view text, const SendDialogData* song)
{
    // The time is taken before the send, so the entry records when the send began.
    const HistoryTime::Stamp start = HistoryTime::Now();
    const std::string machineCode = ::GetMachineCode(selection, m_mltsys);
    // The link feedback is begun before each send and read after it for a failure's message.
    m_linkFeedback.Begin();
    const bool sent = m_rcctl.Send(port, machineCode, text);
    // Without a history store the send still happens; only the record is skipped.
    if (m_pHistory == nullptr)
        return sent;

    HistoryEntry entry;
    entry.timeMs = start.utcMs;
    entry.utcOffsetMinutes = start.offsetMinutes;
    entry.port = port;
    // The device is looked up for the port at the time of sending, so a later change to the port
    // map does not alter the entry.
    entry.device = PortMap::Device(m_settings, port);
    entry.machineSelection = selection;
    entry.machineCode = machineCode;
    entry.text = text;
    // The dialog's song texts go only with the number they came with: the
    // first edit of the number empties them.
    if (song != nullptr) {
        entry.work = song->m_strWork;
        entry.category = song->m_strCategory;
        entry.title = song->m_strTitle;
        entry.singer = song->m_strSinger;
    }
    entry.origin = origin;
    entry.sent = sent;
    // Every failure of a send has shown its message by the time Send
    // returns; the empty fallback reads as "not sent" all the same.
    if (!sent)
        entry.message = m_linkFeedback.LastMessage();
    m_pHistory->Record(entry);
    ShowHistoryNote();
    return sent;
}

void CKavixDoc::ShowHistoryNote()
{
    if (m_pHistory == nullptr)
        return;
    if (const char* note = HistoryProblemNote(m_pHistory->TakeProblem()))
        m_feedback.SetStatusText(note);
}

const CSongData* CKavixDoc::FindSong(const HistoryEntry& entry) const
{
    // Finds the first catalogue slot whose four shown texts all equal the entry's. The scan is
    // linear over every slot, and null means no match.
    const std::string_view texts[] = { entry.work, entry.category, entry.title, entry.singer };
    std::array<std::string_view, 4> shown;
    for (int index = 0; index < m_songs.SlotCount(); ++index) {
        m_songs.ShownTexts(index, shown);
        if (std::equal(shown.begin(), shown.end(), std::begin(texts)))
            return m_songs.At(index);
    }
    return nullptr;
}

void CKavixDoc::Resend(const HistoryEntry& entry)
{
    // Texts that are not song numbers, such as key codes, are resent at once without a dialog.
    if (!HistoryText::IsSongNumber(entry.text)) {
        SendAndRecord(SendOrigin::Resend, ResendPort(entry, m_nComPort), entry.machineSelection,
            entry.text, nullptr);
        return;
    }
    if (m_pWindows == nullptr)
        return;
    SendDialogData data;
    // An entry without a title skips the catalogue scan.
    data.m_pSong = entry.title.empty() ? nullptr : FindSong(entry);
    data.m_strNumber = entry.text;
    data.m_nMaker = entry.machineSelection;
    data.m_strWork = entry.work;
    data.m_strCategory = entry.category;
    data.m_strTitle = entry.title;
    data.m_strSinger = entry.singer;
    if (!m_pWindows->RunSendDialog(data))
        return;
    // The dialog's maker is applied to the selection the entry was sent under, not to the machine
    // selected now.
    const int selection
        = MachineSelection(entry.machineSelection).WithDialogMaker(data.m_nMaker).Value();
    SendAndRecord(
        SendOrigin::Resend, ResendPort(entry, m_nComPort), selection, data.m_strNumber, &data);
}

CKavixDoc::GuestSendResult CKavixDoc::SendGuestRequest(const GuestRequestSend& request)
{
    if (m_pWindows == nullptr)
        return GuestSendResult::Cancelled;
    SendDialogData data;
    const CSongData* song = m_songs.At(request.catalogueIndex);
    // The stored index still names the requested song only when all four texts match.
    if (song != nullptr && song->Text(1) == request.work && song->Text(2) == request.category
        && song->Text(3) == request.title && song->Text(4) == request.singer) {
        FillSendData(data, *song, request.machine);
    } else {
        // The catalogue has changed since the request came in: the number
        // the room's machine had then.
        data.m_strWork = request.work;
        data.m_strCategory = request.category;
        data.m_strTitle = request.title;
        data.m_strSinger = request.singer;
        data.m_strNumber = request.number;
        data.m_nMaker = request.machine;
    }
    if (!m_pWindows->RunSendDialog(data))
        return GuestSendResult::Cancelled;
    // The dialog's maker is applied within the machine the request named.
    const int machine = MachineSelection(request.machine).WithDialogMaker(data.m_nMaker).Value();
    return SendAndRecord(SendOrigin::GuestRequest, request.port, machine, data.m_strNumber, &data)
        ? GuestSendResult::Sent
        : GuestSendResult::Failed;
}
