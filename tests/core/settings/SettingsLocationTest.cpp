/*
 * Checks that SettingsFilePath turns a program path into an .INI file named after the program's
 * base name, placed in the configuration directory under HOME or under an absolute
 * XDG_CONFIG_HOME. It also checks that ProgramFilePath names the running test binary. The fixture
 * saves both environment variables in SetUp, pins HOME, and in TearDown restores each saved value
 * or unsets it. This keeps cases from passing environment changes to each other or to later tests.
 * Each parameter row sets or unsets XDG_CONFIG_HOME itself before the call.
 */
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "settings/SettingsLocation.h"

namespace {

struct LocationCase {
    const char* name;
    const char* program;
    const char* xdg; // null: unset
    const char* expected;
};

// Lets gtest print only the row's name in failure messages.
void PrintTo(const LocationCase& row, std::ostream* out)
{
    *out << row.name;
}

class SettingsLocationTest : public testing::TestWithParam<LocationCase> {
protected:
    void SetUp() override
    {
        // An optional keeps an unset variable distinct from an empty one, so TearDown can unset it
        // again rather than set it to "".
        if (const char* xdg = std::getenv("XDG_CONFIG_HOME"))
            m_savedXdg = xdg;
        if (const char* home = std::getenv("HOME"))
            m_savedHome = home;
        // The overwrite flag 1 replaces any HOME the machine has, so the expected paths under
        // /home/user hold everywhere.
        setenv("HOME", "/home/user", 1);
    }
    void TearDown() override
    {
        Restore("XDG_CONFIG_HOME", m_savedXdg);
        Restore("HOME", m_savedHome);
    }

private:
    static void Restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    std::optional<std::string> m_savedXdg;
    std::optional<std::string> m_savedHome;
};

TEST_P(SettingsLocationTest, BaseNameWithIniInConfigDirectory)
{
    // The unset branch is needed because a value inherited from the machine would otherwise choose
    // the directory for the null rows.
    if (GetParam().xdg != nullptr)
        setenv("XDG_CONFIG_HOME", GetParam().xdg, 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsFilePath(GetParam().program), GetParam().expected);
}

// Worked rows: "C:\\KAVIX\\PROG.EXE" keeps the part after the last backslash, drops ".EXE" and
// gives PROG.INI. "/opt/kavix.d/kavix" has a dot only in a directory, so nothing is cut. The
// "conf" row shows a relative XDG value falling back to HOME. The last argument names each
// instance after row.name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Programs, SettingsLocationTest,
    testing::Values(LocationCase { "InstalledProgram", "/usr/bin/kavix", nullptr,
                        "/home/user/.config/kavix.INI" },
        LocationCase {
            "ExtensionReplaced", "C:\\KAVIX\\PROG.EXE", nullptr, "/home/user/.config/PROG.INI" },
        LocationCase { "XdgConfigHome", "/opt/kavix/kavix", "/tmp/conf", "/tmp/conf/kavix.INI" },
        LocationCase { "RelativeXdgIgnored", "kavix", "conf", "/home/user/.config/kavix.INI" },
        LocationCase {
            "DotInDirectoryOnly", "/opt/kavix.d/kavix", nullptr, "/home/user/.config/kavix.INI" }),
    [](const testing::TestParamInfo<LocationCase>& row) { return row.param.name; });

TEST(ProgramFilePathTest, NamesTheRunningProgram)
{
    // Holds only while the test executable's file name contains "core_".
    EXPECT_NE(ProgramFilePath().find("core_"), std::string::npos);
}

} // namespace
