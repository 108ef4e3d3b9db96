// kavixctl: inspect the catalogue, build frames and send them from the
// command line, with the same core as the program.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Commands.h"
#include "KavixVersion.h"

namespace {

void PrintUsage(std::FILE* out)
{
    std::fputs("usage: kavixctl catalogue DIR [--maker M] [--stats]\n"
               "       kavixctl search DIR QUERY [--maker M]\n"
               "       kavixctl frame CODE TEXT [CODE TEXT ...]\n"
               "       kavixctl send [--port PORT] CODE TEXT\n"
               "       kavixctl history [--since YYYY-MM-DD] [--limit N]\n"
               "       kavixctl --version\n",
        out);
}

int RunCommand(int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const char* command = argv[1];
    if (std::strcmp(command, "catalogue") == 0)
        return RunCatalogueCommand(argc - 2, argv + 2);
    if (std::strcmp(command, "search") == 0)
        return RunSearchCommand(argc - 2, argv + 2);
    if (std::strcmp(command, "frame") == 0)
        return RunFrameCommand(argc - 2, argv + 2);
    if (std::strcmp(command, "send") == 0)
        return RunSendCommand(argc - 2, argv + 2);
    if (std::strcmp(command, "history") == 0)
        return RunHistoryCommand(argc - 2, argv + 2);
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
        PrintUsage(stdout);
        return 0;
    }
    if (std::strcmp(command, "--version") == 0) {
        std::puts("kavixctl " KAVIX_VERSION);
        return 0;
    }
    PrintUsage(stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const int status = RunCommand(argc, argv);
    // Output that did not reach its file (a full disk, /dev/full) is a
    // failure, whatever the command made of its work.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "kavixctl: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    return status;
}
