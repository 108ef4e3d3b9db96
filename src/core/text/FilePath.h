#pragma once

#include <string>
#include <string_view>

// Paths as the program keeps them, in Shift-JIS like every other text, and
// as the file system names them, in UTF-8 bytes.
//
// A file name may hold a character that code page 932 cannot write (an
// emoji, a Korean syllable), or one that would come back from CP932 as
// another character: "¥" would read back as the separator "\", "〜" as
// "～". Such a character is kept as "%XX" per byte of its UTF-8 form, as in
// a URL, and so are control characters and bytes that are no UTF-8. A "%"
// of the name itself is kept as "%25", so every file-system path has exactly
// one Shift-JIS form and that form leads back to it:
//
//   /srv/カラオケ/xatl1.dat   ->  /srv/カラオケ/xatl1.dat (in Shift-JIS)
//   /srv/🎤/xatl1.dat          ->  /srv/%F0%9F%8E%A4/xatl1.dat
//   /srv/100%/xatl1.dat        ->  /srv/100%25/xatl1.dat
//
// The escapes contain no separator, so the directory of a path is the
// same whichever form it is cut in, and a path joined in Shift-JIS from a
// directory and a file name leads to the same file.
namespace FilePath {

// The file-system path of a Shift-JIS path. "%" with two hexadecimal
// digits is that byte; any other "%" stands for itself, as a hand-written
// path means it. A byte that is no Shift-JIS character is passed on as it
// is.
std::string ToFileSystem(std::string_view sjisPath);

// The Shift-JIS form of a file-system path, as described above.
std::string FromFileSystem(std::string_view fileSystemPath);

// The full path of a Shift-JIS path: a relative one is taken from the
// current directory, without its "." parts. A path that begins with "/" is
// returned as it is, and so is any path when the current directory cannot
// be found.
std::string Absolute(std::string_view sjisPath);

} // namespace FilePath
