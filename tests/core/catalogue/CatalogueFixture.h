#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "RecordingFeedback.h"
#include "catalogue/Catalogue.h"

// A data directory of its own for each test, removed afterwards; with a
// name (file-system bytes), a folder of that name inside it.
class CatalogueDir {
public:
    explicit CatalogueDir(std::string_view name = {});
    ~CatalogueDir();
    CatalogueDir(const CatalogueDir&) = delete;
    CatalogueDir& operator=(const CatalogueDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string FilePath(int maker) const;
    // Writes maker's file with exactly these bytes.
    void Write(int maker, std::string_view bytes) const;
    // Writes all seven files: contents[j] for maker j.
    void WriteAll(const std::array<std::string, 7>& contents) const;

private:
    std::string m_root;
    std::string m_path;
};

// The five texts and the seven numbers of a record, for comparisons.
struct SongTexts {
    std::array<std::string, 5> text;
    std::array<std::string, 7> number;
    bool operator==(const SongTexts&) const = default;
};
SongTexts TextsOf(const CSongData& song);
// The non-empty slots in catalogue order.
std::vector<SongTexts> RecordsOf(const Catalogue& catalogue);
void PrintTo(const SongTexts& song, std::ostream* out);

// The format with "%d" replaced by each value in turn.
std::string Formatted(std::string_view format, std::initializer_list<int> values);
