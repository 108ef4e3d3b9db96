#pragma once

#include <string_view>

// Where the core's progress and errors go: the main window's status line and
// the message box (OK button, caption "Kavix"). Texts are Shift-JIS bytes.
// The main frame implements it; tests and kavixctl supply their own.
class Feedback {
public:
    virtual ~Feedback() = default;

    // Shows the text at once, even while the caller keeps the event loop
    // busy. " " clears the line.
    virtual void SetStatusText(std::string_view text) = 0;

    // A modal message box with an OK button; returns when it is closed.
    virtual void ShowMessage(std::string_view text) = 0;
};
