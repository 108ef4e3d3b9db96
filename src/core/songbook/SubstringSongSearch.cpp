/*
 * Finds the catalogue songs that match a query and returns one page of them. The UTF-8 query is
 * converted to Shift-JIS and cut into words, and each word notes whether it holds an ASCII letter
 * and so needs case-ignoring matching. The first Find builds a compact index under call_once: the
 * occupied slots, their maker masks, and runs of consecutive songs that share one reading. Find
 * then walks the runs, tests each word once per run against the reading, and tests only the
 * remaining words against each song's four shown texts. Matches up to offset are skipped, and a
 * match beyond count sets more.
 */
#include "songbook/SubstringSongSearch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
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
    // Steps by whole characters, so the two-byte ideographic space is compared as one unit and no
    // double-byte character is split.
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
        // The length check leaves out the lead byte of a double-byte character, so only a real
        // one-byte letter counts.
        if (c >= 'A' && c <= 'Z' && ShiftJis::CharLength(word, pos) == 1)
            return true;
    }
    return false;
}

// Whether text holds word at a character boundary, ASCII letters in either
// case.
bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view word)
{
    // Tries only character starts where the word still fits. For a 5-byte text and a 2-byte word
    // that is positions 0 to 3, and never a trail byte.
    for (std::size_t pos = 0; pos + word.size() <= text.size();
         pos += ShiftJis::CharLength(text, pos)) {
        if (ShiftJis::StartsWithIgnoringAsciiCase(text.substr(pos), word))
            return true;
    }
    return false;
}

// A query word with its case flag; it is not copyable, so Find keeps each one behind a unique_ptr.
struct Word {
    explicit Word(std::string word)
        : text(std::move(word))
        , anyCase(HasAsciiLetter(text))
    {
    }
    Word(const Word&) = delete;
    Word& operator=(const Word&) = delete;

    std::string text;
    bool anyCase;
};

bool FieldHas(std::string_view field, const Word& word)
{
    // Words without an ASCII letter go to CellContains; words with one go to the
    // character-by-character case-ignoring scan.
    return word.anyCase ? ContainsIgnoringAsciiCase(field, word.text)
                        : CellContains(field, word.text);
}

// Whether the word lies within one of the four shown texts. The catalogue
// keeps a record's four texts one after another, so one pass over them all
// finds a candidate, which then counts only when it lies inside a single
// text and starts a character there.
bool ShownHas(const std::array<std::string_view, 4>& shown, const Word& word)
{
    const char* begin = shown[0].data();
    const char* end = shown[3].data() + shown[3].size();
    // The single pass needs the four views to lie back to back and the first to be non-null;
    // otherwise, or when case matters, each text is searched on its own.
    const bool together = begin != nullptr && shown[1].data() == shown[0].data() + shown[0].size()
        && shown[2].data() == shown[1].data() + shown[1].size()
        && shown[3].data() == shown[2].data() + shown[2].size();
    if (word.anyCase || !together) {
        return std::any_of(shown.begin(), shown.end(),
            [&](std::string_view field) { return FieldHas(field, word); });
    }
    // The word's last byte is looked for first, with memchr: it is the
    // second byte of a double-byte character, which varies far more than
    // the lead bytes that most Japanese text shares.
    const std::size_t size = word.text.size();
    // A span shorter than the word cannot hold it.
    if (static_cast<std::size_t>(end - begin) < size)
        return false;
    const char last = word.text.back();
    // The search starts at begin + size - 1, the first byte that can end a full candidate, so hit
    // never falls before begin. For size 4, from starts at begin + 3 and hit at begin.
    for (const char* from = begin + size - 1; from < end;) {
        const auto* found = static_cast<const char*>(
            std::memchr(from, last, static_cast<std::size_t>(end - from)));
        if (found == nullptr)
            return false;
        from = found + 1;
        const char* hit = found + 1 - size;
        if (std::memcmp(hit, word.text.data(), size) != 0)
            continue;
        // Finds the text where the candidate starts; at most one can hold it, hence the break.
        for (const std::string_view field : shown) {
            if (hit >= field.data() && hit < field.data() + field.size()) {
                // Up to the candidate's end: a find there on a character
                // boundary is this one or an earlier one, a match either way.
                const auto upTo = static_cast<std::size_t>(hit - field.data()) + size;
                // A candidate that runs past its text's end spans two texts and is rejected. For a
                // 10-byte text with hit at offset 6: size 4 gives upTo 10 and is kept, size 6
                // gives 12 and is rejected.
                if (upTo <= field.size()
                    && CellContains(std::string_view(field.data(), upTo), word.text))
                    return true;
                break;
            }
        }
    }
    return false;
}

} // namespace

