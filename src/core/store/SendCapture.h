#pragma once

#include <string>
#include <string_view>

#include "text/Feedback.h"

// The transmitter link's feedback on its way to the screen: passes every
// text on unchanged and remembers the last message shown since a send
// began, which is how that send ended for the user.
class SendCapture final : public Feedback {
public:
    explicit SendCapture(Feedback& screen)
        : m_screen(screen)
    {
    }

    // A send begins: no message yet.
    void Begin() { m_strLastMessage.clear(); }
    // The last message shown since Begin; empty for none.
    const std::string& LastMessage() const { return m_strLastMessage; }

    void SetStatusText(std::string_view text) override;
    void ShowMessage(std::string_view text) override;

private:
    Feedback& m_screen;
    std::string m_strLastMessage;
};
