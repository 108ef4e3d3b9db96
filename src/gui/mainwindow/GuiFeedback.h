#pragma once

#include "text/Feedback.h"

class QWidget;

// The document's feedback, made before the main window exists: it goes to
// the main window once there is one. Until then status texts are dropped and
// messages appear as message boxes without a parent.
class GuiFeedback final : public Feedback {
public:
    void SetTarget(Feedback* target) { m_pTarget = target; }

    void SetStatusText(std::string_view text) override;
    void ShowMessage(std::string_view text) override;

    // The program's message box: OK button, caption "Kavix".
    static void ShowMessageBox(std::string_view text, QWidget* parent);

private:
    Feedback* m_pTarget = nullptr;
};
