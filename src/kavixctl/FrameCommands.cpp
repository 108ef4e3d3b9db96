/*
 * Runs the frame and send subcommands: each ignores its arguments, writes a message to standard
 * error and returns 1.
 */
#include "kavixctl/Commands.h"

#include <cstdio>

int RunFrameCommand(int, char**)
{
    std::fputs("kavixctl frame: not built yet\n", stderr);
    return 1;
}

int RunSendCommand(int, char**)
{
    std::fputs("kavixctl send: not built yet\n", stderr);
    return 1;
}
