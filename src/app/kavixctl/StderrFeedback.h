#pragma once

#include <cstdio>
#include <string>

#include "ScreenText.h"
#include "text/Feedback.h"

// kavixctl's status line and message box: both go to standard error, one
// line each, in UTF-8. Cleared status lines (" ") are not printed.
class StderrFeedback final : public Feedback {
public:
    void SetStatusText(std::string_view text) override
    {
        if (text != " ")
            Print("status: ", text);
    }
    void ShowMessage(std::string_view text) override { Print("", text); }

private:
    static void Print(const char* prefix, std::string_view text)
    {
        const std::string line = prefix + ScreenText::FromSjis(text).toStdString() + "\n";
        std::fputs(line.c_str(), stderr);
    }
};
