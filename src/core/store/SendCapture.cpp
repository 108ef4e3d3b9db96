/*
 * Forwards status texts and messages to the screen, remembering each message first.
 */
#include "store/SendCapture.h"

void SendCapture::SetStatusText(std::string_view text)
{
    m_screen.SetStatusText(text);
}

void SendCapture::ShowMessage(std::string_view text)
{
    m_strLastMessage.assign(text);
    m_screen.ShowMessage(text);
}
