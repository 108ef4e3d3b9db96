#pragma once

#include <fstream>
#include <string>

#include "catalogue/CatalogueFile.h"

// Writes the seven makers' files into dir: each file the same linesPerFile
// songs (about 45 bytes a line), in an order of its own, so that the load
// ranks, sorts and merges them all. For loads that must take a while.
inline void WriteSharedSongsCatalogue(const std::string& dir, int linesPerFile)
{
    for (int maker = 0; maker < 7; ++maker) {
        std::ofstream file(CatalogueFilePath(dir, maker), std::ios::binary);
        for (int line = 0; line < linesPerFile; ++line) {
            const long long song = (line * 7919LL + maker * 131LL) % linesPerFile;
            file << 'k' << song << "\tWork" << song % 97 << "\tOP\tSong" << song << "\tSinger"
                 << song % 389 << '\t' << maker << '-' << line << "\r\n";
        }
    }
}
