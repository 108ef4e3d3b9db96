#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "transmission/SerialPort.h"

class Clock;
class ProfileFile;

// Opens a device named in the local file-name encoding: a serial device
// path, or "sim" / "sim:LOGFILE" for the simulated transmitter unit. Null
// when the device cannot be opened, or its log cannot be written; failure
// then names the device and the system's reason (Shift-JIS).
std::unique_ptr<SerialPort> OpenPortDevice(
    std::string_view device, Clock& clock, std::string& failure);

// COM1 to COM4 as the settings file's section "Ports" maps them.
class DevicePortOpener final : public PortOpener {
public:
    DevicePortOpener(const ProfileFile& settings, Clock& clock);

    std::unique_ptr<SerialPort> Open(int portIndex) override;
    std::string FailureText() const override { return m_failure; }

private:
    const ProfileFile& m_settings;
    Clock& m_clock;
    std::string m_failure;
};
