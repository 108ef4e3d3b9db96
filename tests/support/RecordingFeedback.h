#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Feedback.h"

// Records what would have been shown: status texts and messages.
class RecordingFeedback final : public Feedback {
public:
    void SetStatusText(std::string_view text) override { statusTexts.emplace_back(text); }
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }

    std::vector<std::string> statusTexts;
    std::vector<std::string> messages;
};
