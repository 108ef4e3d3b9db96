// The real serial port on a pseudo-terminal pair that the test creates: the
// frame's bytes arrive in order on the other end, the line is set to 9600
// 8N1 without flow control, and a port whose modem lines the driver refuses
// is reported by the link at once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DevicePortOpener.h"
#include "LinkFakes.h"
#include "QtSerialPort.h"
#include "settings/ProfileFile.h"
#include "text/StringTable.h"
#include "transmission/Rcctl.h"

namespace {

// A master and slave pseudo-terminal pair. The port under test opens the slave by name, while the
// test reads what was written from the master. It also inspects the line settings through its own
// descriptor on the slave.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        // O_NOCTTY keeps the pair from becoming the test process's controlling terminal. grantpt
        // and unlockpt must succeed before the slave can be opened. On any failure m_slave stays
        // -1, so Ok() is false.
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        m_slaveName = ::ptsname(m_master);
        // Held open by the test so it can read the line settings the port
        // gives the device.
        m_slave = ::open(m_slaveName.c_str(), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }

    bool Ok() const { return m_master >= 0 && m_slave >= 0; }
    const std::string& SlaveName() const { return m_slaveName; }
    int Slave() const { return m_slave; }

    // Reads until count bytes have arrived or the time has passed.
    std::vector<std::uint8_t> Read(std::size_t count, int ms = 1000)
    {
        // Polls in 50 ms slices so the deadline is checked again after every quiet slice. A read
        // that returns 0 or an error ends the loop early, and one read may bring more than count
        // bytes.
        std::vector<std::uint8_t> bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd ready { m_master, POLLIN, 0 };
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            std::uint8_t buffer[64];
            const ssize_t got = ::read(m_master, buffer, sizeof buffer);
            if (got <= 0)
                break;
            bytes.insert(bytes.end(), buffer, buffer + got);
        }
        return bytes;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slaveName;
};

std::unique_ptr<QtSerialPort> OpenPort(const std::string& device)
{
    // The failure text is checked without stopping the test, and each caller asserts on the
    // returned port itself.
    std::string failure;
    auto port = QtSerialPort::Open(QString::fromStdString(device), failure);
    EXPECT_EQ(failure, "");
    return port;
}

TEST(QtSerialPort, FrameArrivesInOrderAt9600EightNOne)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    auto port = OpenPort(pty.SlaveName());
    ASSERT_TRUE(port);
    // The termios settings below are read only after Configure, so they are the ones the port set.
    ASSERT_TRUE(port->Configure());

    termios line {};
    ASSERT_EQ(::tcgetattr(pty.Slave(), &line), 0);
    EXPECT_EQ(::cfgetospeed(&line), speed_t(B9600));
    EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(line.c_cflag & PARENB, 0u);
    EXPECT_EQ(line.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(line.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(line.c_oflag & OPOST, 0u);

    // Bytes a terminal would otherwise translate or swallow.
    const std::vector<std::uint8_t> frame = { 0x80, 0x3E, 0x0A, 0x0D, 0x11, 0x13, 0x00, 0xFF, 0x03,
        0x1A, 0x7F, 0x04, 0x15, 0x12, 0x17, 0x41 };
    // Each byte drained, as the link does, before the next is written.
    for (const std::uint8_t byte : frame) {
        ASSERT_TRUE(port->WriteByte(byte));
        ASSERT_TRUE(port->Drain());
    }
    // Read stops once frame.size() bytes are in. Equality then checks both their order and that
    // none was lost or translated.
    EXPECT_EQ(pty.Read(frame.size()), frame);
}

TEST(QtSerialPort, ModemLinesOfPseudoTerminalAreRefused)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    auto port = OpenPort(pty.SlaveName());
    ASSERT_TRUE(port);
    // On a pseudo-terminal the port cannot work the modem lines, so the test expects false from
    // both setters and no CTS value at all.
    EXPECT_FALSE(port->SetDtr(true));
    EXPECT_FALSE(port->SetRts(true));
    EXPECT_EQ(port->Cts(), std::nullopt);
}

TEST(QtSerialPort, MissingDeviceDoesNotOpenAndSaysWhy)
{
    std::string failure;
    // The failure text is the device path, ": ", and the system's reason.
    EXPECT_FALSE(QtSerialPort::Open(QStringLiteral("/nonexistent/kavix-port"), failure));
    EXPECT_EQ(failure, "/nonexistent/kavix-port: No such file or directory");
}

