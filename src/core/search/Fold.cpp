#include "search/Fold.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <array>
#include <cstring>
#include <mutex>

#include "text/ShiftJis.h"

namespace SearchFold {
namespace {

constexpr char32_t kVoicedMark = 0x3099;
constexpr char32_t kSemiVoicedMark = 0x309A;
// Hiragana and katakana: the kana a mark can join.
constexpr char32_t kKanaFirst = 0x3040;
constexpr char32_t kKanaLast = 0x30FF;

// Where code page 932 and the JIS mapping give one character different code
// points, a query typed in the JIS form means the code page's.
struct Alias {
    char32_t jis;
    char32_t cp932;
};
constexpr Alias kCp932Aliases[] = {
    { 0x301C, 0xFF5E }, // wave dash, full-width tilde
    { 0x2016, 0x2225 }, // double vertical line, parallel to
    { 0x2212, 0xFF0D }, // minus sign, full-width hyphen-minus
    { 0x2014, 0x2015 }, // em dash, horizontal bar
};

char32_t Cp932Form(char32_t c)
{
    for (const Alias& alias : kCp932Aliases) {
        if (alias.jis == c)
            return alias.cp932;
    }
    return c;
}

void AppendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// A code point that no CP932 text decodes to and that must not match
// anything: not a character, or not assigned.
bool IsNoCharacter(char32_t c)
{
    return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFD
        || u_charType(static_cast<UChar32>(c)) == U_UNASSIGNED;
}

// ICU's rules for one code point. The transliterator is shared by the
// threads that build an index and those that fold a query, so it is used
// under a lock; a query is short, and the table is made once.
class IcuFolder {
public:
    IcuFolder()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_pNfkcCasefold = icu::Normalizer2::getNFKCCasefoldInstance(status);
        m_pToHiragana.reset(
            icu::Transliterator::createInstance("Katakana-Hiragana", UTRANS_FORWARD, status));
        m_bReady = U_SUCCESS(status) && m_pNfkcCasefold && m_pToHiragana;
        if (!m_bReady)
            return;
        // Which kana a following mark joins, as NFC composes them.
        const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
        for (char32_t kana = kKanaFirst; kana <= kKanaLast && U_SUCCESS(status); ++kana) {
            for (std::size_t mark = 0; mark < 2; ++mark) {
                icu::UnicodeString pair;
                pair.append(static_cast<UChar32>(kana));
                pair.append(static_cast<UChar32>(mark == 0 ? kVoicedMark : kSemiVoicedMark));
                const icu::UnicodeString composed = nfc->normalize(pair, status);
                if (U_SUCCESS(status) && composed.countChar32() == 1)
                    m_composed[kana - kKanaFirst][mark]
                        = static_cast<char32_t>(composed.char32At(0));
            }
        }
    }

    // The fold of c, a valid assigned code point that is no control
    // character.
    std::string Fold(char32_t c) const
    {
        std::string out;
        if (!m_bReady) {
            AppendUtf8(c, out);
            return out;
        }
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString text(static_cast<UChar32>(c));
        icu::UnicodeString folded = m_pNfkcCasefold->normalize(text, status);
        if (U_FAILURE(status))
            folded = text;
        if (HasKatakana(folded)) {
            const std::lock_guard lock(m_mutex);
            m_pToHiragana->transliterate(folded);
        }
        for (int32_t i = 0; i < folded.length(); i = folded.moveIndex32(i, 1)) {
            const auto folded32 = static_cast<char32_t>(folded.char32At(i));
            if (IsControl(folded32))
                out += kUnknown;
            else
                AppendUtf8(folded32, out);
        }
        return out;
    }

