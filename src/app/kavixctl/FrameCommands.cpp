#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "Commands.h"
#include "DevicePortOpener.h"
#include "ScreenText.h"
#include "StderrFeedback.h"
#include "settings/PortMap.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsLocation.h"
#include "text/FilePath.h"
#include "text/ShiftJis.h"
#include "transmission/FrameBuilder.h"
#include "transmission/HexLine.h"
#include "transmission/Rcctl.h"
#include "transmission/SystemClock.h"

namespace {

// The program's own settings file: kavixctl sends where Kavix would.
constexpr std::string_view kProgramName = "kavix";

// COM1 to COM4, in any case: the port index 0 to 3, else -1.
int ComPortIndex(std::string_view name)
{
    if (name.size() != 4)
        return -1;
    if (!ShiftJis::StartsWithIgnoringAsciiCase(name, "COM"))
        return -1;
    const int index = name[3] - '1';
    return index >= 0 && index < PortMap::kPorts ? index : -1;
}

// One device named on the command line, behind whatever port index the
// link asks for.
class NamedDeviceOpener final : public PortOpener {
public:
    NamedDeviceOpener(std::string device, Clock& clock)
        : m_device(std::move(device))
        , m_clock(clock)
    {
    }

    std::unique_ptr<SerialPort> Open(int) override
    {
        return OpenPortDevice(m_device, m_clock, m_failure);
    }
    std::string FailureText() const override { return m_failure; }
    // The messages name the device as it was given, not as a COM port.
    std::string PortName(int) const override { return FilePath::FromFileSystem(m_device); }

private:
    std::string m_device;
    Clock& m_clock;
    std::string m_failure;
};

void PrintSendUsage()
{
    std::fputs("usage: kavixctl send [--port PORT] CODE TEXT\n"
               "  PORT: COM1 to COM4 as mapped in the settings file, a device path,\n"
               "        sim or sim:LOGFILE (default: the program's selected port)\n",
        stderr);
}

} // namespace

int RunFrameCommand(int argc, char** argv)
{
    if (argc == 0 || argc % 2 != 0) {
        std::fputs("usage: kavixctl frame CODE TEXT [CODE TEXT ...]\n", stderr);
        return 2;
    }
    // One builder for the whole call: the ALISA3 (A) "SE" key carries over
    // from pair to pair as it does in the program.
    FrameBuilder builder;
    bool allBuilt = true;
    for (int i = 0; i < argc; i += 2) {
        Frame frame {};
        const int n = builder.MakeCode(frame, argv[i], argv[i + 1]);
        std::string line;
        if (n < 0) {
            allBuilt = false;
            line = "error " + std::to_string(n) + ": "
                + ScreenText::FromSjis(MakeCodeMessage(n)).toStdString();
        } else {
            line = HexLine(WireBytes(frame, n));
        }
        line += '\n';
        std::fputs(line.c_str(), stdout);
    }
    return allBuilt ? 0 : 1;
}

int RunSendCommand(int argc, char** argv)
{
    const char* portArg = nullptr;
    const char* operands[2] = {};
    int operandCount = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            portArg = argv[++i];
        } else if (arg.substr(0, 7) == "--port=") {
            portArg = argv[i] + 7;
        } else if (operandCount < 2 && !(arg.size() > 1 && arg[0] == '-' && arg[1] == '-')) {
            operands[operandCount++] = argv[i];
        } else {
            PrintSendUsage();
            return 2;
        }
    }
    if (operandCount != 2 || (portArg != nullptr && portArg[0] == '\0')) {
        PrintSendUsage();
        return 2;
    }

    // Qt Serial Port wants an event dispatcher on this thread.
    int qtArgc = 1;
    char qtName[] = "kavixctl";
    char* qtArgv[] = { qtName, nullptr };
    QCoreApplication application(qtArgc, qtArgv);

    SystemClock clock;
    StderrFeedback feedback;
    const int comIndex = portArg != nullptr ? ComPortIndex(portArg) : -1;
    if (portArg == nullptr || comIndex >= 0) {
        ProfileFile settings(SettingsFilePath(kProgramName));
        const int port = comIndex >= 0
            ? comIndex
            : settings.GetInt(Settings::kGlobal, Settings::kPort, Settings::kDefaultPort);
        DevicePortOpener ports(settings, clock);
        CRcctl link(ports, clock, feedback);
        return link.Send(port, operands[0], operands[1]) ? 0 : 1;
    }
    NamedDeviceOpener ports(portArg, clock);
    CRcctl link(ports, clock, feedback);
    return link.Send(0, operands[0], operands[1]) ? 0 : 1;
}
