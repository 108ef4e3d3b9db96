#pragma once

#include <optional>
#include <string>
#include <string_view>

class ProfileFile;

// Which device stands behind COM1 to COM4: the settings file's section
// "Ports", keys COM1 to COM4. A value is a device path, or "sim" or
// "sim:LOGFILE" for the simulated transmitter unit.
namespace PortMap {

inline constexpr int kPorts = 4;

// The device of port 0 to 3 when the settings file names none: the
// machine's own serial ports.
std::string DefaultDevice(int port);

// The device of port 0 to 3 as the settings file maps it (Shift-JIS bytes,
// as stored); empty for a port index out of range.
std::string Device(const ProfileFile& settings, int port);

// For "sim" the empty log path, for "sim:LOGFILE" the log path; nullopt
// for a device.
std::optional<std::string> SimulatedUnitLog(std::string_view device);

} // namespace PortMap
