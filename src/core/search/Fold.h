#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Folding for the song filter: the forms in which staff type the same text
// (upper and lower case, full-width and half-width letters, digits and
// katakana, hiragana and katakana) fold to one UTF-8 text, so that a query
// and a row match when their folds do. Voiced and semi-voiced sounds, small
// kana and kanji keep their own forms.
//
// The rules are ICU's: NFKC with case folding, then katakana to hiragana,
// applied to one code point at a time. A half-width voiced or semi-voiced
// mark folds to a combining mark, which is then joined to the kana before it
// wherever a composed kana exists, on both sides alike: ｶﾞ folds as ガ does.
// Code page 932 and the JIS mapping differ for a few characters (the wave
// dash among them); the JIS forms are read as the code page's.
namespace SearchFold {

// A catalogue byte sequence that is no CP932 character, or a control
// character in a catalogue text. No query holds it.
inline constexpr char kUnknown = '\xFE';
// A query character that no catalogue holds: an invalid or unassigned code
// point, a lone surrogate, a control character. No row holds it.
inline constexpr char kNeverMatches = '\xFF';

// The fold of every CP932 character, made once with ICU (about a
// millisecond) on first use, from any thread.
class Table {
public:
    static const Table& Instance();

    // The most bytes that one byte of Shift-JIS can fold to.
    std::size_t MaxExpansion() const { return m_nMaxExpansion; }

    // Bytes beyond the fold that Fold may overwrite: it copies each
    // character's fold in one fixed-size move.
    static constexpr std::size_t kSlack = 16;

    // Folds Shift-JIS text into out, which has room for text.size() *
    // MaxExpansion() + kSlack bytes; returns the end of what was written.
    char* Fold(std::string_view sjis, char* out) const;

    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

private:
    Table();
    // Per character code (a single byte, or lead byte << 8 | second byte):
    // where its fold lies in m_pool, offset << 8 | length.
    std::unique_ptr<std::uint32_t[]> m_entries;
    std::string m_pool;
    std::size_t m_nMaxExpansion = 1;
    // Single bytes that fold to themselves (digits, lower-case letters, the
    // hyphen, ...): copied as they are, the common case of song numbers.
    std::array<bool, 256> m_keepsItself {};
};

// The fold of a Shift-JIS text.
std::string FoldSjis(std::string_view sjis);

// The fold of a Unicode text given as UTF-32 code points; a code point that
// no catalogue can hold folds to kNeverMatches.
std::string FoldCodePoints(std::u32string_view text);

} // namespace SearchFold