    // The kana that kana followed by a voiced (semiVoiced false) or
    // semi-voiced mark composes to, or 0.
    char32_t Composed(char32_t kana, bool semiVoiced) const
    {
        if (kana < kKanaFirst || kana > kKanaLast)
            return 0;
        return m_composed[kana - kKanaFirst][semiVoiced ? 1 : 0];
    }

private:
    static bool HasKatakana(const icu::UnicodeString& text)
    {
        for (int32_t i = 0; i < text.length(); ++i) {
            const char16_t unit = text[i];
            if ((unit >= 0x30A0 && unit <= 0x30FF) || (unit >= 0x31F0 && unit <= 0x31FF)
                || (unit >= 0xFF65 && unit <= 0xFF9F))
                return true;
        }
        return false;
    }

    const icu::Normalizer2* m_pNfkcCasefold = nullptr;
    std::unique_ptr<icu::Transliterator> m_pToHiragana;
    mutable std::mutex m_mutex;
    std::array<std::array<char32_t, 2>, kKanaLast - kKanaFirst + 1> m_composed {};
    bool m_bReady = false;
};

const IcuFolder& Folder()
{
    static const IcuFolder folder;
    return folder;
}

// The mark that the three bytes at p spell in UTF-8: 1 voiced, 2
// semi-voiced, 0 neither.
int MarkAt(const char* p)
{
    if (static_cast<unsigned char>(p[0]) != 0xE3 || static_cast<unsigned char>(p[1]) != 0x82)
        return 0;
    const auto last = static_cast<unsigned char>(p[2]);
    return last == 0x99 ? 1 : last == 0x9A ? 2 : 0;
}

// A kana in three UTF-8 bytes at p, or 0.
char32_t KanaAt(const char* p)
{
    const auto b0 = static_cast<unsigned char>(p[0]);
    const auto b1 = static_cast<unsigned char>(p[1]);
    const auto b2 = static_cast<unsigned char>(p[2]);
    if (b0 != 0xE3 || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80)
        return 0;
    const char32_t c = 0x3000 | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
    return c >= kKanaFirst && c <= kKanaLast ? c : 0;
}

// When [begin, end) ends in a kana and a mark that compose, writes the
// composed kana over them and returns the new end.
char* ComposeMark(char* begin, char* end)
{
    if (end - begin < 6)
        return end;
    const int mark = MarkAt(end - 3);
    const char32_t kana = mark != 0 ? KanaAt(end - 6) : 0;
    const char32_t composed = kana != 0 ? Folder().Composed(kana, mark == 2) : 0;
    if (composed == 0)
        return end;
    std::string bytes;
    AppendUtf8(composed, bytes);
    std::memcpy(end - 6, bytes.data(), bytes.size());
    return end - 6 + bytes.size();
}

constexpr std::uint32_t kLengthBits = 8;
constexpr std::uint32_t kMarkFlag = 1u << kLengthBits;
constexpr std::uint32_t kOffsetShift = kLengthBits + 1;
constexpr std::size_t kCodes = 0x10000;

} // namespace

const Table& Table::Instance()
{
    static const Table table;
    return table;
}

