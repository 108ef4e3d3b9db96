#include "songbook/SubstringSongSearch.h"

#include <algorithm>
#include <array>
#include <string>

#include "catalogue/Catalogue.h"
#include "catalogue/FindText.h"
#include "catalogue/ShownSongs.h"
#include "machine/MachineNumber.h"
#include "text/ShiftJis.h"
#include "text/Utf8.h"

namespace {

// The ideographic space, U+3000, in Shift-JIS.
constexpr std::string_view kWideBlank = "\x81\x40";

// The query's words, Shift-JIS, letters in upper case.
std::vector<std::string> Words(std::string_view sjis)
{
    std::vector<std::string> words;
    std::string word;
    for (std::size_t pos = 0; pos < sjis.size();) {
        const std::size_t length = ShiftJis::CharLength(sjis, pos);
        const std::string_view character = sjis.substr(pos, length);
        pos += length;
        if (character == " " || character == "\t" || character == kWideBlank) {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
            continue;
        }
        for (const char c : character)
            word.push_back(length == 1 ? ShiftJis::AsciiUpper(c) : c);
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

bool HasAsciiLetter(std::string_view word)
{
    for (std::size_t pos = 0; pos < word.size(); pos += ShiftJis::CharLength(word, pos)) {
        const char c = ShiftJis::AsciiUpper(word[pos]);
        if (c >= 'A' && c <= 'Z' && ShiftJis::CharLength(word, pos) == 1)
            return true;
    }
    return false;
}

// Whether text holds word at a character boundary, ASCII letters in either
// case.
bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view word)
{
    for (std::size_t pos = 0; pos + word.size() <= text.size();
         pos += ShiftJis::CharLength(text, pos)) {
        if (ShiftJis::StartsWithIgnoringAsciiCase(text.substr(pos), word))
            return true;
    }
    return false;
}

struct Word {
    std::string text;
    bool anyCase;
};

bool FieldHas(std::string_view field, const Word& word)
{
    return word.anyCase ? ContainsIgnoringAsciiCase(field, word.text)
                        : CellContains(field, word.text);
}

} // namespace

SubstringSongSearch::SubstringSongSearch(std::shared_ptr<const Catalogue> catalogue)
    : m_pCatalogue(std::move(catalogue))
{
}

FoundPage SubstringSongSearch::Find(
    const RoomMachine& machine, std::string_view query, int offset, int count) const
{
    FoundPage page;
    const std::optional<std::string> sjis = Utf8::ToShiftJis(query);
    if (!sjis || count <= 0)
        return page; // a character no catalogue text can hold matches nothing
    std::vector<Word> words;
    for (std::string& text : Words(*sjis)) {
        const bool anyCase = HasAsciiLetter(text);
        words.push_back({ std::move(text), anyCase });
    }
    const MakerSet makers = MakersOfSelection(machine.selection, machine.systems);
    if (makers == 0)
        return page;

    const Catalogue& songs = *m_pCatalogue;
    std::array<std::string_view, 4> shown;
    int skipped = 0;
    for (int index = 0; index < songs.SlotCount(); ++index) {
        if ((songs.MakerMask(index) & makers) == 0)
            continue;
        songs.ShownTexts(index, shown);
        const CSongData* song = nullptr;
        const bool matches = std::all_of(words.begin(), words.end(), [&](const Word& word) {
            if (std::any_of(shown.begin(), shown.end(),
                    [&](std::string_view field) { return FieldHas(field, word); }))
                return true;
            if (song == nullptr)
                song = songs.At(index);
            return song != nullptr && FieldHas(song->Text(0), word);
        });
        if (!matches)
            continue;
        if (skipped < offset) {
            ++skipped;
            continue;
        }
        if (static_cast<int>(page.songs.size()) == count) {
            page.more = true;
            break;
        }
        if (song == nullptr)
            song = songs.At(index);
        const auto number
            = song ? NumberForMachine(*song, machine.selection, machine.systems) : std::nullopt;
        if (!number || number->number.empty())
            continue;
        page.songs.push_back({ index, shown[0], shown[1], shown[2], shown[3], number->number });
    }
    return page;
}

std::shared_ptr<const SongSearch> MakeSongSearch(std::shared_ptr<const Catalogue> catalogue)
{
    return std::make_shared<const SubstringSongSearch>(std::move(catalogue));
}
