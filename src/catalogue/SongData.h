#pragma once

#include <array>
#include <string_view>

// One song record: sort key, work title, category, song title, singer and
// the song numbers of makers 0 to 6, all Shift-JIS. The texts live in the
// catalogue's file buffers; a record only points into them.
class CSongData {
public:
    // Element i is field i + 1: work title, category, song title, singer,
    // then the numbers of makers 0 to 6 (empty when the maker lacks it).
    using Fields = std::array<std::string_view, 11>;
    void GetFields(Fields& out) const;

    std::string_view Number(int maker) const;

    // TODO(catalogue): storage
};
