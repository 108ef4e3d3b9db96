#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/Feedback.h"

// Records what would have been shown: the status texts and the messages,
// each on its own and all together in the order they were shown.
class RecordingFeedback final : public Feedback {
public:
    void SetStatusText(std::string_view text) override
    {
        statusTexts.emplace_back(text);
        events.push_back("status:" + std::string(text));
    }
    void ShowMessage(std::string_view text) override
    {
        messages.emplace_back(text);
        events.push_back("message:" + std::string(text));
    }

    // The status line's text now: the last one set, empty before any.
    std::string Status() const { return statusTexts.empty() ? std::string() : statusTexts.back(); }

    std::vector<std::string> statusTexts;
    std::vector<std::string> messages;
    std::vector<std::string> events;
};
