/*
 * Opens the port for an index by looking up its device in the settings and converting the
 * Shift-JIS name to the file-system encoding. It then opens either a simulated unit that logs, or
 * a Qt serial port, and keeps the failure text for FailureText.
 */
#include "DevicePortOpener.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include "QtSerialPort.h"
#include "settings/PortMap.h"
#include "text/FilePath.h"
#include "transmission/SimulatedUnit.h"

std::unique_ptr<SerialPort> OpenPortDevice(
    std::string_view device, Clock& clock, std::string& failure)
{
    failure.clear();
    // Simulated devices are checked first, and the unit is returned only if its log can be
    // written.
    if (const std::optional<std::string> log = PortMap::SimulatedUnitLog(device)) {
        auto unit = std::make_unique<SimulatedUnit>(clock, *log);
        std::string reason;
        if (unit->CanLog(reason))
            return unit;
        failure = FilePath::FromFileSystem(device) + ": " + reason;
        return nullptr;
    }
    // An empty device name gives null with no failure text.
    if (device.empty())
        return nullptr;
    const QByteArray local(device.data(), qsizetype(device.size()));
    // QFile::decodeName turns the local 8-bit name into a QString for the serial port.
    return QtSerialPort::Open(QFile::decodeName(local), failure);
}

DevicePortOpener::DevicePortOpener(const ProfileFile& settings, Clock& clock)
    : m_settings(settings)
    , m_clock(clock)
{
}

std::unique_ptr<SerialPort> DevicePortOpener::Open(int portIndex)
{
    m_failure.clear();
    const std::string device = PortMap::Device(m_settings, portIndex);
    // A port with no device mapped gives null, and FailureText stays empty.
    if (device.empty())
        return nullptr;
    // The settings file holds Shift-JIS; file names are in the local encoding.
    return OpenPortDevice(FilePath::ToFileSystem(device), m_clock, m_failure);
}
