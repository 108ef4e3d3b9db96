/*
 * Strips Qt's own options from an argument list and parses what is left into a CommandLine, and
 * holds the usage and version texts. WithoutQtOptions drops each option QApplication takes for
 * itself, and the value after one that takes a value, so ParseCommandLine can run on the result
 * before any application exists. ParseCommandLine skips the program, takes the first other
 * argument as the path, and stops at the first help, version or unknown option.
 */
#include "CommandLine.h"

#include "KavixVersion.h"

namespace {

// One of Qt's options, compared after a leading double dash has been cut to one.
struct QtOption {
    const char* name; // with one dash
    bool takesValue; // the next argument
};

// Qt's own options: QGuiApplication's, QApplication's and the X11
// platform's, all of them whatever the platform (see main).
constexpr QtOption kQtOptions[] = {
    { "-platform", true },
    { "-platformpluginpath", true },
    { "-platformtheme", true },
    { "-plugin", true },
    { "-qwindowgeometry", true },
    { "-qwindowtitle", true },
    { "-qwindowicon", true },
    { "-geometry", true },
    { "-title", true },
    { "-icon", true },
    { "-display", true },
    { "-name", true },
    { "-visual", true },
    { "-session", true },
    { "-style", true },
    { "-stylesheet", true },
    { "-qmljsdebugger", true },
    { "-reverse", false },
    { "-testability", false },
    { "-widgetcount", false },
    { "-nograb", false },
    { "-dograb", false },
};

// Options written with their value after '='.
constexpr const char* kQtOptionsWithEquals[] = { "-style=", "-stylesheet=", "-qmljsdebugger=" };

} // namespace

QStringList WithoutQtOptions(const QStringList& arguments)
{
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Only this copy loses a dash; kept always receives the argument as given.
        QString option = arguments.at(i);
        // Qt reads --platform as -platform.
        if (option.startsWith(QLatin1String("--")))
            option.remove(0, 1);
        bool taken = false;
        // Index 0 is the program, which is kept even if its name matches an option.
        if (i > 0) {
            for (const QtOption& qt : kQtOptions) {
                if (option == QLatin1String(qt.name)) {
                    taken = true;
                    // For "-style Fusion" both are dropped: i moves onto "Fusion", taken stays
                    // true, and the loop's own ++i passes it; a value-taking option as the last
                    // argument just ends the loop.
                    if (qt.takesValue)
                        ++i;
                    break;
                }
            }
            // "-style=Fusion" is one argument, so no following value is skipped.
            for (const char* prefix : kQtOptionsWithEquals)
                taken = taken || option.startsWith(QLatin1String(prefix));
        }
        if (!taken)
            kept << arguments.at(i);
    }
    return kept;
}

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    // Index 0 is the program and is never a path.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A lone "-" is neither "--" nor a known option, so it makes the line an error.
        if (!optionsEnded && argument.startsWith(u'-')) {
            if (argument == QLatin1String("--")) {
                optionsEnded = true;
            } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
                line.action = CommandLine::Action::Help;
                return line;
            } else if (argument == QLatin1String("--version")) {
                line.action = CommandLine::Action::Version;
                return line;
            } else {
                line.action = CommandLine::Action::Error;
                line.unknownOption = argument;
                return line;
            }
        } else if (!line.path) {
            line.path = argument;
        }
    }
    return line;
}

QString UsageText()
{
    return QStringLiteral("usage: kavix [FILE]\n"
                          "       kavix -- FILE\n"
                          "       kavix --help | --version\n"
                          "\n"
                          "Shows the song catalogue of the directory of FILE (for example\n"
                          "/srv/karaoke/xatl1.dat), or of the directory in the settings file, and\n"
                          "sends songs and keys to the karaoke machines through the Kavix\n"
                          "transmitter unit. Use -- before a FILE whose name starts with '-'.\n"
                          "\n"
                          "  -h, --help  show this text and exit\n"
                          "  --version   show the version and exit\n");
}

QString VersionText()
{
    // KAVIX_VERSION is joined to the literals around it, so it must expand to a string literal.
    return QStringLiteral("kavix " KAVIX_VERSION "\n");
}
