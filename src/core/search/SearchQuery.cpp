/*
 * Turns typed text into a query. UTF-8 goes through ICU to UTF-16, surrogate pairs become code
 * points, and blanks cut the text into words. Each word is folded, the words are sorted longest
 * first without repeats, romaji readings are added as extra forms, and any word that another kept
 * word implies is dropped. Narrows uses the same implication test to compare two queries.
 */
#include "search/SearchQuery.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "search/Fold.h"
#include "search/Romaji.h"

namespace {

using WordForms = std::vector<std::string>;

// Every row that holds a form of word also holds a form of other.
bool Implies(const WordForms& word, const WordForms& other)
{
    // True when each form of word contains some form of other as a substring: word {"abc"} and
    // other {"b"} pass, word {"b"} and other {"abc"} do not.
    return std::all_of(word.begin(), word.end(), [&](const std::string& form) {
        return std::any_of(other.begin(), other.end(), [&](const std::string& otherForm) {
            return form.find(otherForm) != std::string::npos;
        });
    });
}

bool IsBlank(char32_t c)
{
    // Values above U+10FFFF are refused before the cast, since char32_t can hold them and ICU
    // expects a code point.
    return c <= 0x10FFFF && u_isUWhiteSpace(static_cast<UChar32>(c));
}

} // namespace

SearchQuery SearchQuery::FromUtf8(std::string_view text)
{
    // Past this many bytes lie no characters that are looked at.
    text = text.substr(0, std::min(text.size(), kMaxCharacters * 4));
    // Invalid UTF-8 becomes U+FFFD, which matches nothing.
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    return FromUtf16(
        std::u16string_view(unicode.getBuffer(), static_cast<std::size_t>(unicode.length())));
}

SearchQuery SearchQuery::FromUtf16(std::u16string_view text)
{
    std::u32string codePoints;
    for (std::size_t i = 0; i < text.size() && codePoints.size() < kMaxCharacters; ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        // A high surrogate joins only a low one that directly follows it: D83D DE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = 0x1F600.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            codePoints += static_cast<char32_t>(
                0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            // A lone surrogate stays a surrogate, a code point that folds to
            // nothing a catalogue holds.
            codePoints += static_cast<char32_t>(unit);
        }
    }
    return FromCodePoints(codePoints);
}

SearchQuery SearchQuery::FromCodePoints(std::u32string_view text)
{
    SearchQuery query;
    text = text.substr(0, std::min(text.size(), kMaxCharacters));
    std::vector<std::string> words;
    std::size_t start = 0;
    // Running i up to text.size() lets the end of the text close the last word as a blank would.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsBlank(text[i]))
            continue;
        if (i > start) {
            std::string folded = SearchFold::FoldCodePoints(text.substr(start, i - start));
            // The flag is set, but the word is still kept in Words().
            if (folded.find(SearchFold::kNeverMatches) != std::string::npos)
                query.m_bMatchesNothing = true;
            // A word of characters that fold to nothing (a zero-width space)
            // asks for nothing.
            if (!folded.empty())
                words.push_back(std::move(folded));
        }
        start = i + 1;
    }
    // Longest first, so a word is tested only against words at least as long; equal lengths sort
    // by bytes, which puts equal words side by side for std::unique.
    std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    words.erase(std::unique(words.begin(), words.end()), words.end());
    for (std::string& word : words) {
        WordForms forms { word };
        for (std::string& reading : Romaji::Readings(word))
            forms.push_back(std::move(reading));
        // Dropped when every form of a kept word contains a form of this one: with kept forms
        // {"abcd"}, forms {"bc"} add nothing.
        const bool needless = std::any_of(query.m_forms.begin(), query.m_forms.end(),
            [&](const WordForms& longer) { return Implies(longer, forms); });
        if (!needless) {
            query.m_words.push_back(std::move(word));
            query.m_forms.push_back(std::move(forms));
        }
    }
    return query;
}

bool SearchQuery::Narrows(const SearchQuery& previous) const
{
    // Each word of previous must be implied by some word of this query; an empty previous always
    // passes, since all_of over nothing is true.
    return std::all_of(previous.m_forms.begin(), previous.m_forms.end(), [&](const WordForms& old) {
        return std::any_of(m_forms.begin(), m_forms.end(),
            [&](const WordForms& forms) { return Implies(forms, old); });
    });
}
