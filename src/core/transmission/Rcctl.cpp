#include "transmission/Rcctl.h"

#include <cstdio>
#include <string>

#include "text/Feedback.h"
#include "text/StringTable.h"
#include "transmission/Clock.h"
#include "transmission/SerialPort.h"

namespace {

constexpr int kReadyWaitMs = 1000;
constexpr int kReadyWaits = 40;
constexpr int kRtsLowMs = 10;
constexpr int kAfterRtsMs = 50;
constexpr int kAfterStartByteMs = 50;
constexpr int kStatusIntervalMs = 100;
constexpr int kStatusSamples = 200;
constexpr int kReadyCount = 5;

// A byte waits while the unit holds CTS off, but not for ever: as long as
// the status check after a frame would wait.
constexpr int kCtsPollMs = 1;
constexpr int kWriteBoundMs = kStatusIntervalMs * kStatusSamples;

std::string SendingText(std::string_view machineCode, std::string_view text)
{
    const std::string code(machineCode);
    const std::string sent(text);
    const int size = std::snprintf(nullptr, 0, Text::kStatusSending, code.c_str(), sent.c_str());
    std::string out(std::size_t(size > 0 ? size : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, Text::kStatusSending, code.c_str(), sent.c_str());
    return out;
}

} // namespace

CRcctl::CRcctl(PortOpener& ports, Clock& clock, Feedback& feedback)
    : m_ports(ports)
    , m_clock(clock)
    , m_feedback(feedback)
{
}

CRcctl::~CRcctl() = default;

int CRcctl::MakeCode(Frame& frame, std::string_view machineCode, std::string_view text)
{
    return m_builder.MakeCode(frame, machineCode, text);
}

void CRcctl::Close()
{
    m_hComm.reset();
    m_bReady = false;
}

bool CRcctl::OpenPort(int port, bool quick)
{
    if (m_hComm && port != m_nPort)
        Close();
    if (!m_bReady) {
        switch (WaitUntilReady(port, quick)) {
        case Readiness::Ready:
            m_bReady = true;
            break;
        case Readiness::NotYet:
            return true;
        case Readiness::Failed:
            return false;
        }
    }
    return GiveRtsPulse();
}

CRcctl::Readiness CRcctl::WaitUntilReady(int port, bool quick)
{
    // A port that opens but whose settings or modem lines the driver refuses
    // cannot carry the protocol: say so at once instead of waiting for a
    // ready signal that cannot come. A second line names the device and the
    // system's reason, when they are known.
    auto cannotUse = [&](const std::string& reason) {
        Close();
        std::string message = m_ports.PortName(port) + Text::kMsgCannotUse;
        if (!reason.empty())
            message += "\n" + reason;
        m_feedback.ShowMessage(message);
        return Readiness::Failed;
    };
    if (!m_hComm) {
        m_hComm = m_ports.Open(port);
        if (!m_hComm)
            return cannotUse(m_ports.FailureText());
    }
    if (!m_hComm->Configure() || !m_hComm->SetDtr(true) || !m_hComm->SetRts(true))
        return cannotUse(m_hComm->FailureText());
    m_nPort = port;

    // The unit shows it is ready by raising CTS.
    for (int waits = 0;; ++waits) {
        const std::optional<bool> cts = m_hComm->Cts();
        if (!cts) {
            if (waits > 0)
                m_feedback.SetStatusText(Text::kStatusIdle);
            return cannotUse(m_hComm->FailureText());
        }
        if (*cts) {
            if (waits > 0)
                m_feedback.SetStatusText(Text::kStatusIdle);
            return Readiness::Ready;
        }
        if (quick)
            return Readiness::NotYet;
        if (waits == kReadyWaits) {
            m_feedback.SetStatusText(Text::kStatusIdle);
            Close();
            m_feedback.ShowMessage(Text::kMsgInitFailed);
            return Readiness::Failed;
        }
        if (waits == 0)
            m_feedback.SetStatusText(Text::kStatusInitialising);
        if (!Pause(kReadyWaitMs)) {
            m_feedback.SetStatusText(Text::kStatusIdle);
            Close();
            return Readiness::Failed;
        }
    }
}

bool CRcctl::GiveRtsPulse()
{
    // The RTS pulse announces a frame to the unit.
    if (m_hComm->SetRts(false) && Pause(kRtsLowMs) && m_hComm->SetRts(true) && Pause(kAfterRtsMs))
        return true;
    Fail();
    return false;
}

bool CRcctl::CheckStatus()
{
    if (!m_hComm) {
        Fail();
        return false;
    }
    // Ready means CTS on at four samples in a row after the last one with
    // CTS off, or at the first five.
    int counter = 0;
    for (int samples = 0; samples < kStatusSamples;) {
        if (!Pause(kStatusIntervalMs))
            break;
        const std::optional<bool> cts = m_hComm->Cts();
        if (!cts)
            break;
        counter = *cts ? counter + 1 : 1;
        ++samples;
        if (counter >= kReadyCount && samples < kStatusSamples)
            return true;
    }
    Fail();
    return false;
}

bool CRcctl::Send(int port, std::string_view machineCode, std::string_view text)
{
    Frame frame {};
    const int n = MakeCode(frame, machineCode, text);
    if (n < 0) {
        m_feedback.ShowMessage(MakeCodeMessage(n));
        return false;
    }
    if (!OpenPort(port, false))
        return false;

    m_feedback.SetStatusText(SendingText(machineCode, text));
    // The start byte goes alone; the unit needs the pause to wake up.
    bool ok = WriteWhenClear(std::uint8_t(frame[0]));
    if (ok) {
        ok = Pause(kAfterStartByteMs);
        for (int i = 1; i < n && ok; ++i)
            ok = WriteWhenClear(std::uint8_t(frame[i]));
        if (!ok)
            Fail();
        else
            ok = CheckStatus();
    } else {
        Fail();
    }
    m_feedback.SetStatusText(Text::kStatusIdle);
    return ok;
}

bool CRcctl::WriteWhenClear(std::uint8_t byte)
{
    const std::int64_t start = m_clock.NowMs();
    for (;;) {
        const std::optional<bool> cts = m_hComm->Cts();
        if (!cts)
            return false;
        // Each byte is sent on the line before CTS is looked at for the
        // next, so that the unit can hold that one back.
        if (*cts)
            return m_hComm->WriteByte(byte) && m_hComm->Drain();
        if (m_clock.NowMs() - start >= kWriteBoundMs || !Pause(kCtsPollMs))
            return false;
    }
}

bool CRcctl::Pause(int ms)
{
    if (m_clock.Sleep(ms))
        return true;
    m_bEnding = true;
    return false;
}

void CRcctl::Fail()
{
    // Once the program is ending nobody is there to read the message.
    if (!m_bEnding)
        m_feedback.ShowMessage(Text::kMsgAbnormal);
    Close();
}
