/*
 * Builds a port's message name from Text::kPortName, counting ports from one.
 */
#include "transmission/SerialPort.h"

#include <cstdio>

#include "text/StringTable.h"

std::string PortOpener::PortName(int portIndex) const
{
    char name[32];
    std::snprintf(name, sizeof name, Text::kPortName, portIndex + 1);
    return name;
}
