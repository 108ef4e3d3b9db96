#include "search/Romaji.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <utility>

#include "search/Fold.h"

namespace {

// Input-method spellings that the transliterator reads otherwise, with the
// Hepburn spelling it reads as meant. Looked up longest first.
constexpr std::array<std::pair<std::string_view, std::string_view>, 28> kSpellings { {
    { "sya", "sha" },
    { "syu", "shu" },
    { "sye", "she" },
    { "syo", "sho" },
    { "zya", "ja" },
    { "zyu", "ju" },
    { "zye", "je" },
    { "zyo", "jo" },
    { "jya", "ja" },
    { "jyu", "ju" },
    { "jye", "je" },
    { "jyo", "jo" },
    { "tya", "cha" },
    { "tyu", "chu" },
    { "tye", "che" },
    { "tyo", "cho" },
    { "cya", "cha" },
    { "cyu", "chu" },
    { "cye", "che" },
    { "cyo", "cho" },
    { "si", "shi" },
    { "zi", "ji" },
    { "ti", "chi" },
    { "tu", "tsu" },
    { "hu", "fu" },
    { "di", "dji" },
    { "du", "dzu" },
    { "ci", "chi" },
} };

bool IsVowel(char c)
{
    return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o';
}

bool IsLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

// Consonants that may begin a syllable still being typed: one consonant
// (k, or a doubled kk on its way to っk), one and y (ky), or sh, ch, ts, dz.
bool IsSyllableStart(std::string_view tail)
{
    if (tail.empty() || tail.size() > 2)
        return tail.empty();
    if (tail.size() == 1)
        return true;
    return tail[1] == 'y' || tail[0] == tail[1] || tail == "sh" || tail == "ch" || tail == "ts"
        || tail == "dz";
}

// The transliterator is not safe for two threads at once; the filter and
// the song book's server threads share this one.
class Transliterator {
public:
    static Transliterator& Instance()
    {
        static Transliterator instance;
        return instance;
    }

    // The kana of spelled, UTF-8; empty when the transliterator is missing.
    std::string ToKana(std::string_view spelled)
    {
        icu::UnicodeString text = icu::UnicodeString::fromUTF8(
            icu::StringPiece(spelled.data(), static_cast<int32_t>(spelled.size())));
        {
            const std::lock_guard lock(m_mutex);
            if (!m_pLatinKatakana)
                return {};
            m_pLatinKatakana->transliterate(text);
        }
        std::string kana;
        text.toUTF8String(kana);
        return kana;
    }

private:
    Transliterator()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_pLatinKatakana.reset(
            icu::Transliterator::createInstance("Latin-Katakana", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            m_pLatinKatakana.reset();
    }

    std::mutex m_mutex;
    std::unique_ptr<icu::Transliterator> m_pLatinKatakana;
};

// The kana of a spelled word as code points, with "-" as ー and the
// apostrophes that end an n left out; empty when anything Latin is left.
std::u32string KanaOf(std::string_view spelled)
{
    const std::string kana = Transliterator::Instance().ToKana(spelled);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(kana);
    std::u32string out;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const auto c = static_cast<char32_t>(text.char32At(i));
        if (c == U'\'')
            continue;
        if (c == U'-') {
            out += U'ー';
            continue;
        }
        // Katakana, its small forms and the long vowel mark only.
        if (c < 0x30A1 || c > 0x30FC)
            return {};
        out += c;
    }
    return out;
}

// The word rewritten into the spellings the transliterator knows, before
// it: "tu" is "tsu", an n that ends a syllable is "n'", and so on.
std::string InputMethodSpelling(std::string_view word)
{
    std::string out;
    std::size_t i = 0;
    while (i < word.size()) {
        const char c = word[i];
        if (c == 'n') {
            const char next = i + 1 < word.size() ? word[i + 1] : '\0';
            if (IsVowel(next) || next == 'y') {
                out += c; // な, にゃ: the n begins a syllable
                ++i;
            } else if (next == 'n') {
                // ん; the second n is ん's too unless a syllable follows it.
                const char after = i + 2 < word.size() ? word[i + 2] : '\0';
                out += "n'";
                i += IsVowel(after) || after == 'y' ? 1 : 2;
            } else {
                out += "n'"; // ん before a consonant, an apostrophe or the end
                i += next == '\'' ? 2 : 1;
            }
            continue;
        }
        const auto spelling = std::find_if(kSpellings.begin(), kSpellings.end(),
            [&](const auto& entry) { return word.substr(i).starts_with(entry.first); });
        if (spelling != kSpellings.end()) {
            // A doubled consonant before it (ttu, ssi) stays doubled.
            out += spelling->second;
            i += spelling->first.size();
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace

namespace Romaji {

std::vector<std::string> Readings(std::string_view word)
{
    std::vector<std::string> readings;
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) {
            return IsLetter(c) || c == '-' || c == '\'';
        }))
        return readings;
    // Consonants after the last vowel or n are a syllable still being typed
    // ("aoz" on its way to "aozora"), left out; what is left must spell at
    // least two kana, so that "day" or "sad" do not find every だ or さ.
    std::size_t end = word.size();
    while (end > 0 && IsLetter(word[end - 1]) && !IsVowel(word[end - 1]) && word[end - 1] != 'n')
        --end;
    const std::string_view typed = word.substr(0, end);
    const bool cut = end < word.size();
    if (typed.empty() || std::none_of(typed.begin(), typed.end(), IsLetter)
        || !IsSyllableStart(word.substr(end)))
        return readings;

    const std::string spelled = InputMethodSpelling(typed);
    std::string longVowels = spelled;
    for (std::size_t i = 1; i < longVowels.size(); ++i) {
        if (IsVowel(longVowels[i]) && longVowels[i] == spelled[i - 1])
            longVowels[i] = '-';
    }
    for (const std::string& form : { spelled, longVowels }) {
        const std::u32string kana = KanaOf(form);
        if (kana.empty() || (cut && kana.size() < 2))
            continue;
        std::string folded = SearchFold::FoldCodePoints(kana);
        if (std::find(readings.begin(), readings.end(), folded) == readings.end())
            readings.push_back(std::move(folded));
    }
    return readings;
}

} // namespace Romaji
