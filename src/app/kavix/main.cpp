// Kavix: the song catalogue of seven karaoke makers and the remote control
// of their machines through the Kavix transmitter unit.

#include <cstdio>

#include "CommandLine.h"
#include "KavixApp.h"

namespace {

// Answers a command line that does not start the program; its exit status.
int Answer(const CommandLine& line)
{
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(UsageText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(VersionText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(
            stderr, "kavix: unknown option %s\n", line.unknownOption.toLocal8Bit().constData());
        std::fputs(UsageText().toLocal8Bit().constData(), stderr);
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // --help, --version and an unknown option need no display: they are
    // answered before the application connects to one (which ends the
    // program where there is none).
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    if (const CommandLine early = ParseCommandLine(WithoutQtOptions(raw));
        early.action != CommandLine::Action::Run)
        return Answer(early);

    CKavixApp app(argc, argv);
    // The line as Qt has left it decides whether the program runs, and with
    // which path: a platform takes out only its own options (-display only
    // on X11), so an option let pass above may still be unknown here.
    const CommandLine line = ParseCommandLine(CKavixApp::arguments());
    if (line.action != CommandLine::Action::Run)
        return Answer(line);
    if (!app.InitInstance(line.path))
        return 1;
    return app.Run();
}
