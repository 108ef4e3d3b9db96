/*
 * Runs the catalogue subcommand: it ignores its arguments, writes a message to standard error and
 * returns 1.
 */
#include "kavixctl/Commands.h"

#include <cstdio>

int RunCatalogueCommand(int, char**)
{
    std::fputs("kavixctl catalogue: not built yet\n", stderr);
    return 1;
}
