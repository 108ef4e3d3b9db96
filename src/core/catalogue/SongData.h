#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class CatalogueFileReader;
class RecordStore;

// One song record: sort key, work title, category, song title, singer and
// the song numbers of makers 0 to 6, all Shift-JIS. The texts live in the
// catalogue's file buffers; a record only points into them. A number is
// always the own number of the record read from that maker's line, so a
// merged record keeps only where its run of equal records starts.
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
    // Every maker's number, as Number gives it, from one walk over the
    // records merged into this one.
    using Numbers = std::array<std::string_view, kMakerCount>;
    void GetNumbers(Numbers& out) const;
    // Bit j is set when maker j has a number for the song.
    std::uint8_t MakerMask() const { return m_nMakerMask; }

    // The song's place in the catalogue order as one byte sequence: the sort
    // key, then a NUL and the category, then a NUL and the song title, each
    // of the two only when its text is there (a line that reaches the song
    // title has a category). No text holds a NUL byte and no text that is
    // there is empty, so equal sequences are exactly the songs CompareSongs
    // finds equal.
    std::string_view OrderBytes() const { return { m_pLine, OrderSize() }; }

    // Reads pieces of maker's file until one is a song line and fills this
    // record from it: the five texts and the number of that maker, no other
    // number. At the end of the file returns false and leaves the record as
    // it was. store is where the record will live, among the others. The
    // line's bytes are rearranged in place, which the reader allows.
    bool ReadRecord(CatalogueFileReader& file, int maker, const RecordStore& store);

private:
    friend class RecordStore;
    static constexpr std::uint8_t kNoMaker = 0xFF;
    static constexpr std::uint32_t kNotMerged = 0xFFFFFFFF;

    std::size_t OrderSize() const
    {
        std::size_t size = m_nLength[0];
        if (m_nLength[2] != 0)
            size += 1u + m_nLength[2] + (m_nLength[3] != 0 ? 1u + m_nLength[3] : 0u);
        return size;
    }
    // The number read from this record's own line.
    std::string_view OwnNumber() const;

    // The line, rearranged: the order bytes, then work title and singer,
    // then the own number and a NUL. Each NUL stands where the line had a
    // run of tabs (before the category, before the song title, before the
    // number), so the rearranged line never outgrows the line.
    const char* m_pLine = nullptr;
    const RecordStore* m_pStore = nullptr;
    // Sort key, work title, category, song title, singer; every text lies
    // within its piece of at most 1022 bytes.
    std::array<std::uint16_t, 5> m_nLength {};
    std::uint8_t m_nMaker = kNoMaker; // the maker of the own number, if any
    std::uint8_t m_nMakerMask = 0;
    // Once the merge has given this record numbers of other records: the
    // slot where its run starts; the slots from there name the records
    // whose own numbers it has gained.
    std::uint32_t m_nMerged = kNotMerged;
};

// Catalogue order: sort key, category rank, category, song title, each text
// in raw unsigned byte order with a prefix first. Negative, zero or positive
// as a sorts before, together with or after b.
int CompareSongs(const CSongData& a, const CSongData& b);

// "OP" 0, "ED" 1, "IS" 2, everything else 3, judged on the first two bytes.
int CategoryRank(std::string_view category);
