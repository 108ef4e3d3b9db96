/*
 * Tests SimulatedUnit, a SerialPort that checks the frames arriving on its lines, answers on CTS
 * and appends each whole frame to a log file. It is driven two ways: by CRcctl through
 * SimulatedOpener, which makes a fresh unit at every open and can wrap it in a line that loses one
 * byte, and step by step by the tests themselves. TempLog gives each test its own log path,
 * removed before and after the test. LoggedFrames checks that every log line has the expected form
 * and returns the hex byte part of each one.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "LinkFakes.h"
#include "text/StringTable.h"
#include "transmission/Rcctl.h"
#include "transmission/SimulatedUnit.h"

namespace {

namespace fs = std::filesystem;

// A file that does not exist reads as an empty string, because nothing can be copied from the
// unopened stream.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TempLog {
public:
    // The test's suite and name plus the process id keep each test and each parallel run on its
    // own file. Removing any leftover file first stops an earlier run's frames from being counted.
    TempLog()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("kavix-sim-") + test->test_suite_name() + "-" + test->name()
            + "-" + std::to_string(::getpid()) + ".log";
        // Parameterised suite names contain a slash, which would otherwise turn into a directory
        // in the path.
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        m_path = fs::temp_directory_path() / name;
        fs::remove(m_path);
    }
    ~TempLog() { fs::remove(m_path); }
    std::string Path() const { return m_path.string(); }
    std::string Text() const { return ReadFile(m_path); }

private:
    fs::path m_path;
};

// Opens a fresh simulated unit at every open, like a unit that resets when
// its port is opened again; optionally loses one byte on the way.
class SimulatedOpener final : public PortOpener {
public:
    SimulatedOpener(Clock& clock, std::string log)
        : m_clock(clock)
        , m_log(std::move(log))
    {
    }

    // The port index is ignored. Because every open builds a new unit, reopening after a fault
    // starts from a unit with no fault.
    std::unique_ptr<SerialPort> Open(int) override
    {
        ++opens;
        auto unit = std::make_unique<SimulatedUnit>(m_clock, m_log);
        // dropByte below zero means no byte is lost.
        if (dropByte < 0)
            return unit;
        return std::make_unique<LossyLine>(std::move(unit), dropByte);
    }

    int opens = 0;
    int dropByte = -1;

private:
    // A line that loses the n-th byte it carries.
    class LossyLine final : public SerialPort {
    public:
        // Forwards everything to the wrapped unit except the one byte it drops.
        LossyLine(std::unique_ptr<SerialPort> unit, int drop)
            : m_unit(std::move(unit))
            , m_drop(drop)
        {
        }
        bool Configure() override { return m_unit->Configure(); }
        bool SetDtr(bool on) override { return m_unit->SetDtr(on); }
        bool SetRts(bool on) override { return m_unit->SetRts(on); }
        std::optional<bool> Cts() override { return m_unit->Cts(); }
        bool WriteByte(std::uint8_t byte) override
        {
            // The count starts at 0, so dropByte 5 loses the sixth byte. The lost byte still
            // reports success, so the link sees no write failure and finds the loss only through
            // CTS.
            return m_count++ == m_drop ? true : m_unit->WriteByte(byte);
        }
        bool Drain() override { return m_unit->Drain(); }

    private:
        std::unique_ptr<SerialPort> m_unit;
        int m_drop;
        int m_count = 0;
    };

    Clock& m_clock;
    std::string m_log;
};

// A timestamp with milliseconds, a tab, then uppercase hex bytes separated by spaces, ending the
// line.
const std::regex kLogLine(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\t([0-9A-F ]+)\n)");

// getline strips the newline, so it is added back for the pattern's final \n. A line that does not
// match fails the test and is skipped, since a failed match leaves match empty.
std::vector<std::string> LoggedFrames(const std::string& text)
{
    std::vector<std::string> frames;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch match;
        const std::string withNewline = line + "\n";
        EXPECT_TRUE(std::regex_match(withNewline, match, kLogLine)) << line;
        if (match.size() > 1)
            frames.push_back(match[1]);
    }
    return frames;
}

// Three sends share one open, and each whole frame is logged in the order sent.
TEST(SimulatedUnit, LinkSendsToItAndItLogsEachFrame)
{
    TempLog log;
    VirtualClock clock;
    RecordingFeedback feedback;
    SimulatedOpener opener(clock, log.Path());
    CRcctl link(opener, clock, feedback);

    EXPECT_TRUE(link.Send(0, "X", "1234"));
    EXPECT_TRUE(link.Send(0, "T8", "1234-56"));
    EXPECT_TRUE(link.Send(0, "D", "KD"));

    EXPECT_EQ(LoggedFrames(log.Text()),
        std::vector<std::string>({ "80 38 2E D1 10 14 17 18 11 17",
            "80 3A 00 FF 11 0F 4F 4E 07 47 46 41", "80 13 D1 2D 05" }));
    EXPECT_EQ(opener.opens, 1);
    // Nothing but the sending texts and their clearing.
    EXPECT_EQ(feedback.events.size(), 6u);
}

// With the sixth byte lost, the frame arrives short. The unit faults and never logs it, and the
// link reports it abnormal right after the sending text.
TEST(SimulatedUnit, LostByteIsAbnormalAndTheUnitRecoversOnReopen)
{
    TempLog log;
    VirtualClock clock;
    RecordingFeedback feedback;
    SimulatedOpener opener(clock, log.Path());
    CRcctl link(opener, clock, feedback);

    opener.dropByte = 5;
    EXPECT_FALSE(link.Send(0, "X", "1234"));
    EXPECT_EQ(feedback.events[1], std::string("message:") + Text::kMsgAbnormal);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(log.Text(), "");

    // The reopen builds a new unit, so the same frame now goes through and is logged.
    opener.dropByte = -1;
    EXPECT_TRUE(link.Send(0, "X", "1234"));
    EXPECT_EQ(
        LoggedFrames(log.Text()), std::vector<std::string>({ "80 38 2E D1 10 14 17 18 11 17" }));
    EXPECT_EQ(opener.opens, 2);
}

// What the unit sees on its lines, step by step.
struct WireStep {
    // value holds the byte for Byte and the milliseconds for Wait; Pulse ignores it.
    enum Kind { Pulse, Byte, Wait } kind;
    int value;
};

// good says whether the unit ends ready rather than faulted.
struct WireCase {
    const char* name;
    std::vector<WireStep> steps;
    bool good;
    std::size_t logged; // frames received whole
};

void PrintTo(const WireCase& row, std::ostream* out)
{
    *out << row.name;
}

// Helpers that keep the case table short.
WireStep Pulse()
{
    return { WireStep::Pulse, 0 };
}
WireStep Byte(int value)
{
    return { WireStep::Byte, value };
}
WireStep Wait(int ms)
{
    return { WireStep::Wait, ms };
}

// clang-format off
const WireCase kWireCases[] = {
    {"GoodFrame", {Pulse(), Byte(0x80), Wait(50), Byte(0x33), Byte(0x2E), Byte(0xD1), Byte(0x03)}, true, 1},
    {"NoPulseBeforeFrame", {Byte(0x80), Wait(50), Byte(0x33), Byte(0x2E), Byte(0xD1), Byte(0x03)}, false, 0},
    {"StartByteNotAlone", {Pulse(), Byte(0x80), Byte(0x33), Byte(0x2E), Byte(0xD1), Byte(0x03)}, false, 0},
    {"WrongStartByte", {Pulse(), Byte(0x81), Wait(50), Byte(0x33), Byte(0x2E), Byte(0xD1), Byte(0x03)}, false, 0},
    {"LengthSaysMore", {Pulse(), Byte(0x80), Wait(50), Byte(0x34), Byte(0x2E), Byte(0xD1), Byte(0x03)}, false, 0},
    {"LengthSaysLess", {Pulse(), Byte(0x80), Wait(50), Byte(0x33), Byte(0x2E), Byte(0xD1), Byte(0x03), Byte(0x03)}, false, 1},
    {"LengthTooShortForHeader", {Pulse(), Byte(0x80), Wait(50), Byte(0x31), Byte(0x2E)}, false, 0},
    {"PauseInsideFrame", {Pulse(), Byte(0x80), Wait(50), Byte(0x33), Byte(0x2E), Wait(30), Byte(0xD1), Byte(0x03)}, false, 0},
    {"StartByteWithNothingAfter", {Pulse(), Byte(0x80)}, false, 0},
};
// clang-format on

class UnitWire : public ::testing::TestWithParam<WireCase> { };

// Each case drives the unit by hand. The unit must see DTR and RTS up before it answers, and CTS
// is on at once.
TEST_P(UnitWire, ChecksFrameAndAnswersOnCts)
{
    TempLog log;
    VirtualClock clock;
    SimulatedUnit unit(clock, log.Path());
    ASSERT_TRUE(unit.Configure());
    unit.SetDtr(true);
    unit.SetRts(true);
    EXPECT_EQ(unit.Cts(), true);

    for (const WireStep& step : GetParam().steps) {
        switch (step.kind) {
        // The same 10 ms low and 50 ms high RTS pulse that the link gives before a frame.
        case WireStep::Pulse:
            unit.SetRts(false);
            clock.Sleep(10);
            unit.SetRts(true);
            clock.Sleep(50);
            break;
        case WireStep::Byte:
            unit.WriteByte(std::uint8_t(step.value));
            break;
        case WireStep::Wait:
            clock.Sleep(step.value);
            break;
        }
    }

    // Busy right after a good frame, then ready again; a bad frame keeps
    // CTS off for good.
    clock.Sleep(100);
    // 100 ms after a good frame the unit is busy and CTS is off. After kBusyMs plus 2000 more it
    // is ready again, while a bad frame leaves CTS off and the unit faulted.
    if (GetParam().good) {
        EXPECT_EQ(unit.Cts(), false);
    }
    clock.Sleep(SimulatedUnit::kBusyMs + 2000);
    EXPECT_EQ(unit.Cts(), GetParam().good);
    EXPECT_EQ(unit.Faulted(), !GetParam().good);
    // LengthSaysLess logs one frame: the bytes its length covers make a whole frame, and the extra
    // byte after it faults the unit.
    EXPECT_EQ(unit.Frames().size(), GetParam().logged);
    EXPECT_EQ(LoggedFrames(log.Text()).size(), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(Frames, UnitWire, ::testing::ValuesIn(kWireCases),
    [](const auto& row) { return std::string(row.param.name); });

// Without DTR the unit has no power and CTS reads off.
TEST(SimulatedUnit, PoweredFromDtr)
{
    VirtualClock clock;
    SimulatedUnit unit(clock);
    EXPECT_EQ(unit.Cts(), false);
    unit.SetDtr(true);
    EXPECT_EQ(unit.Cts(), true);
}

TEST(SimulatedUnit, BytesTakeTheirTimeOnTheWire)
{
    VirtualClock clock;
    SimulatedUnit unit(clock);
    // No RTS pulse has started a frame, so each write here takes its full wire time.
    unit.SetDtr(true);
    for (int i = 0; i < 96; ++i)
        unit.WriteByte(0x00);
    // 96 bytes of 10 bits at 9600 baud.
    EXPECT_EQ(clock.NowMs(), 100);
}

// Within a frame a write returns at once, as into a FIFO; a drain after
// each byte waits for that byte's time on the wire (about 1.04 ms).
TEST(SimulatedUnit, DrainWaitsForTheBytesWritten)
{
    VirtualClock clock;
    SimulatedUnit unit(clock);
    unit.SetDtr(true);
    unit.SetRts(true);
    unit.SetRts(false);
    unit.SetRts(true);
    unit.WriteByte(0x80);
    unit.Drain();
    clock.Sleep(50);
    std::vector<std::int64_t> drained;
    for (const std::uint8_t byte : { 0x38, 0x2E, 0xD1, 0x10, 0x14, 0x17, 0x18, 0x11, 0x17 }) {
        unit.WriteByte(byte);
        unit.Drain();
        drained.push_back(clock.NowMs());
    }
    // The start byte drains at about 1 ms, and the 50 ms pause brings the clock to 51. Nine more
    // bytes at about 1.04 ms each bring the last drain to 60.
    EXPECT_EQ(drained, (std::vector<std::int64_t> { 52, 53, 54, 55, 56, 57, 58, 59, 60 }));
    EXPECT_FALSE(unit.Faulted());
    EXPECT_EQ(unit.Frames().size(), 1u);
}

// A log that can no longer be written (its folder gone) fails the frame,
// which the link reports as an abnormal state.
TEST(SimulatedUnit, LogThatCannotBeWrittenFailsTheFrame)
{
    const fs::path folder
        = fs::temp_directory_path() / ("kavix-sim-gone-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string log = (folder / "frames.log").string();
    VirtualClock clock;
    RecordingFeedback feedback;
    SimulatedOpener opener(clock, log);
    CRcctl link(opener, clock, feedback);
    std::string reason;
    // A unit built only to test that the log path can be written.
    ASSERT_TRUE(SimulatedUnit(clock, log).CanLog(reason)) << reason;
    fs::remove_all(folder);

    EXPECT_FALSE(link.Send(0, "X", "1234"));
    EXPECT_EQ(feedback.messages, std::vector<std::string> { Text::kMsgAbnormal });

    EXPECT_FALSE(SimulatedUnit(clock, log).CanLog(reason));
    // The reason is the system error text for the missing folder.
    EXPECT_EQ(reason, "No such file or directory");
}

} // namespace
