#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What the user typed into the filter field, as the index matches it: the
// words split on blanks (the ideographic space too), each folded
// (search/Fold.h). A row matches when every word occurs in one of its texts.
// A word of Latin letters also occurs where a reading it spells in romaji
// does (search/Romaji.h): each word has its forms, any of which may match.
class SearchQuery {
public:
    // Characters beyond this many are not looked at: a pasted page of text
    // costs no more than a long title.
    static constexpr std::size_t kMaxCharacters = 100;

    SearchQuery() = default;
    // From UTF-8 or UTF-16; invalid sequences and lone surrogates are
    // characters that match nothing.
    static SearchQuery FromUtf8(std::string_view text);
    static SearchQuery FromUtf16(std::u16string_view text);
    static SearchQuery FromCodePoints(std::u32string_view text);

    // No words: every row is shown.
    bool IsEmpty() const { return m_words.empty(); }
    // A word holds a character that no catalogue holds.
    bool MatchesNothing() const { return m_bMatchesNothing; }
    // The folded words, longest first, without repeats and without a word
    // that every row matching another word matches too.
    const std::vector<std::string>& Words() const { return m_words; }
    // The forms of Words()[word]: the word itself first, then the readings
    // it spells in romaji, if any. A row matches the word when it holds one
    // of them.
    const std::vector<std::string>& Forms(std::size_t word) const { return m_forms[word]; }
    // Whether a row matches: every word has a form for which
    // holds(std::string_view form) says the row holds it.
    template <class Holds> bool MatchedBy(Holds&& holds) const
    {
        return std::all_of(
            m_forms.begin(), m_forms.end(), [&](const std::vector<std::string>& forms) {
                return std::any_of(forms.begin(), forms.end(),
                    [&](const std::string& form) { return holds(std::string_view(form)); });
            });
    }
    // Every row this query matches is also matched by previous: each word of
    // previous lies within a word of this one. Filtering may then start from
    // previous's rows.
    bool Narrows(const SearchQuery& previous) const;

    bool operator==(const SearchQuery& other) const = default;

private:
    std::vector<std::string> m_words;
    std::vector<std::vector<std::string>> m_forms;
    bool m_bMatchesNothing = false;
};