// Only shares the catalogue; the index waits for the first Find.
SubstringSongSearch::SubstringSongSearch(std::shared_ptr<const Catalogue> catalogue)
    : m_pCatalogue(std::move(catalogue))
{
}

// Runs once, through call_once in Find, and fills the mutable members. A new run starts at the
// first song and wherever the reading differs from the song before. Readings A, A, B, A make three
// runs, at songs 0, 2 and 3, and A is stored twice.
void SubstringSongSearch::MakeIndex() const
{
    const Catalogue& songs = *m_pCatalogue;
    // Sized by records, not slots, since empty slots are skipped.
    m_songSlots.reserve(static_cast<std::size_t>(songs.RecordCount()));
    m_songMakers.reserve(static_cast<std::size_t>(songs.RecordCount()));
    std::string_view previous;
    for (int slot = 0; slot < songs.SlotCount(); ++slot) {
        const CSongData* song = songs.At(slot);
        if (song == nullptr)
            continue;
        const std::string_view reading = song->Text(0);
        if (m_runs.empty() || reading != previous) {
            // The run's end is the next run's firstSong, or the end of m_songSlots for the last
            // run.
            m_runs.push_back({ static_cast<std::uint32_t>(m_songSlots.size()),
                static_cast<std::uint32_t>(m_readings.size()),
                static_cast<std::uint32_t>(reading.size()) });
            m_readings.append(reading);
            previous = reading;
        }
        m_songSlots.push_back(slot);
        m_songMakers.push_back(songs.MakerMask(slot));
    }
}

FoundPage SubstringSongSearch::Find(
    const RoomMachine& machine, std::string_view query, int offset, int count) const
{
    FoundPage page;
    const std::optional<std::string> sjis = Utf8::ToShiftJis(query);
    // A count of zero or less returns an empty page before any work.
    if (!sjis || count <= 0)
        return page; // a character no catalogue text can hold matches nothing
    std::vector<std::unique_ptr<Word>> words;
    for (std::string& text : Words(*sjis))
        words.push_back(std::make_unique<Word>(std::move(text)));
    const MakerSet makers = MakersOfSelection(machine.selection, machine.systems);
    // A machine selection with no makers can match no song.
    if (makers == 0)
        return page;
    std::call_once(m_indexMade, [this] { MakeIndex(); });

    const Catalogue& songs = *m_pCatalogue;
    std::array<std::string_view, 4> shown;
    int skipped = 0;
    for (std::size_t run = 0; run < m_runs.size(); ++run) {
        const std::size_t first = m_runs[run].firstSong;
        const std::size_t end
            = run + 1 < m_runs.size() ? m_runs[run + 1].firstSong : m_songSlots.size();
        // Bit w: word w is in the run's reading.
        std::uint64_t inReading = 0;
        // The reading is searched only once a song of the run passes the maker filter, so a run
        // with no selected maker costs no word search.
        bool readingChecked = false;
        for (std::size_t song = first; song < end; ++song) {
            if ((m_songMakers[song] & makers) == 0)
                continue;
            if (!readingChecked) {
                const std::string_view reading(
                    m_readings.data() + m_runs[run].start, m_runs[run].length);
                // Only the first 64 words get a bit; a 70th word is always looked for in the shown
                // texts.
                for (std::size_t w = 0; w < words.size() && w < 64; ++w) {
                    if (FieldHas(reading, *words[w]))
                        inReading |= std::uint64_t { 1 } << w;
                }
                readingChecked = true;
            }
            const int index = m_songSlots[song];
            songs.ShownTexts(index, shown);
            bool matches = true;
            // A query with no words leaves matches true, so every song of a selected maker
            // matches. The loop stops at the first word that is found nowhere.
            for (std::size_t w = 0; w < words.size() && matches; ++w)
                matches = (w < 64 && (inReading >> w & 1) != 0) || ShownHas(shown, *words[w]);
            if (!matches)
                continue;
            // The offset counts matches before the machine number is looked up.
            if (skipped < offset) {
                ++skipped;
                continue;
            }
            // With offset 20 and count 10, matches 1 to 20 are skipped, the next 10 fill the page,
            // and one more sets more and returns.
            if (static_cast<int>(page.songs.size()) == count) {
                page.more = true;
                return page;
            }
            const CSongData* record = songs.At(index);
            const auto number = record
                ? NumberForMachine(*record, machine.selection, machine.systems)
                : std::nullopt;
            // A match with no number for this machine is not added, though it was already counted
            // toward the offset.
            if (!number || number->number.empty())
                continue;
            page.songs.push_back({ index, shown[0], shown[1], shown[2], shown[3], number->number });
        }
    }
    return page;
}

std::shared_ptr<const SongSearch> MakeSongSearch(std::shared_ptr<const Catalogue> catalogue)
{
    return std::make_shared<const SubstringSongSearch>(std::move(catalogue));
}
