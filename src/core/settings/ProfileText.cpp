/*
 * Keeps a profile file as views of lines, each with its own line end, so Bytes() returns untouched
 * lines as they were read. A lookup finds the header through a map from folded section name to
 * line, which IndexSections builds lazily, and then scans only that section. Insert keeps the map
 * in step; Remove drops the map so the next look rebuilds it. Written lines live in m_written,
 * which the views point into.
 */
#include "settings/ProfileText.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "text/ShiftJis.h"

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::string_view kLineEnd = "\r\n";

// Names match without regard to the case of single-byte letters; the second
// byte of a double-byte character is compared as it is.
bool SameName(std::string_view a, std::string_view b)
{
    return ShiftJis::EqualIgnoringAsciiCase(a, b);
}

// A name as SameName sees it: equal names fold to equal bytes.
std::string Folded(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    // A double-byte character is copied unchanged, because its second byte may fall in the ASCII
    // letter range and raising it would change the character.
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t length = ShiftJis::CharLength(name, pos);
        if (length == 2)
            out.append(name.substr(pos, 2));
        else
            out += ShiftJis::AsciiUpper(name[pos]);
        pos += length;
    }
    return out;
}

// The name of a section header line: the text between '[' and the last ']'
// of the line, blanks trimmed.
std::optional<std::string_view> SectionName(std::string_view text)
{
    text = ProfileBlanksTrimmed(text);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    // The last ']' ends the name, so "[a]b]" gives "a]b"; a line with '[' but no ']' is not a
    // header.
    const std::size_t close = ShiftJis::FindLastChar(text, ']');
    if (close == std::string_view::npos || close == 0)
        return std::nullopt;
    return ProfileBlanksTrimmed(text.substr(1, close - 1));
}

// A line that holds a key: not blank, not a header, not a comment.
bool IsEntry(std::string_view text)
{
    text = ProfileBlanksTrimmed(text);
    // Comment lines start with ';' after any leading blanks.
    return !text.empty() && text.front() != ';' && !SectionName(text);
}

std::optional<std::string_view> KeyName(std::string_view text)
{
    if (!IsEntry(text))
        return std::nullopt;
    const std::size_t equals = text.find('=');
    // A line without '=' is not a key, so FindKey passes over it.
    if (equals == std::string_view::npos)
        return std::nullopt;
    return ProfileBlanksTrimmed(text.substr(0, equals));
}

} // namespace

std::string_view ProfileBlanksTrimmed(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

ProfileText::ProfileText(std::string bytes)
    : m_pBytes(std::make_unique<const std::string>(std::move(bytes)))
{
    const std::string_view all = *m_pBytes;
    m_lines.reserve(static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) + 1);
    std::size_t start = 0;
    while (start < all.size()) {
        const void* found = std::memchr(all.data() + start, '\n', all.size() - start);
        if (found == nullptr) {
            m_lines.push_back({ all.substr(start), {} });
            break;
        }
        const auto newline = static_cast<std::size_t>(static_cast<const char*>(found) - all.data());
        std::size_t textEnd = newline;
        // A CR directly before the LF belongs to the line end: "a\r\nb" gives the lines ("a",
        // "\r\n") and ("b", "").
        if (textEnd > start && all[textEnd - 1] == '\r')
            --textEnd;
        m_lines.push_back(
            { all.substr(start, textEnd - start), all.substr(textEnd, newline + 1 - textEnd) });
        start = newline + 1;
    }
}

void ProfileText::Apply(const ProfileChange& change)
{
    if (change.key)
        Write(change.section, *change.key, change.value);
    else
        Remove(change.section);
}

std::optional<std::string_view> ProfileText::Find(
    std::string_view section, std::string_view key) const
{
    const std::size_t header = FindSection(section);
    if (header == kNone)
        return std::nullopt;
    const std::size_t line = FindKey(header, key);
    if (line == kNone)
        return std::nullopt;
    const std::string_view text = m_lines[line].text;
    // The '=' is there because FindKey returns only lines that KeyName accepted; "key = v " gives
    // "v".
    return ProfileBlanksTrimmed(text.substr(text.find('=') + 1));
}

