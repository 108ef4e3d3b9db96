#pragma once

#include <QValidator>

#include <string>
#include <string_view>

// Keeps a one-line edit's text within what the program can store and send:
// a character that Shift-JIS cannot hold, or a line break, is refused as it
// is typed or pasted.
class ShiftJisValidator final : public QValidator {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShiftJisValidator)

public:
    enum class Letters { AsTyped, UpperCase };

    explicit ShiftJisValidator(Letters letters, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

private:
    Letters m_letters;
};

// The Shift-JIS bytes for an edit's text. original is what the program last
// put into the edit: while the text still reads as it, those bytes are kept,
// so bytes that are no character survive an OK that did not touch them.
// Otherwise characters without a Shift-JIS form and line breaks are left out
// (they can remain only when the edit started from such bytes).
std::string EditedSjis(const QString& text, std::string_view original);
