/*
 * Checks how a zero-based port index maps to a device string: defaults for indices 0 to 3,
 * overrides read from the settings file's ports section, and the "sim" device strings that name a
 * log file. Section and COMn key names in the file match regardless of case, an index with no
 * entry falls back to its default, and any index outside 0 to 3 gives an empty string even if the
 * file lists it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "settings/PortMap.h"
#include "settings/ProfileFile.h"

namespace {

namespace fs = std::filesystem;

// Only indices 0 to 3 have a default; 4 and -1 give the empty string.
TEST(PortMap, DefaultsAreTheMachinesOwnPorts)
{
    EXPECT_EQ(PortMap::DefaultDevice(0), "/dev/ttyS0");
    EXPECT_EQ(PortMap::DefaultDevice(3), "/dev/ttyS3");
    EXPECT_EQ(PortMap::DefaultDevice(4), "");
    EXPECT_EQ(PortMap::DefaultDevice(-1), "");
}

TEST(PortMap, SettingsFileMapsEachPort)
{
    // The process id in the name keeps test runs that happen at the same time from sharing one
    // file.
    const fs::path path
        = fs::temp_directory_path() / ("kavix-portmap-" + std::to_string(::getpid()) + ".INI");
    // The section and key cases differ from those looked up; COM3 is absent, so index 2 falls back
    // to its default; COM5 is listed, but index 4 is outside the range and stays empty.
    std::ofstream(path, std::ios::binary) << "[Global]\r\nPort=1\r\n"
                                             "[ports]\r\n"
                                             "com1 = /dev/ttyUSB0\r\n"
                                             "COM2=/dev/serial/by-id/usb-FTDI_FT232R-if00-port0\r\n"
                                             "COM4=sim:/tmp/frames.log\r\n"
                                             "COM5=/dev/ttyUSB9\r\n";
    const ProfileFile settings(path.string());

    EXPECT_EQ(PortMap::Device(settings, 0), "/dev/ttyUSB0");
    EXPECT_EQ(PortMap::Device(settings, 1), "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
    EXPECT_EQ(PortMap::Device(settings, 2), PortMap::DefaultDevice(2));
    EXPECT_EQ(PortMap::Device(settings, 3), "sim:/tmp/frames.log");
    EXPECT_EQ(PortMap::Device(settings, 4), "");
    EXPECT_EQ(PortMap::Device(settings, -1), "");
    fs::remove(path);

    // A settings file that does not exist acts like one with no overrides.
    const ProfileFile missing((fs::temp_directory_path() / "kavix-no-such-settings.INI").string());
    EXPECT_EQ(PortMap::Device(missing, 1), PortMap::DefaultDevice(1));
}

struct SimCase {
    const char* device;
    std::optional<std::string> log;
};

// Quoted, so that the empty device shows as a case of its own.
void PrintTo(const SimCase& row, std::ostream* out)
{
    *out << '"' << row.device << '"';
}

class SimulatedUnitLog : public ::testing::TestWithParam<SimCase> { };

TEST_P(SimulatedUnitLog, RecognisesSimulatedUnit)
{
    EXPECT_EQ(PortMap::SimulatedUnitLog(GetParam().device), GetParam().log);
}

// Only the exact lower-case "sim" or a "sim:" prefix names a simulated unit, and the text after
// the colon is its log path, which may be empty; "simulator", "SIM" and "" give nullopt.
INSTANTIATE_TEST_SUITE_P(Devices, SimulatedUnitLog,
    ::testing::Values(SimCase { "sim", "" }, SimCase { "sim:/tmp/frames.log", "/tmp/frames.log" },
        SimCase { "sim:relative.log", "relative.log" }, SimCase { "sim:", "" },
        SimCase { "/dev/ttyUSB0", std::nullopt }, SimCase { "simulator", std::nullopt },
        SimCase { "SIM", std::nullopt }, SimCase { "", std::nullopt }));

} // namespace