Table::Table()
    : m_entries(new std::uint32_t[kCodes])
{
    const IcuFolder& folder = Folder();
    m_pool += kUnknown;
    const std::uint32_t unknown = 1;
    for (std::size_t code = 0; code < kCodes; ++code)
        m_entries[code] = unknown;

    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-932", &status);
    if (U_SUCCESS(status))
        ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) {
        ucnv_close(converter);
        return;
    }

    const auto add = [&](std::uint32_t code, const char* bytes, int length) {
        UErrorCode error = U_ZERO_ERROR;
        ucnv_reset(converter);
        std::array<UChar, 4> units {};
        const int32_t count
            = ucnv_toUChars(converter, units.data(), int32_t(units.size()), bytes, length, &error);
        if (U_FAILURE(error) || count <= 0)
            return;
        icu::UnicodeString decoded(units.data(), count);
        if (decoded.countChar32() != 1)
            return;
        const auto c = static_cast<char32_t>(decoded.char32At(0));
        std::string folded;
        if (IsControl(c))
            folded = kUnknown;
        else
            folded = folder.Fold(c);
        if (folded.empty() || folded.size() >= (1u << kLengthBits))
            return;
        const std::uint32_t mark = folded.size() == 3 && MarkAt(folded.data()) ? kMarkFlag : 0;
        m_entries[code] = static_cast<std::uint32_t>(m_pool.size()) << kOffsetShift | mark
            | static_cast<std::uint32_t>(folded.size());
        m_pool += folded;
        const std::size_t perByte = (folded.size() + length - 1) / length;
        if (perByte > m_nMaxExpansion)
            m_nMaxExpansion = perByte;
    };

    for (std::uint32_t byte = 0; byte < 0x100; ++byte) {
        if (ShiftJis::IsLeadByte(static_cast<unsigned char>(byte)))
            continue;
        const char bytes[] = { static_cast<char>(byte) };
        add(byte, bytes, 1);
    }
    for (std::uint32_t lead = 0x81; lead <= 0xFC; ++lead) {
        if (!ShiftJis::IsLeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (std::uint32_t second = 0x40; second <= 0xFC; ++second) {
            const char bytes[] = { static_cast<char>(lead), static_cast<char>(second) };
            add(lead << 8 | second, bytes, 2);
        }
    }
    ucnv_close(converter);
    for (std::uint32_t byte = 0; byte < 0x100; ++byte) {
        const std::uint32_t entry = m_entries[byte];
        m_keepsItself[byte] = !ShiftJis::IsLeadByte(static_cast<unsigned char>(byte))
            && (entry & ((1u << kLengthBits) - 1)) == 1 && (entry & kMarkFlag) == 0
            && static_cast<unsigned char>(m_pool[entry >> kOffsetShift]) == byte;
    }
    // Room for the last fold's fixed-size move.
    m_pool.append(kSlack, '\0');
}

Table::~Table() = default;

char* Table::Fold(std::string_view sjis, char* out) const
{
    char* const begin = out;
    const auto* text = reinterpret_cast<const unsigned char*>(sjis.data());
    const std::size_t size = sjis.size();
    for (std::size_t i = 0; i < size;) {
        if (m_keepsItself[text[i]]) {
            *out++ = static_cast<char>(text[i++]);
            continue;
        }
        std::uint32_t code = text[i];
        if (ShiftJis::IsLeadByte(text[i]) && i + 1 < size) {
            code = code << 8 | text[i + 1];
            i += 2;
        } else {
            ++i;
        }
        const std::uint32_t entry = m_entries[code];
        const std::uint32_t length = entry & ((1u << kLengthBits) - 1);
        const char* fold = m_pool.data() + (entry >> kOffsetShift);
        std::memcpy(out, fold, kSlack);
        if (length > kSlack)
            std::memcpy(out + kSlack, fold + kSlack, length - kSlack);
        out += length;
        if (entry & kMarkFlag)
            out = ComposeMark(begin, out);
    }
    return out;
}

std::string FoldSjis(std::string_view sjis)
{
    const Table& table = Table::Instance();
    std::string out(sjis.size() * table.MaxExpansion() + Table::kSlack, '\0');
    out.resize(static_cast<std::size_t>(table.Fold(sjis, out.data()) - out.data()));
    return out;
}

std::string FoldCodePoints(std::u32string_view text)
{
    const IcuFolder& folder = Folder();
    std::string out;
    for (const char32_t original : text) {
        const char32_t c = Cp932Form(original);
        if (IsNoCharacter(c) || IsControl(c)) {
            out += kNeverMatches;
            continue;
        }
        const std::string folded = folder.Fold(c);
        out += folded;
        // As in the table: only a character that folds to a mark alone joins.
        if (folded.size() == 3 && MarkAt(folded.data())) {
            char* end = ComposeMark(out.data(), out.data() + out.size());
            out.resize(static_cast<std::size_t>(end - out.data()));
        }
    }
    return out;
}

} // namespace SearchFold
