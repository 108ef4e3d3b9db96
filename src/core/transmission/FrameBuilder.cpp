#include "transmission/FrameBuilder.h"

#include <cstddef>
#include <iterator>
#include <string_view>

#include "text/ShiftJis.h"
#include "text/StringTable.h"

namespace {

constexpr int kNone = -1; // the machine has no such key

// Columns of a key-code row.
enum Column : int {
    kHeader1,
    kHeader2,
    kHeader3,
    kSE,
    kKU,
    kKD,
    kSP,
    kST,
    kCL,
    kDigit0,
    kKeyA = kDigit0 + 10,
    kKeyB,
    kColumns
};

// Rows, in the order of the machine letters.
constexpr std::string_view kLetters = "XUGJBPDAZT";
// clang-format off
enum Row : int { kX2000, kUKara, kGiga, kJoysound, kBemax, kPrologue21, kDam, kAlisaA, kAlisaZ, kToei };
// clang-format on

using KeyRow = int[kColumns];

// clang-format off
// Per row: header 1 to 3, then the keys of "SE" "KU" "KD" "SP" "ST" "CL";
// then the keys of the digits 0 to 9, A and B.
constexpr KeyRow kKeyCodes[] = {
    /* X */ {0x30, 0x2E, 0xD1,  0x17, 0x02, 0x03, 0x0C, 0x1C, 0x0D,
               0x13, 0x10, 0x14, 0x18, 0x11, 0x15, 0x19, 0x12, 0x16, 0x1A,  kNone, kNone},
    /* U */ {0x30, 0x98, 0x67,  0x0C, 0x13, 0x12, 0x0F, 0x0E, 0x0D,
               0x09, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  kNone, kNone},
    /* G */ {0x10, 0x84, 0x10,  kNone, 0x04, 0x05, 0x0F, 0x01, kNone,
               0xF0, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0,  kNone, kNone},
    /* J */ {0x40, 0x81, 0x16,  0x1F, 0x54, 0x0B, 0x1D, 0x5C, 0x1C,
               0x00, 0x07, 0x0A, 0x58, 0x03, 0x06, 0x50, 0x01, 0x0E, 0x5D,  kNone, kNone},
    /* B */ {0x20, 0xAC, 0x53,  0x9D, 0xCC, 0xCA, 0x96, 0xDC, 0x9A,
               0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,  kNone, kNone},
    /* P */ {0x10, 0x81, 0xB0,  0x33, 0xD3, 0xB3, 0x93, 0x13, kNone,
               0x00, 0x08, 0x04, 0x0C, 0x02, 0x0A, 0x06, 0x0E, 0x01, 0x09,  kNone, kNone},
    /* D */ {0x10, 0xD1, 0x2D,  0x09, 0x04, 0x05, 0x00, 0x01, 0x07,
               0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39,  0x3A, 0x3B},
    /* A */ {0x30, 0x87, 0x56,  0x12, 0x43, 0x47, 0x11, kNone, 0x42,
               0x0D, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,  0x0E, 0x0F},
    /* Z */ {0x30, 0x87, 0x56,  0x12, 0x43, 0x47, 0x11, kNone, 0x42,
               0x0D, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,  0x0E, 0x0F},
    /* T */ {0x30, 0x00, 0xFF,  0x41, 0x08, 0x09, 0x4C, 0x45, 0x44,
               0x13, 0x0F, 0x4F, 0x4E, 0x07, 0x47, 0x46, 0x03, 0x43, 0x42,  0x53, 0x52},
};
// clang-format on
static_assert(std::size(kKeyCodes) == kLetters.size());

// The function codes, in the order of their columns from kSE.
constexpr std::string_view kFunctionCodes[] = { "SE", "KU", "KD", "SP", "ST", "CL" };

// The key that selects slot 1 to 8 behind a Toei system.
constexpr int kToeiSlotKeys[] = { 0x00, 0x04, 0x0C, 0x10, 0x01, 0x05, 0x0D, 0x11 };

// An ALISA3 controller selects its machine with 0x12 plus the slot
// character's digit value ('0' is slot 8).
constexpr int kAlisaMachineKeyBase = 0x12;

constexpr int kStartByte = 0x80;
constexpr int kDamPrefix = 0x08;
constexpr int kDamSeparator = 0x3C;
constexpr int kPrologueGroupEnd = 0x33;

// How many key characters of a song number a frame of 16 entries holds for
// each row. DAM and Prologue21 lay a number out in six places; any more
// would be cut, so they are refused like every number that does not fit.
constexpr std::size_t kMaxNumberKeys[] = { 10, 11, 12, 11, 11, 6, 6, 11, 10, 10 };
static_assert(std::size(kMaxNumberKeys) == kLetters.size());
// X2000 puts its "SE" key before the last two digits.
constexpr std::size_t kMinX2000Keys = 2;

constexpr int kMaxKeys = 12;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The key of one character of a song number; kNone for a character the
// machine cannot type. Hyphens are handled by the caller.
int NumberKey(const KeyRow& row, char c)
{
    if (IsDigit(c))
        return row[kDigit0 + (c - '0')];
    if (c == 'A' || c == 'a')
        return row[kKeyA];
    if (c == 'B' || c == 'b')
        return row[kKeyB];
    return kNone;
}

// Appends entries to a frame; never past its end.
class FrameWriter {
public:
    explicit FrameWriter(Frame& frame)
        : m_frame(frame)
    {
    }
    void Append(int value) { m_frame[m_count++] = value; }
    void Set(std::size_t index, int value) { m_frame[index] = value; }
    std::size_t Count() const { return m_count; }
    void SetCount(std::size_t count) { m_count = count; }

private:
    Frame& m_frame;
    std::size_t m_count = 0;
};

// X2000 types "SE" before the last two digits and again at the end.
void FinishX2000(FrameWriter& out, const int* keys, std::size_t count, int selectKey)
{
    for (std::size_t i = 0; i + 2 < count; ++i)
        out.Append(keys[i]);
    out.Append(selectKey);
    out.Append(keys[count - 2]);
    out.Append(keys[count - 1]);
    out.Append(selectKey);
}

// GIGA always takes six digits, filled up with 0 keys at the end.
void FinishGiga(FrameWriter& out, const int* keys, std::size_t count, int zeroKey)
{
    for (std::size_t i = 0; i < count; ++i)
        out.Append(keys[i]);
    for (std::size_t i = count; i < 6; ++i)
        out.Append(zeroKey);
}

// Prologue21 takes the number right-aligned in six places as three bytes,
// each two digit keys packed (the later key in the high nibble), then the
// group end; the group goes out twice.
void FinishPrologue21(FrameWriter& out, const int* keys, std::size_t count)
{
    int places[6] = {};
    for (std::size_t i = 0; i < count; ++i)
        places[6 - count + i] = keys[i];
    int group[4];
    for (int pair = 0; pair < 3; ++pair)
        group[pair] = places[2 * pair + 1] * 16 + places[2 * pair];
    group[3] = kPrologueGroupEnd;
    for (int copy = 0; copy < 2; ++copy) {
        for (const int value : group)
            out.Append(value);
    }
}

// DAM takes a four-place and a two-place group joined by the separator,
// zero-filled at the left, in entries 5 to 11. A or B in the third place
// from the end takes the separator's place instead.
void FinishDam(FrameWriter& out, const int* keys, std::size_t count, const KeyRow& row)
{
    constexpr std::size_t kFirst = 5;
    constexpr std::size_t kLast = 11;
    std::size_t next = count; // keys[next - 1] is the next key to place
    auto take = [&]() { return next > 0 ? keys[--next] : row[kDigit0]; };
    std::size_t entry = kLast;
    out.Set(entry--, take());
    out.Set(entry--, take());
    if (!(next > 0 && keys[next - 1] > row[kDigit0 + 9]))
        out.Set(entry--, kDamSeparator);
    while (entry >= kFirst)
        out.Set(entry--, take());
    out.SetCount(kLast + 1);
    out.Append(row[kSE]);
}

// The row of the key-code table for a machine code's letter (either case),
// or -1.
int RowOf(std::string_view machineCode)
{
    if (machineCode.empty())
        return -1;
    const std::size_t found = kLetters.find(ShiftJis::AsciiUpper(machineCode[0]));
    return found == std::string_view::npos ? -1 : int(found);
}

// A song number: the machine's prefix (the slot of an integrated system),
// the number's keys, and the machine's way of finishing them. Returns 0 or
// an error code; alisaASelectKey is the "SE" key of row A, which a number
// for an ALISA3 (A) system replaces by the slot's machine key.
int AppendSongNumber(
    FrameWriter& out, int r, char slot, std::string_view number, int& alisaASelectKey)
{
    const KeyRow& row = kKeyCodes[r];
    switch (r) {
    case kDam:
        out.Append(kDamPrefix);
        break;
    case kAlisaA:
        if (slot < '0' || slot > '4')
            return FrameBuilder::kBadMaker;
        alisaASelectKey = kAlisaMachineKeyBase + (slot - '0');
        break;
    case kAlisaZ:
        if (slot < '1' || slot > '4')
            return FrameBuilder::kBadMaker;
        out.Append(kAlisaMachineKeyBase + (slot - '0'));
        break;
    case kToei:
        if (slot < '1' || slot > '8')
            return FrameBuilder::kBadMaker;
        out.Append(kToeiSlotKeys[slot - '1']);
        break;
    default:
        break;
    }

    int keys[kMaxKeys];
    std::size_t count = 0;
    for (const char c : number) {
        if (c == '-')
            continue;
        const int key = NumberKey(row, c);
        if (key == kNone || count == kMaxNumberKeys[r])
            return FrameBuilder::kBadNumber;
        keys[count++] = key;
    }
    if (r == kX2000 && count < kMinX2000Keys)
        return FrameBuilder::kBadNumber;

    switch (r) {
    case kX2000:
        FinishX2000(out, keys, count, row[kSE]);
        break;
    case kGiga:
        FinishGiga(out, keys, count, row[kDigit0]);
        break;
    case kPrologue21:
        FinishPrologue21(out, keys, count);
        break;
    case kDam:
        FinishDam(out, keys, count, row);
        break;
    default:
        for (std::size_t i = 0; i < count; ++i)
            out.Append(keys[i]);
        out.Append(r == kAlisaA ? alisaASelectKey : row[kSE]);
        break;
    }
    return 0;
}

// A function code, whatever the slot: the controller takes it with its
// type's header. Returns 0 or an error code.
int AppendFunctionCode(FrameWriter& out, int r, std::string_view code, int alisaASelectKey)
{
    const KeyRow& row = kKeyCodes[r];
    for (std::size_t f = 0; f < std::size(kFunctionCodes); ++f) {
        if (ShiftJis::EqualIgnoringAsciiCase(code, kFunctionCodes[f])) {
            const int key = f == 0 && r == kAlisaA ? alisaASelectKey : row[kSE + int(f)];
            if (key == kNone)
                break;
            out.Append(key);
            return 0;
        }
    }
    return FrameBuilder::kBadFunction;
}

} // namespace

