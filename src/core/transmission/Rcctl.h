#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "transmission/FrameBuilder.h"

class Clock;
class Feedback;
class PortOpener;
class SerialPort;

// The driver of the Kavix transmitter unit on a serial port: opens and
// configures the port, waits for the unit's ready signal on CTS, gives the
// RTS pulse, writes a frame and checks that the unit has finished.
// States: closed, open (not ready), ready.
class CRcctl final {
public:
    CRcctl(PortOpener& ports, Clock& clock, Feedback& feedback);
    ~CRcctl();
    CRcctl(const CRcctl&) = delete;
    CRcctl& operator=(const CRcctl&) = delete;

    // Builds the frame for a machine code and a song number or function
    // code: the number of entries filled, or -1, -2, -3.
    int MakeCode(Frame& frame, std::string_view machineCode, std::string_view text);

    // port: 0 to 3 for COM1 to COM4. With quick, returns as soon as the port
    // is open and configured. False only after the message has been shown.
    bool OpenPort(int port, bool quick);
    bool CheckStatus();
    // Builds and sends one frame; true when the unit reported ready after it.
    bool Send(int port, std::string_view machineCode, std::string_view text);

    bool IsOpen() const { return m_hComm != nullptr; }
    bool IsReady() const { return m_bReady; }
    int Port() const { return m_nPort; }

private:
    enum class Readiness { Ready, NotYet, Failed };

    // Opens and configures the port if needed, raises DTR and RTS, and waits
    // for the unit to raise CTS: with quick not at all (NotYet when CTS is
    // off), else about 40 s. Failed after its message has been shown.
    Readiness WaitUntilReady(int port, bool quick);
    // Lowers RTS for a moment before each frame.
    bool GiveRtsPulse();
    void Close();
    // Shows the abnormal-state message and closes the port.
    void Fail();
    // One of the protocol's waits. False when the program is ending: the
    // link then gives up what it was doing and leaves the port as after a
    // failure, closed, without a message.
    bool Pause(int ms);
    // Writes one byte once the unit shows CTS on; false when the port fails
    // or CTS stays off beyond the bound.
    bool WriteWhenClear(std::uint8_t byte);

    PortOpener& m_ports;
    Clock& m_clock;
    Feedback& m_feedback;
    FrameBuilder m_builder;
    std::unique_ptr<SerialPort> m_hComm;
    bool m_bReady = false;
    int m_nPort = -1;
    bool m_bEnding = false;
};