std::string ProfileText::Bytes() const
{
    std::size_t size = 0;
    for (const Line& line : m_lines)
        size += line.text.size() + line.end.size();
    std::string bytes;
    bytes.reserve(size);
    for (const Line& line : m_lines)
        bytes.append(line.text).append(line.end);
    return bytes;
}

void ProfileText::IndexSections() const
{
    if (m_bIndexed)
        return;
    m_sections.clear();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (const auto name = SectionName(m_lines[i].text))
            m_sections.emplace(Folded(*name), i);
    }
    m_bIndexed = true;
}

std::size_t ProfileText::FindSection(std::string_view section) const
{
    IndexSections();
    const auto found = m_sections.find(Folded(section));
    return found == m_sections.end() ? kNone : found->second;
}

std::size_t ProfileText::NextSection(std::string_view section, std::size_t after) const
{
    for (std::size_t i = after + 1; i < m_lines.size(); ++i) {
        const auto name = SectionName(m_lines[i].text);
        if (name && SameName(*name, section))
            return i;
    }
    return kNone;
}

std::size_t ProfileText::SectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < m_lines.size() && !SectionName(m_lines[i].text))
        ++i;
    return i;
}

std::size_t ProfileText::FindKey(std::size_t header, std::string_view key) const
{
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto name = KeyName(m_lines[i].text);
        if (name && SameName(*name, key))
            return i;
    }
    return kNone;
}

std::string_view ProfileText::Own(std::string text)
{
    // A std::deque does not move its elements on emplace_back, so views taken earlier stay valid.
    return m_written.emplace_back(std::move(text));
}

void ProfileText::Write(std::string_view section, std::string_view key, std::string_view value)
{
    const std::size_t header = FindSection(section);
    if (header == kNone) {
        // A section that does not exist yet goes at the end of the file, with the key under it.
        Insert(m_lines.size(), "[" + std::string(section) + "]");
        Insert(m_lines.size(), std::string(key) + "=" + std::string(value));
        return;
    }
    const std::size_t line = FindKey(header, key);
    if (line != kNone) {
        const std::string_view text = m_lines[line].text;
        // The text up to and including '=' is kept, which preserves the key's own spelling and
        // blanks; the line end becomes CRLF whatever it was before.
        m_lines[line].text
            = Own(std::string(text.substr(0, text.find('=') + 1)) + std::string(value));
        m_lines[line].end = kLineEnd;
        return;
    }
    std::size_t after = header;
    const std::size_t end = SectionEnd(header);
    // The key goes after the last entry rather than at the section's end, so blank or comment
    // lines before the next header stay below it; in a section with no entries it goes right after
    // the header.
    for (std::size_t i = header + 1; i < end; ++i) {
        if (IsEntry(m_lines[i].text))
            after = i;
    }
    Insert(after + 1, std::string(key) + "=" + std::string(value));
}

void ProfileText::Insert(std::size_t at, std::string text)
{
    // A last line without a line end gets CRLF; otherwise Bytes() would join it to the new line.
    if (at > 0 && m_lines[at - 1].end.empty())
        m_lines[at - 1].end = kLineEnd;
    m_lines.insert(
        m_lines.begin() + static_cast<std::ptrdiff_t>(at), Line { Own(std::move(text)), kLineEnd });
    // The headers after the new line move down by one; a new header is
    // found at the next look.
    if (!m_bIndexed)
        return;
    for (auto& [name, header] : m_sections) {
        if (header >= at)
            ++header;
    }
    // A header inserted here is added to the map, unless its name already maps to an earlier
    // header.
    if (const auto name = SectionName(m_lines[at].text))
        m_sections.emplace(Folded(*name), at);
}

void ProfileText::Remove(std::string_view section)
{
    for (std::size_t header = FindSection(section); header != kNone;
         header = NextSection(section, header - 1)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
            m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
        // The erase moved lines, so the map is rebuilt at the next FindSection.
        m_bIndexed = false;
    }
}