int FrameBuilder::MakeCode(Frame& frame, std::string_view machineCode, std::string_view text)
{
    const int r = RowOf(machineCode);
    if (r < 0)
        return kBadMaker;
    const KeyRow& row = kKeyCodes[r];
    FrameWriter out(frame);
    out.Append(kStartByte);
    out.Append(row[kHeader1]);
    out.Append(row[kHeader2]);
    out.Append(row[kHeader3]);

    const bool isNumber = !text.empty() && IsDigit(text[0]);
    const int error = isNumber ? AppendSongNumber(out, r,
                          machineCode.size() > 1 ? machineCode[1] : '\0', text, m_alisaASelectKey)
                               : AppendFunctionCode(out, r, text, m_alisaASelectKey);
    if (error != 0)
        return error;

    // Header 1 carries the number of entries after it in its low nibble.
    const int n = int(out.Count());
    frame[1] |= n - 2;
    return n;
}

std::vector<std::uint8_t> WireBytes(const Frame& frame, int count)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count && i < int(frame.size()); ++i)
        bytes.push_back(static_cast<std::uint8_t>(frame[std::size_t(i)] & 0xFF));
    return bytes;
}

const char* MakeCodeMessage(int code)
{
    switch (code) {
    case FrameBuilder::kBadMaker:
        return Text::kMsgBadMaker;
    case FrameBuilder::kBadNumber:
        return Text::kMsgBadNumber;
    case FrameBuilder::kBadFunction:
        return Text::kMsgBadFunction;
    default:
        return "";
    }
}
