#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class CatalogueFileReader;

// One song record: sort key, work title, category, song title, singer and
// the song numbers of makers 0 to 6, all Shift-JIS. The texts live in the
// catalogue's file buffers; a record only points into them.
class CSongData {
public:
    static constexpr int kMakerCount = 7;

    // Element i is field i + 1: work title, category, song title, singer,
    // then the numbers of makers 0 to 6 (empty when the maker lacks it).
    using Fields = std::array<std::string_view, 11>;
    void GetFields(Fields& out) const;

    // Field 0 to 4: sort key, work title, category, song title, singer.
    std::string_view Text(int field) const;
    // Empty for a maker outside 0 to 6 and for a maker that lacks the song.
    std::string_view Number(int maker) const;
    // Bit j is set when maker j has a number for the song.
    std::uint8_t MakerMask() const;

    // Reads pieces of maker's file until one is a song line and fills this
    // record from it: the five texts and the number of that maker, no other
    // number. At the end of the file returns false and leaves the record as
    // it was. fileBases[j] is the start of maker j's file buffer, where the
    // numbers of maker j are kept.
    bool ReadRecord(CatalogueFileReader& file, int maker, const char* const* fileBases);

    // Takes every number that `earlier` has, replacing this record's own:
    // within a run of equal songs the number nearest the run's start wins.
    void TakeNumbersOf(const CSongData& earlier);

private:
    static constexpr std::uint32_t kNoNumber = 0xFFFFFFFF;

    // The line the texts were read from; every text lies within its piece of
    // at most 1022 bytes, so 16-bit offsets suffice.
    const char* m_pLine = nullptr;
    const char* const* m_pFileBases = nullptr;
    std::array<std::uint16_t, 5> m_nTextStart {};
    std::array<std::uint16_t, 5> m_nTextLength {};
    // Maker j's number, as an offset into maker j's file buffer.
    std::array<std::uint32_t, kMakerCount> m_nNumberOffset { kNoNumber, kNoNumber, kNoNumber,
        kNoNumber, kNoNumber, kNoNumber, kNoNumber };
    std::array<std::uint16_t, kMakerCount> m_nNumberLength {};
};

// Catalogue order: sort key, category rank, category, song title, each text
// in raw unsigned byte order with a prefix first. Negative, zero or positive
// as a sorts before, together with or after b.
int CompareSongs(const CSongData& a, const CSongData& b);

// "OP" 0, "ED" 1, "IS" 2, everything else 3, judged on the first two bytes.
int CategoryRank(std::string_view category);