// Writes a [Ports] section to a temporary INI file named after the process id, and removes it on
// destruction. The caller supplies the entries together with their CRLF endings.
class SettingsFile {
public:
    explicit SettingsFile(const std::string& ports)
    {
        m_path = std::filesystem::temp_directory_path()
            / ("kavix-ports-" + std::to_string(::getpid()) + ".INI");
        std::ofstream(m_path, std::ios::binary) << "[Ports]\r\n" << ports;
    }
    ~SettingsFile() { std::filesystem::remove(m_path); }
    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

TEST(DevicePortOpener, PortWithoutModemLinesIsReportedAtOnce)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    SettingsFile file("COM3=" + pty.SlaveName() + "\r\n");
    ProfileFile settings(file.Path());
    VirtualClock clock;
    RecordingFeedback feedback;
    DevicePortOpener ports(settings, clock);
    // Port indices start at 0, so Send(2, ...) uses the COM3 entry. Likewise index 3 is COM4 and
    // index 1 is COM2 below.
    CRcctl link(ports, clock, feedback);

    // The failure must come at once. There is one event, the virtual clock still reads 0, the link
    // stays closed, and no byte reaches the master within 20 ms.
    EXPECT_FALSE(link.Send(2, "X", "1234"));
    ASSERT_EQ(feedback.events.size(), 1u);
    // The second line names the device and the driver's reason.
    EXPECT_THAT(feedback.events[0],
        testing::StartsWith(
            std::string("message:COM3") + Text::kMsgCannotUse + "\n" + pty.SlaveName() + ": "));
    // For a slave name of n characters, the event must be longer than 12 + strlen(kMsgCannotUse) +
    // 1 + n + 2, so the driver's reason after ": " is not empty.
    EXPECT_GT(feedback.events[0].size(),
        std::string("message:COM3").size() + std::strlen(Text::kMsgCannotUse) + 1
            + pty.SlaveName().size() + 2);
    EXPECT_EQ(clock.NowMs(), 0);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_TRUE(pty.Read(1, 20).empty());
}

TEST(DevicePortOpener, SimulatedUnitBehindMappedPort)
{
    const std::string log = std::filesystem::temp_directory_path()
        / ("kavix-sim-mapped-" + std::to_string(::getpid()) + ".log");
    // The key is lowercase and has spaces around '=', and the test expects the mapping to apply
    // anyway.
    SettingsFile file("com4 = sim:" + log + "\r\n");
    ProfileFile settings(file.Path());
    VirtualClock clock;
    RecordingFeedback feedback;
    DevicePortOpener ports(settings, clock);
    CRcctl link(ports, clock, feedback);

    EXPECT_TRUE(link.Send(3, "G", "KD"));
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    // Only the text after the first tab of the log's first line is compared.
    EXPECT_EQ(line.substr(line.find('\t') + 1), "80 13 84 10 05");
    std::filesystem::remove(log);

    // Ports beyond COM4 are none.
    EXPECT_FALSE(ports.Open(4));
    // A negative index gives no port either.
    EXPECT_FALSE(ports.Open(-1));
}

struct LogCase {
    const char* name;
    std::string log; // below the test's folder
    const char* reason;
};

// Googletest uses this to name a parameter in its output, and only the case name is printed.
void PrintTo(const LogCase& row, std::ostream* out)
{
    *out << row.name;
}

class UnwritableLogTest : public testing::TestWithParam<LogCase> { };

// A simulated unit whose log cannot be written would take the frames and
// keep nothing: it is a port that cannot be used, like a device.
TEST_P(UnwritableLogTest, PortCannotBeUsed)
{
    // Each process gets its own folder. Only "a-folder" is created, so the MissingFolder case has
    // no parent directory and the AFolder case points the log at a directory.
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("kavix-sim-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "a-folder");
    const std::string device = "sim:" + (folder / GetParam().log).string();
    SettingsFile file("COM2=" + device + "\r\n");
    ProfileFile settings(file.Path());
    VirtualClock clock;
    RecordingFeedback feedback;
    DevicePortOpener ports(settings, clock);
    CRcctl link(ports, clock, feedback);

    EXPECT_FALSE(link.Send(1, "X", "1234"));
    // Exactly one event is expected: the COM2 message with the device text and the system's
    // reason, and nothing else.
    EXPECT_EQ(feedback.events,
        std::vector<std::string>({ std::string("message:COM2") + Text::kMsgCannotUse + "\n" + device
            + ": " + GetParam().reason }));
    EXPECT_FALSE(link.IsOpen());
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Logs, UnwritableLogTest,
    testing::Values(
        LogCase { "MissingFolder", "no-folder/frames.log", "No such file or directory" },
        LogCase { "AFolder", "a-folder", "Is a directory" }),
    [](const testing::TestParamInfo<LogCase>& row) { return row.param.name; });

} // namespace

int main(int argc, char** argv)
{
    // The QCoreApplication exists for the whole run of the tests.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
