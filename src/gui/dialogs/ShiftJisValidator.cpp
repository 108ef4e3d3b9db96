/*
 * Checks one-line edits against Shift-JIS and turns an edit's text back into Shift-JIS bytes.
 * validate raises a to z to capitals when asked, refuses line breaks, and accepts only text that
 * ScreenText::ToSjis can convert. EditedSjis keeps the original bytes while the text still reads
 * as them; otherwise it converts the text whole, or failing that one character at a time.
 */
#include "dialogs/ShiftJisValidator.h"

#include <algorithm>

#include "ScreenText.h"

namespace {

bool IsLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

ShiftJisValidator::ShiftJisValidator(Letters letters, QObject* parent)
    : QValidator(parent)
    , m_letters(letters)
{
}

QValidator::State ShiftJisValidator::validate(QString& input, int& /*pos*/) const
{
    // Only the single-byte letters change case: the double-byte alphabets of
    // Shift-JIS stay as typed.
    if (m_letters == Letters::UpperCase) {
        for (QChar& c : input) {
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - u'a' + u'A');
        }
    }
    if (std::any_of(input.cbegin(), input.cend(), IsLineBreak))
        return Invalid;
    return ScreenText::ToSjis(input) ? Acceptable : Invalid;
}

std::string EditedSjis(const QString& text, std::string_view original)
{
    if (text == ScreenText::FromSjis(original))
        return std::string(original);
    if (auto whole = ScreenText::ToSjis(text);
        whole && !text.contains(u'\r') && !text.contains(u'\n'))
        return *whole;

    std::string out;
    for (qsizetype pos = 0; pos < text.size();) {
        // A surrogate pair is converted as one character, so the pair is either kept or dropped
        // together.
        const qsizetype length = text.at(pos).isHighSurrogate() && pos + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(pos, length);
        pos += length;
        if (IsLineBreak(character.at(0)))
            continue;
        if (auto bytes = ScreenText::ToSjis(character))
            out += *bytes;
    }
    return out;
}
