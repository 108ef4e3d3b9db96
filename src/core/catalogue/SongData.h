#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class CatalogueFileReader;
class RecordStore;

// One song record: sort key, work title, category, song title, singer and
// the song numbers of makers 0 to 6, all Shift-JIS. The texts live in the
// catalogue's file buffers; a record only points into them. A number is
// always the own number of the record read from that maker's line, so a
// merged record keeps only which records its numbers come from.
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
    // it was. store is where the record will live, among the others.
    bool ReadRecord(CatalogueFileReader& file, int maker, const RecordStore& store);

private:
    friend class RecordStore;
    static constexpr std::uint8_t kNoMaker = 0xFF;
    static constexpr std::uint32_t kNotMerged = 0xFFFFFFFF;

    // The number read from this record's own line.
    std::string_view OwnNumber() const;

    // The line the texts were read from; every text lies within its piece of
    // at most 1022 bytes, so 16-bit offsets suffice. Sort key at offset 0.
    const char* m_pLine = nullptr;
    const RecordStore* m_pStore = nullptr;
    std::array<std::uint16_t, 4> m_nTextStart {}; // work title, category, song title, singer
    std::array<std::uint16_t, 5> m_nTextLength {};
    std::uint16_t m_nNumberStart = 0;
    std::uint16_t m_nNumberLength = 0;
    std::uint8_t m_nMaker = kNoMaker; // the maker of the own number, if any
    // Once the merge has given this record numbers of other records: where
    // the store lists, per maker, the record whose own number it is.
    std::uint32_t m_nMerged = kNotMerged;
};

// Catalogue order: sort key, category rank, category, song title, each text
// in raw unsigned byte order with a prefix first. Negative, zero or positive
// as a sorts before, together with or after b.
int CompareSongs(const CSongData& a, const CSongData& b);

// "OP" 0, "ED" 1, "IS" 2, everything else 3, judged on the first two bytes.
int CategoryRank(std::string_view category);
