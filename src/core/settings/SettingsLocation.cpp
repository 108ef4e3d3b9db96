/*
 * Builds the settings file's path from the program file's base name and the user's configuration
 * directory, and finds the running program's own file through /proc/self/exe.
 */
#include "settings/SettingsLocation.h"

#include <cstdlib>
#include <filesystem>

#include "text/ShiftJis.h"

namespace {

std::string ConfigDirectory()
{
    // Only an absolute XDG_CONFIG_HOME is used; an empty or relative one falls through to HOME.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.config";
    // Without HOME, the path is relative to the working directory.
    return ".config";
}

} // namespace

std::string SettingsFilePath(std::string_view programPath)
{
    const std::string directory = ShiftJis::DirectoryOf(programPath);
    std::string_view name = programPath;
    // When a directory was found, its length plus one separator is cut off, which leaves the bare
    // file name.
    if (directory.size() < programPath.size())
        name.remove_prefix(directory.size() + 1);
    const std::size_t dot = ShiftJis::FindLastChar(name, '.');
    // Requiring dot > 0 keeps a name whose only dot is its first character, such as ".kavix",
    // whole, while "kavix.exe" becomes "kavix".
    if (dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    return ConfigDirectory() + "/" + std::string(name) + ".INI";
}

std::string ProgramFilePath()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}
