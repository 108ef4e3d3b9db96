#include "settings/ProfileText.h"

#include <iterator>
#include <utility>

#include "text/ShiftJis.h"

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr const char* kLineEnd = "\r\n";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Names match without regard to the case of single-byte letters; the second
// byte of a double-byte character is compared as it is.
bool SameName(std::string_view a, std::string_view b)
{
    return ShiftJis::EqualIgnoringAsciiCase(a, b);
}

// A name as SameName sees it: equal names fold to equal bytes.
void AppendFolded(std::string& out, std::string_view name)
{
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t length = ShiftJis::CharLength(name, pos);
        if (length == 2)
            out.append(name.substr(pos, 2));
        else
            out += ShiftJis::AsciiUpper(name[pos]);
        pos += length;
    }
}

std::string IndexKey(std::string_view section, std::string_view key)
{
    std::string folded;
    folded.reserve(section.size() + key.size() + 1);
    AppendFolded(folded, section);
    folded += '\0';
    AppendFolded(folded, key);
    return folded;
}

// The name of a section header line: the text between '[' and the last ']'
// of the line, blanks trimmed.
std::optional<std::string_view> SectionName(std::string_view text)
{
    text = Trim(text);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    const std::size_t close = ShiftJis::FindLastChar(text, ']');
    if (close == std::string_view::npos || close == 0)
        return std::nullopt;
    return Trim(text.substr(1, close - 1));
}

// A line that holds a key: not blank, not a header, not a comment.
bool IsEntry(std::string_view text)
{
    text = Trim(text);
    return !text.empty() && text.front() != ';' && !SectionName(text);
}

std::optional<std::string_view> KeyName(std::string_view text)
{
    if (!IsEntry(text))
        return std::nullopt;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return Trim(text.substr(0, equals));
}

} // namespace

ProfileText::ProfileText(std::string_view bytes)
{
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t newline = bytes.find('\n', start);
        if (newline == std::string_view::npos) {
            m_lines.push_back({ std::string(bytes.substr(start)), "" });
            break;
        }
        std::size_t textEnd = newline;
        if (textEnd > start && bytes[textEnd - 1] == '\r')
            --textEnd;
        m_lines.push_back({ std::string(bytes.substr(start, textEnd - start)),
            std::string(bytes.substr(textEnd, newline + 1 - textEnd)) });
        start = newline + 1;
    }
}

void ProfileText::Apply(const ProfileChange& change)
{
    m_bIndexed = false;
    if (change.key)
        Write(change.section, *change.key, change.value);
    else
        Remove(change.section);
}

std::optional<std::string_view> ProfileText::Find(
    std::string_view section, std::string_view key) const
{
    BuildIndex();
    const auto found = m_index.find(IndexKey(section, key));
    if (found == m_index.end())
        return std::nullopt;
    const std::string_view text = m_lines[found->second].text;
    return Trim(text.substr(text.find('=') + 1));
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

void ProfileText::BuildIndex() const
{
    if (m_bIndexed)
        return;
    m_index.clear();
    std::unordered_map<std::string, bool> seenSections;
    std::string section;
    bool first = false; // the lines belong to the first section of its name
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const std::string_view text = m_lines[i].text;
        if (const auto name = SectionName(text)) {
            section.clear();
            AppendFolded(section, *name);
            first = seenSections.emplace(section, true).second;
            continue;
        }
        if (!first)
            continue;
        if (const auto key = KeyName(text)) {
            std::string indexKey = section;
            indexKey += '\0';
            AppendFolded(indexKey, *key);
            m_index.emplace(std::move(indexKey), i);
        }
    }
    m_bIndexed = true;
}

std::size_t ProfileText::FindSection(std::string_view section, std::size_t from) const
{
    for (std::size_t i = from; i < m_lines.size(); ++i) {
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

void ProfileText::Write(std::string_view section, std::string_view key, std::string_view value)
{
    const std::size_t header = FindSection(section);
    if (header == kNone) {
        Insert(m_lines.size(), "[" + std::string(section) + "]");
        Insert(m_lines.size(), std::string(key) + "=" + std::string(value));
        return;
    }
    const std::size_t line = FindKey(header, key);
    if (line != kNone) {
        std::string& text = m_lines[line].text;
        text.resize(text.find('=') + 1);
        text.append(value);
        m_lines[line].end = kLineEnd;
        return;
    }
    std::size_t after = header;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (IsEntry(m_lines[i].text))
            after = i;
    }
    Insert(after + 1, std::string(key) + "=" + std::string(value));
}

void ProfileText::Insert(std::size_t at, std::string text)
{
    if (at > 0 && m_lines[at - 1].end.empty())
        m_lines[at - 1].end = kLineEnd;
    m_lines.insert(
        m_lines.begin() + static_cast<std::ptrdiff_t>(at), Line { std::move(text), kLineEnd });
}

void ProfileText::Remove(std::string_view section)
{
    for (std::size_t header = FindSection(section); header != kNone;
         header = FindSection(section, header)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
            m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
    }
}
