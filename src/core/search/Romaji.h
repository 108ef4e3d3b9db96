#pragma once

#include <string>
#include <string_view>
#include <vector>

// Readings typed in Latin letters, as staff type them when the input method
// is off: "aozora" for アオゾラ. A word of the filter that is all Latin
// letters also matches the readings it spells, besides its letters.
//
// ICU's Latin-Katakana transliterator spells the kana; before it, a small
// table rewrites what input methods accept and it does not (tu, si, zi, ti,
// hu, di, du, sy-, zy-, jy-, ty-, cy-, nn), and the rule for n decides
// which n is ン. After it, "-" is ー. Consonants at the end of the word,
// not yet a syllable, are left out, so that a reading still matches while
// it is being typed.
namespace Romaji {

// The folded readings (search/Fold.h) that word spells: none when word is
// not a folded word of Latin letters (with "-" and "'") that spells kana.
// Two when a vowel doubles the one before it ("koohii"): as typed, and
// with the long vowel mark (こーひー), as catalogue readings write it.
std::vector<std::string> Readings(std::string_view word);

} // namespace Romaji
