#include "catalogue/SongData.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "catalogue/CatalogueFile.h"
#include "catalogue/RecordStore.h"

namespace {

// Headings and comments: lines that begin with one of these bytes.
bool IsSkippedFirstByte(char byte)
{
    switch (byte) {
    case '[':
    case '%':
    case '<':
    case ' ':
    case '\t':
    case '\0':
        return true;
    default:
        return false;
    }
}

// Where the texts of a song line lie within its piece, as offsets: the sort
// key at 0, then work title, category, song title, singer and the number.
struct SongLine {
    std::array<std::uint16_t, 4> start {};
    std::array<std::uint16_t, 5> length {};
    std::uint16_t numberStart = 0;
    std::uint16_t numberLength = 0;
};

// Reads one piece as a song line. False for a heading or comment: a first
// byte of IsSkippedFirstByte, or no tab before the line's end.
bool ParseSongLine(std::string_view piece, SongLine& out)
{
    const char* const line = piece.data();
    if (IsSkippedFirstByte(line[0]))
        return false;

    // Texts 0 to 4 run to the next tab or the end of the line, which a NUL
    // byte ends early; a run of tabs is one separator, so no text can be
    // written empty.
    const char* lineEnd = line + piece.size();
    if (const void* nul = std::memchr(line, '\0', piece.size()))
        lineEnd = static_cast<const char*>(nul);
    auto tabOrEnd = [lineEnd](const char* from) {
        const void* tab = std::memchr(from, '\t', static_cast<std::size_t>(lineEnd - from));
        return tab ? static_cast<const char*>(tab) : lineEnd;
    };
    const char* pos = tabOrEnd(line);
    if (pos == lineEnd)
        return false;
    out = SongLine {};
    out.length[0] = static_cast<std::uint16_t>(pos - line);
    bool reached = true;
    for (std::size_t field = 1; field < 5 && reached; ++field) {
        while (pos != lineEnd && *pos == '\t')
            ++pos;
        if (pos == lineEnd) {
            reached = false;
            break;
        }
        const char* fieldStart = pos;
        pos = tabOrEnd(pos);
        out.start[field - 1] = static_cast<std::uint16_t>(fieldStart - line);
        out.length[field] = static_cast<std::uint16_t>(pos - fieldStart);
        reached = pos != lineEnd;
    }

    // The number ends at a tab, CR or LF; what follows it is ignored.
    const char* numberStart = pos;
    const char* numberEnd = pos;
    if (reached) {
        while (numberStart != lineEnd && *numberStart == '\t')
            ++numberStart;
        numberEnd = numberStart;
        while (
            numberEnd != lineEnd && *numberEnd != '\t' && *numberEnd != '\r' && *numberEnd != '\n')
            ++numberEnd;
    }
    out.numberStart = static_cast<std::uint16_t>(numberStart - line);
    out.numberLength = static_cast<std::uint16_t>(numberEnd - numberStart);
    return true;
}

int CompareBytes(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    if (common != 0) {
        // memcmp compares as unsigned char.
        if (const int order = std::memcmp(a.data(), b.data(), common))
            return order;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Copies length bytes, sixteen at a time where both sides have room for
// the last sixteen: most texts are short, and a call to memcpy for each
// would cost more than the copy.
void CopyText(
    char* to, std::size_t toRoom, const char* from, std::size_t fromRoom, std::size_t length)
{
    constexpr std::size_t kStep = 16;
    const std::size_t rounded = (length + kStep - 1) / kStep * kStep;
    if (rounded > toRoom || rounded > fromRoom) {
        std::memcpy(to, from, length);
        return;
    }
    for (std::size_t offset = 0; offset < length; offset += kStep)
        std::memcpy(to + offset, from + offset, kStep);
}

// Rewrites a song line in place as a record keeps it: the sort key stays
// where it is, then come category and song title, each after a NUL, then
// work title and singer, then the number and a NUL.
void RearrangeLine(std::span<char> piece, const SongLine& parsed, bool withNumber)
{
    char* const line = piece.data();
    std::array<char, CatalogueFileReader::kMaxPiece + 16> rest;
    std::size_t used = 0;
    auto append = [&](std::size_t start, std::size_t length) {
        CopyText(
            rest.data() + used, rest.size() - used, line + start, piece.size() - start, length);
        used += length;
    };
    for (const std::size_t field : { 2u, 3u }) {
        if (parsed.length[field] != 0) {
            rest[used++] = '\0';
            append(parsed.start[field - 1], parsed.length[field]);
        }
    }
    append(parsed.start[0], parsed.length[1]);
    append(parsed.start[3], parsed.length[4]);
    if (withNumber) {
        append(parsed.numberStart, parsed.numberLength);
        rest[used++] = '\0';
    }
    const std::size_t key = parsed.length[0];
    CopyText(line + key, piece.size() - key, rest.data(), rest.size(), used);
}

} // namespace

void CSongData::GetFields(Fields& out) const
{
    for (int field = 1; field <= 4; ++field)
        out[static_cast<std::size_t>(field - 1)] = Text(field);
    Numbers numbers;
    GetNumbers(numbers);
    std::copy(numbers.begin(), numbers.end(), out.begin() + 4);
}

std::string_view CSongData::Text(int field) const
{
    if (field < 0 || field > 4 || m_pLine == nullptr)
        return {};
    const auto index = static_cast<std::size_t>(field);
    if (m_nLength[index] == 0)
        return { m_pLine, 0 };
    std::size_t start = 0;
    switch (field) {
    case 0:
        break;
    case 2:
        start = m_nLength[0] + 1u;
        break;
    case 3:
        start = m_nLength[0] + 1u + m_nLength[2] + 1u;
        break;
    case 1:
        start = OrderSize();
        break;
    default:
        start = OrderSize() + m_nLength[1];
        break;
    }
    return { m_pLine + start, m_nLength[index] };
}

std::string_view CSongData::OwnNumber() const
{
    if (m_nMaker == kNoMaker)
        return {};
    const char* const number = m_pLine + OrderSize() + m_nLength[1] + m_nLength[4];
    return { number, std::strlen(number) };
}

std::string_view CSongData::Number(int maker) const
{
    if (maker < 0 || maker >= kMakerCount || (m_nMakerMask & (1u << maker)) == 0)
        return {};
    if (m_nMerged != kNotMerged) {
        std::array<const CSongData*, kMakerCount> sources {};
        m_pStore->GetNumberSources(m_nMerged, sources);
        if (const CSongData* source = sources[static_cast<std::size_t>(maker)])
            return source->OwnNumber();
    }
    return OwnNumber();
}

void CSongData::GetNumbers(Numbers& out) const
{
    std::array<const CSongData*, kMakerCount> sources {};
    if (m_nMerged != kNotMerged)
        m_pStore->GetNumberSources(m_nMerged, sources);
    for (int maker = 0; maker < kMakerCount; ++maker) {
        const auto at = static_cast<std::size_t>(maker);
        if ((m_nMakerMask & (1u << maker)) == 0)
            out[at] = {};
        else
            out[at] = (sources[at] != nullptr ? sources[at] : this)->OwnNumber();
    }
}

bool CSongData::ReadRecord(CatalogueFileReader& file, int maker, const RecordStore& store)
{
    std::span<char> piece;
    SongLine line;
    while (file.NextPiece(piece)) {
        if (!ParseSongLine({ piece.data(), piece.size() }, line))
            continue;
        m_nMaker = line.numberLength != 0 && maker >= 0 && maker < kMakerCount
            ? static_cast<std::uint8_t>(maker)
            : kNoMaker;
        RearrangeLine(piece, line, m_nMaker != kNoMaker);
        m_pLine = piece.data();
        m_pStore = &store;
        m_nLength = line.length;
        m_nMakerMask = m_nMaker == kNoMaker ? 0 : static_cast<std::uint8_t>(1u << m_nMaker);
        m_nMerged = kNotMerged;
        return true;
    }
    return false;
}

int CategoryRank(std::string_view category)
{
    if (category.size() >= 2) {
        const std::string_view code = category.substr(0, 2);
        if (code == "OP")
            return 0;
        if (code == "ED")
            return 1;
        if (code == "IS")
            return 2;
    }
    return 3;
}

int CompareSongs(const CSongData& a, const CSongData& b)
{
    if (const int order = CompareBytes(a.Text(0), b.Text(0)))
        return order;
    const std::string_view categoryA = a.Text(2);
    const std::string_view categoryB = b.Text(2);
    if (const int order = CategoryRank(categoryA) - CategoryRank(categoryB))
        return order;
    if (const int order = CompareBytes(categoryA, categoryB))
        return order;
    return CompareBytes(a.Text(3), b.Text(3));
}
