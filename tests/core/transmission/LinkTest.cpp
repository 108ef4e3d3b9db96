/*
 * Tests CRcctl, the link that sends a code to a unit over a serial port, against a scripted port
 * and a virtual clock. The fixture hands one PortScript, VirtualClock and RecordingFeedback to a
 * ScriptedOpener and to the link. Each test sets script.cts, a function of the read count and the
 * virtual time, plus any failure flags, then calls Send, OpenPort or CheckStatus. It then compares
 * the log of port calls, the bytes written and their times, the feedback events and the clock.
 * ClearHistory wipes these records between phases, so the second phase is checked on its own,
 * while the link keeps its open or ready state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "LinkFakes.h"
#include "text/StringTable.h"
#include "transmission/Rcctl.h"

namespace {

using Events = std::vector<std::string>;

// The feedback entries the tests expect: a kind prefix followed by the string table text.
const std::string kInitialising = std::string("status:") + Text::kStatusInitialising;
// The entry recorded when the status line is cleared.
const std::string kCleared = "status: ";
const std::string kInitFailed = std::string("message:") + Text::kMsgInitFailed;
const std::string kAbnormal = std::string("message:") + Text::kMsgAbnormal;

// kStatusSending is a printf format that takes the code and then the text; output longer than the
// 128-byte buffer would be cut off by snprintf.
std::string Sending(const char* code, const char* text)
{
    char line[128];
    std::snprintf(line, sizeof line, Text::kStatusSending, code, text);
    return std::string("status:") + line;
}

// Port indexes are zero-based but the name shown is one-based, so port 1 is formatted with 2. The
// reason text the script supplies is not part of this, and tests append it after a newline.
std::string CannotUse(int port)
{
    char name[16];
    std::snprintf(name, sizeof name, Text::kPortName, port + 1);
    return std::string("message:") + name + Text::kMsgCannotUse;
}

// X2000, song number 1234.
const std::vector<std::uint8_t> kFrame1234
    = { 0x80, 0x38, 0x2E, 0xD1, 0x10, 0x14, 0x17, 0x18, 0x11, 0x17 };

// Members are built in declaration order: opener and link take references to script, clock and
// feedback, so those must stay declared above them.
class Link : public ::testing::Test {
protected:
    VirtualClock clock;
    RecordingFeedback feedback;
    PortScript script;
    ScriptedOpener opener { script, clock };
    CRcctl link { opener, clock, feedback };

    // CTS off until the given time, on after it.
    void CtsOnFrom(std::int64_t ms)
    {
        // The read index is ignored, so CTS turns on at virtual time ms no matter how often it is
        // polled; INT64_MAX means never.
        script.cts = [ms](int, std::int64_t now) { return now >= ms; };
    }
    void ClearHistory()
    {
        // Script settings such as cts and the failure flags stay as they are, so a later phase
        // runs under the same conditions unless the test changes them.
        script.log.clear();
        script.written.clear();
        script.writtenAt.clear();
        script.ctsReads = 0;
        feedback.events.clear();
    }
    bool Contains(const std::string& entry) const
    {
        // Only checks that the entry appears somewhere, not where.
        return std::find(script.log.begin(), script.log.end(), entry) != script.log.end();
    }
};

// With CTS on at once, the open goes straight from raising DTR and RTS to the RTS pulse and the
// frame. The open, configure and line steps happen only on this first send.
TEST_F(Link, ReadyAtOnceSendsFrameWithPulseAndChecksStatus)
{
    EXPECT_TRUE(link.Send(0, "X", "1234"));

    // Each byte is drained before CTS is read for the next one.
    const Events expectedLog = { "open 0", "configure", "dtr 1", "rts 1", "rts 0", "rts 1",
        "write 80", "drain", "write 38", "drain", "write 2E", "drain", "write D1", "drain",
        "write 10", "drain", "write 14", "drain", "write 17", "drain", "write 18", "drain",
        "write 11", "drain", "write 17", "drain" };
    // Every written byte is followed by a drain before anything else happens on the port.
    EXPECT_EQ(script.log, expectedLog);
    // The sending text is shown only for the frame and is cleared once the status check passes.
    EXPECT_EQ(feedback.events, Events({ Sending("X", "1234"), kCleared }));
    // Pulse 10 + 50 ms, the start byte alone, 50 ms, the rest back to back,
    // then five samples at 100 ms.
    EXPECT_EQ(script.writtenAt.front(), 60);
    // The second byte goes out 50 ms after the start byte, at 110; the last byte also shows 110
    // because the scripted writes take no virtual time.
    EXPECT_EQ(script.writtenAt[1], 110);
    EXPECT_EQ(script.writtenAt.back(), 110);
    // 110 ms for the pulse and frame plus five status samples of 100 ms each gives 610.
    EXPECT_EQ(clock.NowMs(), 610);
    EXPECT_TRUE(link.IsReady());
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(link.Port(), 0);
}

// Readiness is polled once a second, so CTS arriving at 3000 is seen on the read at 3000, and the
// 60 ms pulse puts the start byte at 3060.
TEST_F(Link, ReadyAfterSecondsShowsAndClearsInitialisingText)
{
    CtsOnFrom(3000);
    EXPECT_TRUE(link.Send(1, "X", "1234"));

    // The initialising text is shown while the link waits for readiness and is cleared before the
    // sending text appears.
    EXPECT_EQ(feedback.events, Events({ kInitialising, kCleared, Sending("X", "1234"), kCleared }));
    EXPECT_EQ(script.written, kFrame1234);
    EXPECT_EQ(script.writtenAt.front(), 3060);
}

TEST_F(Link, NeverReadyGivesUpAfterFortyOneChecks)
{
    // CTS never turns on, so the ready wait runs to its limit.
    CtsOnFrom(INT64_MAX);
    EXPECT_FALSE(link.Send(2, "X", "1234"));

    // Reads at 0, 1000, …, 40000 ms make 41 checks, ending at 40000.
    EXPECT_EQ(script.ctsReads, 41);
    EXPECT_EQ(clock.NowMs(), 40000);
    // The initialising text is cleared before the failure message is shown.
    EXPECT_EQ(feedback.events, Events({ kInitialising, kCleared, kInitFailed }));
    EXPECT_TRUE(script.written.empty());
    // Giving up closes the port and leaves the link neither open nor ready.
    EXPECT_EQ(script.log.back(), "close");
    EXPECT_FALSE(link.IsOpen());
    EXPECT_FALSE(link.IsReady());

    // The next send starts again from opening the port.
    ClearHistory();
    CtsOnFrom(0);
    EXPECT_TRUE(link.Send(2, "X", "1234"));
    // After the failed wait the port was closed, so the next send must open it again.
    EXPECT_EQ(script.log.front(), "open 2");
}

// With quick set, OpenPort returns once DTR and RTS are up. It does not wait for CTS, so no time
// passes and the link is open but not ready.
TEST_F(Link, QuickOpenReturnsOnceConfigured)
{
    CtsOnFrom(INT64_MAX);
    EXPECT_TRUE(link.OpenPort(0, true));

    EXPECT_EQ(script.log, Events({ "open 0", "configure", "dtr 1", "rts 1" }));
    EXPECT_TRUE(feedback.events.empty());
    EXPECT_EQ(clock.NowMs(), 0);
    EXPECT_TRUE(link.IsOpen());
    EXPECT_FALSE(link.IsReady());

    // Open, same port: configured again without opening again.
    ClearHistory();
    CtsOnFrom(0);
    EXPECT_TRUE(link.Send(0, "X", "1234"));
    // The port stays open from the quick open, so Send only configures it again before pulsing.
    EXPECT_EQ(script.log[0], "configure");
    EXPECT_FALSE(Contains("open 0"));
}

// When CTS is already on during a quick open, the pulse is given at once and the link counts as
// ready.
TEST_F(Link, QuickOpenOfReadyUnitGivesPulse)
{
    EXPECT_TRUE(link.OpenPort(3, true));
    EXPECT_EQ(script.log, Events({ "open 3", "configure", "dtr 1", "rts 1", "rts 0", "rts 1" }));
    EXPECT_TRUE(link.IsReady());
}

// On an open, ready port a second Send skips opening, configuring and the line setup.
TEST_F(Link, SecondSendGivesOnlyThePulse)
{
    ASSERT_TRUE(link.Send(0, "X", "1234"));
    ClearHistory();
    ASSERT_TRUE(link.Send(0, "X", "KD"));

    // The frame for KD is five bytes long and is written and drained one byte at a time like any
    // other frame.
    EXPECT_EQ(script.log,
        Events({ "rts 0", "rts 1", "write 80", "drain", "write 33", "drain", "write 2E", "drain",
            "write D1", "drain", "write 03", "drain" }));
    EXPECT_EQ(feedback.events, Events({ Sending("X", "KD"), kCleared }));
}

// A number with a character the maker cannot take is rejected before the port is touched.
TEST_F(Link, InvalidNumberLeavesClosedPortClosed)
{
    EXPECT_FALSE(link.Send(0, "X", "12*4"));
    EXPECT_TRUE(script.log.empty());
    EXPECT_EQ(feedback.events, Events({ std::string("message:") + Text::kMsgBadNumber }));
    EXPECT_FALSE(link.IsOpen());
}

// An empty maker code and a function the maker lacks are each rejected with their own message.
// Neither touches the port, and the link stays ready.
TEST_F(Link, InvalidCodeLeavesReadyPortAlone)
{
    ASSERT_TRUE(link.Send(0, "X", "1234"));
    ClearHistory();
    EXPECT_FALSE(link.Send(0, "", "KD"));
    EXPECT_FALSE(link.Send(0, "G", "CL"));
    EXPECT_TRUE(script.log.empty());
    EXPECT_EQ(feedback.events,
        Events({ std::string("message:") + Text::kMsgBadMaker,
            std::string("message:") + Text::kMsgBadFunction }));
    EXPECT_TRUE(link.IsReady());
}

// Changing the port number closes the current port before opening the new one. Because CTS is on,
// the new port gets its pulse, but no frame is written.
TEST_F(Link, ChangingPortClosesTheOldOne)
{
    ASSERT_TRUE(link.Send(0, "X", "1234"));
    ClearHistory();
    EXPECT_TRUE(link.OpenPort(1, true));

    EXPECT_EQ(
        script.log, Events({ "close", "open 1", "configure", "dtr 1", "rts 1", "rts 0", "rts 1" }));
    EXPECT_EQ(link.Port(), 1);
    EXPECT_TRUE(script.written.empty());
}

// A failed open leaves the link closed but still reporting the previous port number.
TEST_F(Link, PortThatCannotOpenIsReportedAndKept)
{
    ASSERT_TRUE(link.OpenPort(0, true));
    ClearHistory();
    script.openFails = true;
    EXPECT_FALSE(link.OpenPort(1, true));

    EXPECT_EQ(feedback.events, Events({ CannotUse(1) }));
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(link.Port(), 0);
}

// The opener's failure reason follows the cannot-use message on its own line.
TEST_F(Link, PortThatCannotOpenNamesTheDeviceAndTheReasonOnASecondLine)
{
    script.openFails = true;
    script.openFailure = "/dev/ttyUSB0: Permission denied";
    EXPECT_FALSE(link.Send(1, "X", "1234"));
    EXPECT_EQ(feedback.events, Events({ CannotUse(1) + "\n/dev/ttyUSB0: Permission denied" }));
}

// Each flag makes one setup step fail: configuring the port, setting the modem lines, or reading
// CTS.
struct RefusalCase {
    const char* name;
    bool configureFails;
    bool linesFail;
    bool ctsUnreadable;
};

// Lets gtest print a row by its name instead of its bytes.
void PrintTo(const RefusalCase& row, std::ostream* out)
{
    *out << row.name;
}

class LinkRefusal : public Link, public ::testing::WithParamInterface<RefusalCase> { };

// A port whose driver refuses its settings or its modem lines (a
// pseudo-terminal, a device that is no serial port) is reported at once.
TEST_P(LinkRefusal, PortThatCannotCarryTheProtocolIsReportedAtOnce)
{
    // Every refusal is reported with the same message plus the port's failure reason. The clock
    // stays at 0, so no waiting is done first.
    script.configureFails = GetParam().configureFails;
    script.linesFail = GetParam().linesFail;
    if (GetParam().ctsUnreadable)
        script.cts = [](int, std::int64_t) { return std::optional<bool>(); };
    script.portFailure = "/dev/pts/9: Inappropriate ioctl for device";

    EXPECT_FALSE(link.Send(2, "X", "1234"));
    EXPECT_EQ(
        feedback.events, Events({ CannotUse(2) + "\n/dev/pts/9: Inappropriate ioctl for device" }));
    // The port is closed even though it was opened successfully.
    EXPECT_EQ(script.log.back(), "close");
    EXPECT_TRUE(script.written.empty());
    EXPECT_EQ(clock.NowMs(), 0);
    EXPECT_FALSE(link.IsOpen());
}

// The row name becomes the test name's suffix.
INSTANTIATE_TEST_SUITE_P(Refusals, LinkRefusal,
    ::testing::Values(RefusalCase { "SettingsRefused", true, false, false },
        RefusalCase { "ModemLinesRefused", false, true, false },
        RefusalCase { "CtsUnreadable", false, false, true }),
    [](const auto& row) { return std::string(row.param.name); });

// An adapter pulled while the link waits for the unit.
TEST_F(Link, PortFailingDuringReadyWaitIsReportedAtOnce)
{
    // Reads 0 to 2 see CTS off, at 0, 1000 and 2000 ms; read 3 at 3000 ms cannot read CTS. The
    // failure therefore surfaces at 3000.
    script.cts = [](int read, std::int64_t) {
        return read < 3 ? std::optional<bool>(false) : std::nullopt;
    };
    EXPECT_FALSE(link.Send(0, "X", "1234"));
    // The initialising text is cleared before the cannot-use message, with no init-failed message.
    EXPECT_EQ(feedback.events, Events({ kInitialising, kCleared, CannotUse(0) }));
    EXPECT_EQ(clock.NowMs(), 3000);
    EXPECT_FALSE(link.IsOpen());
}

// A CTS pattern for the status check after a frame, whether the check passes, and how many samples
// it takes.
struct StatusCase {
    const char* name;
    // CTS at status sample n (1-based).
    bool (*cts)(int sample);
    bool passes;
    int samples;
};

void PrintTo(const StatusCase& row, std::ostream* out)
{
    *out << row.name;
}

// clang-format off
const StatusCase kStatusCases[] = {
    {"FiveGoodSamplesFromTheStart", [](int) { return true; }, true, 5},
    {"FourGoodSamplesAfterTheLastOff", [](int n) { return n > 3; }, true, 7},
    {"BusyThenReady", [](int n) { return n != 1; }, true, 5},
    {"DropsEveryFourthSample", [](int n) { return n % 4 != 0; }, false, 200},
    {"NeverReady", [](int) { return false; }, false, 200},
    {"CountReachedOnSample199", [](int n) { return n >= 196 || n % 2 == 0; }, true, 199},
    {"CountReachedOnSample200Fails", [](int n) { return n >= 197 || n % 2 == 1; }, false, 200},
};
// clang-format on

class StatusCheck : public Link, public ::testing::WithParamInterface<StatusCase> { };

// OpenPort without quick leaves a ready port, so CheckStatus is tested apart from any frame.
TEST_P(StatusCheck, SamplesCtsAfterFrame)
{
    ASSERT_TRUE(link.OpenPort(0, false));
    ClearHistory();
    const std::int64_t start = clock.NowMs();
    auto cts = GetParam().cts;
    // The script counts reads from 0 while the table counts samples from 1.
    script.cts = [cts](int read, std::int64_t) { return cts(read + 1); };

    // Per the table: five on samples from the start pass at sample 5, and off at samples 1–3
    // passes at sample 7. A run completing on sample 199 passes, one completing on 200 fails, and
    // every failure takes 200 samples.
    EXPECT_EQ(link.CheckStatus(), GetParam().passes);
    EXPECT_EQ(script.ctsReads, GetParam().samples);
    // Samples are 100 ms apart, so 200 failing samples take 20000 ms.
    EXPECT_EQ(clock.NowMs() - start, 100 * GetParam().samples);
    EXPECT_EQ(link.IsReady(), GetParam().passes);
    // A failed check closes the port, which also makes the link not ready.
    EXPECT_EQ(link.IsOpen(), GetParam().passes);
    EXPECT_EQ(feedback.events, GetParam().passes ? Events() : Events({ kAbnormal }));
}

INSTANTIATE_TEST_SUITE_P(Samples, StatusCheck, ::testing::ValuesIn(kStatusCases),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Link, FailedStatusCheckAfterFrameClosesAndNextSendReopens)
{
    ASSERT_TRUE(link.OpenPort(0, false));
    // The unit never comes back after the frame.
    script.cts = [this](int, std::int64_t) { return script.written.size() < kFrame1234.size(); };
    EXPECT_FALSE(link.Send(0, "X", "1234"));
    // The abnormal message comes before the sending text is cleared.
    EXPECT_EQ(feedback.events, Events({ Sending("X", "1234"), kAbnormal, kCleared }));
    EXPECT_EQ(script.log.back(), "close");
    EXPECT_FALSE(link.IsOpen());

    ClearHistory();
    script.cts = [](int, std::int64_t) { return true; };
    EXPECT_TRUE(link.Send(0, "X", "1234"));
    // A send after a failed status check opens the port again from the start.
    EXPECT_EQ(script.log.front(), "open 0");
}

// A byte waits while CTS is off, polled about every millisecond, but not
// longer than the status check would wait.
TEST_F(Link, WriteWaitsForCtsWithinBound)
{
    ASSERT_TRUE(link.OpenPort(0, false));
    ClearHistory();
    const std::int64_t start = clock.NowMs();
    // CTS off for 2 s after the start byte.
    script.cts = [this, start](int, std::int64_t now) {
        return script.written.size() != 1 || now >= start + 50 + 2000;
    };
    EXPECT_TRUE(link.Send(0, "X", "1234"));
    EXPECT_EQ(script.written, kFrame1234);
    // The second byte goes out at the moment CTS returns, with the 50 ms pause after the start
    // byte already inside that time.
    EXPECT_EQ(script.writtenAt[1], start + 50 + 2000);
}

TEST_F(Link, WriteBoundEndsSendAsAbnormal)
{
    ASSERT_TRUE(link.OpenPort(0, false));
    ClearHistory();
    const std::int64_t start = clock.NowMs();
    // Once the start byte is out, CTS never returns, so the write of the second byte hits its time
    // bound.
    script.cts = [this](int, std::int64_t) { return script.written.size() != 1; };

    EXPECT_FALSE(link.Send(0, "X", "1234"));
    // Only the start byte reached the line.
    EXPECT_EQ(script.written, std::vector<std::uint8_t>({ 0x80 }));
    EXPECT_EQ(feedback.events, Events({ Sending("X", "1234"), kAbnormal, kCleared }));
    EXPECT_EQ(script.log.back(), "close");
    EXPECT_FALSE(link.IsOpen());
    EXPECT_FALSE(link.IsReady());
    // After the pulse and the pause behind the start byte.
    const std::int64_t waited = clock.NowMs() - start - 60 - 50;
    EXPECT_GE(waited, 20000);
    EXPECT_LE(waited, 20002);
    // At least 19000 reads over 20 s shows CTS is polled about once per millisecond rather than
    // once per status period.
    EXPECT_GE(script.ctsReads, 19000);
}

// An adapter pulled in the middle of a frame.
TEST_F(Link, PortFailingMidFrameIsReportedAndReopenedNextTime)
{
    ASSERT_TRUE(link.Send(0, "X", "1234"));
    ClearHistory();
    // Writes 0 to 2 succeed and the fourth write fails, so three bytes are on record.
    script.writeFailsAt = 3;
    EXPECT_FALSE(link.Send(0, "X", "1234"));
    EXPECT_EQ(script.written.size(), 3u);
    EXPECT_EQ(feedback.events, Events({ Sending("X", "1234"), kAbnormal, kCleared }));
    EXPECT_FALSE(link.IsOpen());

    ClearHistory();
    // A negative value turns write failures off.
    script.writeFailsAt = -1;
    EXPECT_TRUE(link.Send(0, "X", "1234"));
    EXPECT_EQ(script.log.front(), "open 0");
    EXPECT_EQ(script.written, kFrame1234);
}

// With the modem lines failing, the pulse fails before any byte. The sending text never appears,
// which shows it is set only after the pulse.
TEST_F(Link, PulseFailingOnReadyPortIsAbnormal)
{
    ASSERT_TRUE(link.Send(0, "X", "1234"));
    ClearHistory();
    script.linesFail = true;
    EXPECT_FALSE(link.Send(0, "X", "1234"));
    EXPECT_EQ(feedback.events, Events({ kAbnormal }));
    EXPECT_TRUE(script.written.empty());
    EXPECT_FALSE(link.IsOpen());
}

// A CTS pattern that can depend on how many bytes the unit has received, and the virtual time at
// which the clock reports that the program is ending.
struct EndingCase {
    const char* name;
    // CTS at a time, given how many bytes the unit has received.
    bool (*cts)(std::int64_t now, std::size_t received);
    std::int64_t endAt; // the moment the program starts ending
    Events events;
    std::size_t written;
};

void PrintTo(const EndingCase& row, std::ostream* out)
{
    *out << row.name;
}

class LinkEnding : public Link, public ::testing::WithParamInterface<EndingCase> { };

// A termination signal in the middle of a send: the wait it falls into is
// cut short, the link gives up with the port closed as after a failure and
// shows no message, whatever step it was at.
TEST_P(LinkEnding, EndingProgramCutsTheSendShortWithoutAMessage)
{
    // The clock stopping exactly at endAt shows the wait that was running was cut at that moment
    // rather than run to its end.
    const auto cts = GetParam().cts;
    script.cts = [this, cts](int, std::int64_t now) { return cts(now, script.written.size()); };
    clock.EndAt(GetParam().endAt);

    EXPECT_FALSE(link.Send(0, "X", "1234"));
    EXPECT_EQ(clock.NowMs(), GetParam().endAt);
    EXPECT_EQ(feedback.events, GetParam().events);
    EXPECT_EQ(script.written.size(), GetParam().written);
    EXPECT_EQ(script.log.back(), "close");
    EXPECT_FALSE(link.IsOpen());
    EXPECT_FALSE(link.IsReady());
}

// Worked times from the tests above. At 2500 the ready wait sits between its polls at 2000 and
// 3000, and at 5 the RTS line is in its 10 ms low phase. At 80 the link is in the 50 ms pause
// after the start byte, written at 60. At 5000 the second byte is held back, and at 300 the link
// is between status samples after the frame ended at 110.
INSTANTIATE_TEST_SUITE_P(Steps, LinkEnding,
    ::testing::Values(
        EndingCase { "DuringTheReadyWait", [](std::int64_t, std::size_t) { return false; }, 2500,
            { kInitialising, kCleared }, 0 },
        EndingCase {
            "DuringTheRtsPulse", [](std::int64_t, std::size_t) { return true; }, 5, {}, 0 },
        EndingCase { "AfterTheStartByte", [](std::int64_t, std::size_t) { return true; }, 80,
            { Sending("X", "1234"), kCleared }, 1 },
        EndingCase { "WhileCtsHoldsAByteBack",
            [](std::int64_t, std::size_t received) { return received != 1; }, 5000,
            { Sending("X", "1234"), kCleared }, 1 },
        EndingCase { "DuringTheStatusCheck", [](std::int64_t, std::size_t) { return true; }, 300,
            { Sending("X", "1234"), kCleared }, kFrame1234.size() }),
    [](const auto& row) { return std::string(row.param.name); });

// Destroying a link that has its port open closes the port and does nothing else.
TEST_F(Link, DestructionClosesThePort)
{
    {
        CRcctl other(opener, clock, feedback);
        ASSERT_TRUE(other.OpenPort(0, true));
        ClearHistory();
    }
    EXPECT_EQ(script.log, Events({ "close" }));
}

} // namespace
