/*
 * Test doubles and a fixture let a CKavixDoc run without serial hardware or real windows.
 * SimulatedPorts hands out ports whose writes reach a SimulatedUnit and are also copied into one
 * shared byte log. ScriptedWindows answers dialogs from values the test queues and records how
 * each dialog was opened, and FakeView counts list refills. DocTest builds the document over these
 * doubles in Start, which must run before Doc is used; Start does not attach the view. FrameBytes
 * gives the bytes one frame should put on the wire, for comparing with that log.
 */
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingFeedback.h"
#include "TempDir.h"
#include "VirtualClock.h"
#include "document/KavixDoc.h"
#include "settings/ProfileFile.h"
#include "text/Feedback.h"
#include "transmission/Clock.h"
#include "transmission/FrameBuilder.h"
#include "transmission/SerialPort.h"
#include "transmission/SimulatedUnit.h"

// COM ports behind which a simulated unit answers; every byte that reaches
// a unit is kept in wire.
class SimulatedPorts final : public PortOpener {
public:
    // present holds zero-based port indexes; the fixture passes 0 to 2, that is COM1 to COM3.
    SimulatedPorts(Clock& clock, std::set<int> present)
        : m_clock(clock)
        , m_present(std::move(present))
    {
    }

    std::unique_ptr<SerialPort> Open(int port) override
    {
        // Counted before the presence check, so a failed open still counts, and m_opens of 0
        // proves no port was tried.
        ++m_opens;
        if (m_present.count(port) == 0)
            return nullptr;
        // Each open gets its own WirePort and unit, but all write to the one m_wire, so bytes from
        // successive opens add up in order.
        return std::make_unique<WirePort>(m_clock, m_wire);
    }

    std::vector<std::uint8_t> m_wire;
    int m_opens = 0;

private:
    class WirePort final : public SerialPort {
    public:
        WirePort(Clock& clock, std::vector<std::uint8_t>& wire)
            : m_unit(clock)
            , m_wire(wire)
        {
        }
        bool Configure() override { return m_unit.Configure(); }
        bool SetDtr(bool on) override { return m_unit.SetDtr(on); }
        bool SetRts(bool on) override { return m_unit.SetRts(on); }
        std::optional<bool> Cts() override { return m_unit.Cts(); }
        bool WriteByte(std::uint8_t byte) override
        {
            // Logged before the unit sees it, so the byte is kept even when the unit's write
            // fails.
            m_wire.push_back(byte);
            return m_unit.WriteByte(byte);
        }
        bool Drain() override { return m_unit.Drain(); }

    private:
        SimulatedUnit m_unit;
        // Refers into SimulatedPorts::m_wire, so a port must not outlive the SimulatedPorts that
        // opened it.
        std::vector<std::uint8_t>& m_wire;
    };

    Clock& m_clock;
    std::set<int> m_present;
};

class FakeView final : public SongListView {
public:
    void FillList() override { ++m_fills; }
    // at throws std::out_of_range for a column outside 0 to 4.
    int ColumnWidth(int column) const override { return m_widths.at(std::size_t(column)); }
    bool NumberColumnShown() const override { return m_bNumberShown; }

    int m_fills = 0;
    std::array<int, 5> m_widths { 135, 40, 200, 150, 70 };
    bool m_bNumberShown = true;
};

// Dialogs answered by the test: each send dialog takes the next answer
// (none left: Cancel) and is recorded as it was opened.
class ScriptedWindows final : public DocumentWindows {
public:
    using SendAnswer = std::function<bool(SendDialogData&)>;

    bool RunSendDialog(SendDialogData& data) override
    {
        // Stored as a copy taken before the answer edits data, so tests see what the document
        // filled in.
        m_opened.push_back(data);
        if (m_answers.empty())
            return false;
        // Copied out before pop_front, which destroys the front element.
        const SendAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer(data);
    }
    bool RunMltsysDialog(int system, CMltsysInfo& record) override
    {
        m_mltsysOpened.push_back(system);
        // Without a preset answer the dialog cancels and leaves record untouched; with one, the
        // whole record is replaced.
        if (!m_mltsysAnswer)
            return false;
        record = *m_mltsysAnswer;
        return true;
    }
    std::optional<std::string> ChooseFile(std::string_view directory) override
    {
        // Every call is recorded, and the result is m_chosenFile as the test set it, empty by
        // default.
        m_chooseFileDirectories.emplace_back(directory);
        return m_chosenFile;
    }
    WindowRect MainWindowRect() const override { return m_rect; }

    std::deque<SendAnswer> m_answers;
    std::vector<SendDialogData> m_opened;
    std::optional<CMltsysInfo> m_mltsysAnswer;
    std::vector<int> m_mltsysOpened;
    std::optional<std::string> m_chosenFile;
    std::vector<std::string> m_chooseFileDirectories;
    WindowRect m_rect { 10, 20, 810, 620 };
};

// OK with the dialog's maker set to maker (the user's choice in the combo)
// and, when given, the number typed.
inline ScriptedWindows::SendAnswer Ok(int maker, std::optional<std::string> number = {})
{
    // Captured by value so the answer outlives this call. Without a number, the one the document
    // filled in stays.
    return [maker, number](SendDialogData& data) {
        data.m_nMaker = maker;
        if (number)
            data.m_strNumber = *number;
        return true;
    };
}

inline ScriptedWindows::SendAnswer Cancel()
{
    return [](SendDialogData&) { return false; };
}

// The bytes on the wire for one frame.
inline std::vector<std::uint8_t> FrameBytes(std::string_view machineCode, std::string_view text)
{
    FrameBuilder builder;
    // A fresh builder and frame for each call, so every expected frame is computed from the same
    // starting state.
    Frame frame {};
    return WireBytes(frame, builder.MakeCode(frame, machineCode, text));
}

// A document over a settings file in a temporary directory, with the
// simulated unit on COM1 to COM3 and nothing on COM4.
class DocTest : public testing::Test {
protected:
    static constexpr const char* kProgram = "/opt/kavix/bin/kavix";

    std::string SettingsPath() const { return m_dir.File("kavix.INI"); }

    CKavixDoc& Start()
    {
        m_settings = std::make_unique<ProfileFile>(SettingsPath());
        // m_doc is declared last and so destroyed first, before the settings, feedback, ports and
        // clock it is given.
        m_doc = std::make_unique<CKavixDoc>(*m_settings, kProgram, m_feedback, m_ports, m_clock);
        m_doc->SetWindows(&m_windows);
        return *m_doc;
    }

    // Dereferences m_doc, so this is only valid after Start.
    CKavixDoc& Doc() { return *m_doc; }

    TempDir m_dir;
    VirtualClock m_clock;
    RecordingFeedback m_feedback;
    // Declared after m_clock, which it takes by reference and which is therefore constructed
    // first.
    SimulatedPorts m_ports { m_clock, { 0, 1, 2 } };
    ScriptedWindows m_windows;
    FakeView m_view;
    std::unique_ptr<ProfileFile> m_settings;
    std::unique_ptr<CKavixDoc> m_doc;
};
