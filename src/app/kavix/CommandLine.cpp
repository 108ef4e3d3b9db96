#include "CommandLine.h"

#include "KavixVersion.h"

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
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
    return QStringLiteral("kavix " KAVIX_VERSION "\n");
}
