#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/LargeArray.h"

// A catalogue file as the program reads it: text mode, where CR LF reads as
// LF, a lone CR is an ordinary byte and a byte 0x1A ends the file, and line
// by line in pieces of at most 1022 bytes.
class CatalogueFileReader {
public:
    static constexpr std::size_t kMaxPiece = 1022;

    // Reads data[0, size), which it changes in place as pieces are read (a
    // CR LF pair becomes LF); the buffer must outlive the reader and every
    // record read from it.
    CatalogueFileReader(char* data, std::size_t size);

    // The next piece: a line with its LF, or the first 1022 bytes of a longer
    // line, whose rest comes as further pieces. Its text ends at its first NUL
    // byte, as a C string's would; the reader of the piece applies that. The
    // caller may rewrite the piece's bytes. False at the end of the file.
    bool NextPiece(std::span<char>& piece);

private:
    char* m_pData;
    std::size_t m_nSize; // up to the first 0x1A
    std::size_t m_nPos = 0;
};

// Maker 0 to 6's catalogue file: the maker's prefix (x, u, g, j, bt, p, d)
// and "atl1.dat".
std::string CatalogueFileName(int maker);
// That file in a data directory.
std::string CatalogueFilePath(std::string_view dataDir, int maker);

// Reads the whole file at path (Shift-JIS, as the program keeps paths; see
// FilePath) into data. False when it cannot be opened for reading or is
// not a regular file. A read error ends the text where it happened.
bool ReadWholeFile(std::string_view path, LargeBuffer& data, std::size_t& size);
