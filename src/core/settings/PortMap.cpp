/*
 * Maps the four port slots to device strings from the settings file, falling back to the machine's
 * serial ports, and tells a simulated unit apart from a device.
 */
#include "settings/PortMap.h"

#include "settings/ProfileFile.h"
#include "settings/SettingsKeys.h"

namespace PortMap {

namespace {

constexpr std::string_view kSimulated = "sim";

} // namespace

std::string DefaultDevice(int port)
{
    if (port < 0 || port >= kPorts)
        return {};
    return "/dev/ttyS" + std::to_string(port);
}

std::string Device(const ProfileFile& settings, int port)
{
    if (port < 0 || port >= kPorts)
        return {};
    return settings.GetString(
        Settings::kPorts, Settings::Numbered(Settings::kPortKey, port + 1), DefaultDevice(port));
}

std::optional<std::string> SimulatedUnitLog(std::string_view device)
{
    if (device == kSimulated)
        return std::string();
    // Only "sim" followed by ':' counts: "sim:" gives the empty path just as "sim" does, and
    // "simx" is a device.
    if (device.size() > kSimulated.size() && device.substr(0, kSimulated.size()) == kSimulated
        && device[kSimulated.size()] == ':')
        return std::string(device.substr(kSimulated.size() + 1));
    return std::nullopt;
}

} // namespace PortMap
