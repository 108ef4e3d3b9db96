/*
 * Builds the history file's path from XDG_DATA_HOME if it is absolute, else from
 * HOME/.local/share, else from a .local/share relative to the working directory.
 */
#include "store/HistoryLocation.h"

#include <cstdlib>

namespace {

std::string DataDirectory()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.local/share";
    return ".local/share";
}

} // namespace

std::string HistoryFilePath()
{
    return DataDirectory() + "/kavix/kavix.sqlite";
}
