/*
 * Test helpers for the catalogue tests. CatalogueDir gives each instance its own temporary data
 * directory, writes the seven makers' files under their prefixes and removes the whole tree when
 * destroyed. TextsOf and RecordsOf copy records into SongTexts values that can be compared, and
 * PrintTo shows them in test failures with unprintable bytes escaped. Formatted fills "%d"
 * placeholders.
 */
#include "CatalogueFixture.h"

#include <atomic>
#include <fstream>
#include <ostream>

#include <unistd.h>

namespace {

// Printable ASCII is kept as it is; any other byte becomes \x and two uppercase hex digits, so a
// newline (0x0A) prints as "\x0A".
std::string Printable(std::string_view bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0x0F];
        }
    }
    return out;
}

} // namespace

CatalogueDir::CatalogueDir(std::string_view name)
{
    // The process id and this counter together keep directories apart, both between processes and
    // between instances in one process.
    static std::atomic<int> counter { 0 };
    const auto base = std::filesystem::temp_directory_path();
    m_root = (base
        / ("kavix-catalogue-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                 .string();
    m_path = name.empty() ? m_root : m_root + "/" + std::string(name);
    // Clears anything left under the same name by an earlier run before creating the directory.
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_path);
}

CatalogueDir::~CatalogueDir()
{
    std::error_code ignored;
    // Owner rights are restored first so that remove_all can enter the directory. Errors are
    // ignored, so the destructor never throws.
    std::filesystem::permissions(
        m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_root, ignored);
}

std::string CatalogueDir::FilePath(int maker) const
{
    // maker must be 0 to 6, since there is no range check. Index 3 gives jatl1.dat.
    static const char* const kPrefix[] = { "x", "u", "g", "j", "bt", "p", "d" };
    return m_path + "/" + kPrefix[maker] + "atl1.dat";
}

void CatalogueDir::Write(int maker, std::string_view bytes) const
{
    std::ofstream file(FilePath(maker), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void CatalogueDir::WriteAll(const std::array<std::string, 7>& contents) const
{
    for (int maker = 0; maker < 7; ++maker)
        Write(maker, contents[static_cast<std::size_t>(maker)]);
}

SongTexts TextsOf(const CSongData& song)
{
    SongTexts texts;
    for (int field = 0; field < 5; ++field)
        texts.text[static_cast<std::size_t>(field)] = std::string(song.Text(field));
    for (int maker = 0; maker < 7; ++maker)
        texts.number[static_cast<std::size_t>(maker)] = std::string(song.Number(maker));
    return texts;
}

std::vector<SongTexts> RecordsOf(const Catalogue& catalogue)
{
    std::vector<SongTexts> records;
    // Empty slots give null and are skipped.
    for (int index = 0; index < catalogue.SlotCount(); ++index) {
        if (const CSongData* song = catalogue.At(index))
            records.push_back(TextsOf(*song));
    }
    return records;
}

void PrintTo(const SongTexts& song, std::ostream* out)
{
    *out << "{";
    for (const auto& text : song.text)
        *out << '"' << Printable(text) << "\" ";
    *out << "|";
    for (const auto& number : song.number)
        *out << " \"" << Printable(number) << '"';
    *out << "}";
}

std::string Formatted(std::string_view format, std::initializer_list<int> values)
{
    std::string out(format);
    for (const int value : values) {
        // Each value takes the leftmost remaining "%d", so "%d of %d" with {3, 7} gives "3 of 7".
        // There must be one "%d" per value.
        const auto at = out.find("%d");
        out.replace(at, 2, std::to_string(value));
    }
    return out;
}
