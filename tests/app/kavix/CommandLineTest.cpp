// What kavix makes of its command line: a path, usage, version, or an error
// that must not be taken for a catalogue path.

#include <gtest/gtest.h>

#include <ostream>

#include "CommandLine.h"
#include "KavixVersion.h"

namespace {

using Action = CommandLine::Action;

// One row: the arguments after the program name, and the action, path and unknown option that
// ParseCommandLine must report for them.
struct LineCase {
    const char* name;
    QStringList arguments; // after the program
    Action action;
    std::optional<QString> path;
    QString unknownOption;
};

// Lets gtest name a failing row by its name instead of dumping its bytes.
void PrintTo(const LineCase& row, std::ostream* out)
{
    *out << row.name;
}

class CommandLineTest : public ::testing::TestWithParam<LineCase> { };

TEST_P(CommandLineTest, TellsWhatTheLineAsksFor)
{
    // The program path goes first, as in argv, so the rows hold only the user's arguments.
    const CommandLine line
        = ParseCommandLine(QStringList { "/usr/bin/kavix" } + GetParam().arguments);
    EXPECT_EQ(line.action, GetParam().action);
    EXPECT_EQ(line.path, GetParam().path);
    EXPECT_EQ(line.unknownOption, GetParam().unknownOption);
}

// The rows fix the rules. The first path is kept and later ones are ignored. The first option
// decides, so --help before --verbose gives Help, but --verbose before --help gives Error. A path
// before --version is still reported, and a lone dash is an unknown option. After -- every
// argument is a path, even --version, yet a path before -- still wins. The last lambda names each
// instance after its row.
INSTANTIATE_TEST_SUITE_P(Lines, CommandLineTest,
    ::testing::Values(LineCase { "Nothing", {}, Action::Run, std::nullopt, {} },
        LineCase { "Path", { "/srv/曲/xatl1.dat" }, Action::Run, "/srv/曲/xatl1.dat", {} },
        LineCase {
            "FirstPathOnly", { "a/xatl1.dat", "b/xatl1.dat" }, Action::Run, "a/xatl1.dat", {} },
        LineCase { "Help", { "--help" }, Action::Help, std::nullopt, {} },
        LineCase { "ShortHelp", { "-h" }, Action::Help, std::nullopt, {} },
        LineCase { "Version", { "--version" }, Action::Version, std::nullopt, {} },
        LineCase { "VersionAfterAPath", { "x/xatl1.dat", "--version" }, Action::Version,
            "x/xatl1.dat", {} },
        LineCase { "UnknownOption", { "--colour" }, Action::Error, std::nullopt, "--colour" },
        LineCase { "SingleDash", { "-" }, Action::Error, std::nullopt, "-" },
        LineCase { "FirstOptionDecides", { "--verbose", "--help" }, Action::Error, std::nullopt,
            "--verbose" },
        LineCase { "HelpBeforeAnUnknownOption", { "--help", "--verbose" }, Action::Help,
            std::nullopt, {} },
        LineCase { "DashedFileAfterDoubleDash", { "--", "-x.dat" }, Action::Run, "-x.dat", {} },
        LineCase { "OptionsEndAtDoubleDash", { "--", "--version" }, Action::Run, "--version", {} },
        LineCase {
            "PathBeforeDoubleDashWins", { "a.dat", "--", "-b.dat" }, Action::Run, "a.dat", {} }),
    [](const auto& row) { return std::string(row.param.name); });

// The arguments given, and those WithoutQtOptions must leave, both after the program name.
struct QtOptionsCase {
    const char* name;
    QStringList arguments; // after the program
    QStringList left;
};

void PrintTo(const QtOptionsCase& row, std::ostream* out)
{
    *out << row.name;
}

class WithoutQtOptionsTest : public ::testing::TestWithParam<QtOptionsCase> { };

// What is left is what the line is judged by before there is a display.
TEST_P(WithoutQtOptionsTest, LeavesWhatTheApplicationWouldLeave)
{
    // Only Qt's option names are removed, together with their value. That value is either the next
    // argument, even one shaped like an option as in -qwindowtitle --version, or an =value in the
    // same argument. One or two dashes both match, and -platforms or -stylex stay, since only
    // whole names count.
    EXPECT_EQ(WithoutQtOptions(QStringList { "/usr/bin/kavix" } + GetParam().arguments),
        QStringList { "/usr/bin/kavix" } + GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Lines, WithoutQtOptionsTest,
    ::testing::Values(QtOptionsCase { "Nothing", {}, {} },
        QtOptionsCase { "OwnOptionsAndPathsStay", { "--version", "x.dat", "--", "-y.dat" },
            { "--version", "x.dat", "--", "-y.dat" } },
        QtOptionsCase {
            "PlatformWithItsValue", { "-platform", "offscreen", "--colour" }, { "--colour" } },
        QtOptionsCase {
            "TwoDashesAsOne", { "--platform", "xcb", "--style", "fusion", "a.dat" }, { "a.dat" } },
        QtOptionsCase { "ValueAfterEquals", { "-style=fusion", "-qmljsdebugger=port:1", "--help" },
            { "--help" } },
        QtOptionsCase { "OptionsWithoutAValue", { "-reverse", "-nograb", "a.dat" }, { "a.dat" } },
        QtOptionsCase { "X11Options",
            { "-display", ":1", "-geometry", "640x480", "-title", "K", "-name", "k", "a.dat" },
            { "a.dat" } },
        QtOptionsCase {
            "AValueThatLooksLikeAnOption", { "-qwindowtitle", "--version", "-h" }, { "-h" } },
        QtOptionsCase {
            "OnlyWholeNames", { "-platforms", "-stylex" }, { "-platforms", "-stylex" } }),
    [](const auto& row) { return std::string(row.param.name); });

// The usage starts with its synopsis and names both options and the -- form. The version line is
// the program name, the KAVIX_VERSION macro and a newline.
TEST(CommandLineTexts, UsageNamesTheOptionsAndVersionTheRelease)
{
    EXPECT_TRUE(UsageText().startsWith("usage: kavix [FILE]\n"));
    EXPECT_TRUE(UsageText().contains("--help"));
    EXPECT_TRUE(UsageText().contains("--version"));
    EXPECT_TRUE(UsageText().contains(" -- FILE"));
    EXPECT_EQ(VersionText(), QStringLiteral("kavix " KAVIX_VERSION "\n"));
}

} // namespace
