#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RecordingFeedback.h"
#include "VirtualClock.h"
#include "text/Feedback.h"
#include "transmission/Clock.h"
#include "transmission/SerialPort.h"

// What a scripted port does and what was done to it. It outlives the
// ports, so a closed port's history stays readable.
struct PortScript {
    // CTS for the n-th read (0-based) at a time.
    std::function<std::optional<bool>(int read, std::int64_t now)> cts
        = [](int, std::int64_t) { return true; };
    bool openFails = false;
    bool configureFails = false;
    bool linesFail = false;
    int writeFailsAt = -1; // 0-based index of the byte whose write fails
    std::string openFailure; // the opener's reason when the open fails
    std::string portFailure; // the port's reason when an operation fails

    // "open 0", "configure", "dtr 1", "rts 0", "write 80", "drain", "close";
    // CTS reads are counted, not logged.
    std::vector<std::string> log;
    int ctsReads = 0;
    std::vector<std::uint8_t> written;
    std::vector<std::int64_t> writtenAt;
};

class ScriptedPort final : public SerialPort {
public:
    ScriptedPort(PortScript& script, Clock& clock)
        : m_script(script)
        , m_clock(clock)
    {
    }
    ~ScriptedPort() override { m_script.log.push_back("close"); }

    bool Configure() override
    {
        m_script.log.push_back("configure");
        return !m_script.configureFails;
    }
    bool SetDtr(bool on) override { return Line("dtr", on); }
    bool SetRts(bool on) override { return Line("rts", on); }
    std::optional<bool> Cts() override
    {
        return m_script.cts(m_script.ctsReads++, m_clock.NowMs());
    }
    bool WriteByte(std::uint8_t byte) override
    {
        if (int(m_script.written.size()) == m_script.writeFailsAt)
            return false;
        char text[16];
        std::snprintf(text, sizeof text, "write %02X", byte);
        m_script.log.push_back(text);
        m_script.written.push_back(byte);
        m_script.writtenAt.push_back(m_clock.NowMs());
        return true;
    }
    bool Drain() override
    {
        m_script.log.push_back("drain");
        return true;
    }
    std::string FailureText() const override { return m_script.portFailure; }

private:
    bool Line(const char* name, bool on)
    {
        m_script.log.push_back(std::string(name) + (on ? " 1" : " 0"));
        return !m_script.linesFail;
    }

    PortScript& m_script;
    Clock& m_clock;
};

class ScriptedOpener final : public PortOpener {
public:
    ScriptedOpener(PortScript& script, Clock& clock)
        : m_script(script)
        , m_clock(clock)
    {
    }

    std::unique_ptr<SerialPort> Open(int portIndex) override
    {
        m_script.log.push_back("open " + std::to_string(portIndex));
        if (m_script.openFails)
            return nullptr;
        return std::make_unique<ScriptedPort>(m_script, m_clock);
    }
    std::string FailureText() const override { return m_script.openFailure; }

private:
    PortScript& m_script;
    Clock& m_clock;
};
