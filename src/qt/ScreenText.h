#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

// Conversion between the program's Shift-JIS texts (code page 932) and the
// screen's Unicode, with Qt's CP932 codec. Nothing is converted silently:
// bytes that are no CP932 character show as U+FFFD, and a text with a
// character that CP932 cannot hold is refused.
namespace ScreenText {

QString FromSjis(std::string_view sjis);

// nullopt when some character has no CP932 form.
std::optional<std::string> ToSjis(const QString& text);

// A path as Qt names a file, as the program's Shift-JIS path text
// (FilePath): never refused, a name that CP932 cannot hold keeps escapes.
std::string PathToSjis(const QString& path);
// A Shift-JIS path as Qt names the file.
QString PathFromSjis(std::string_view sjisPath);

// UTF-8 for a terminal: backslash, tab, CR and LF as \\ \t \r \n, and every
// byte that is not part of a valid CP932 character as \xHH.
std::string ToEscapedUtf8(std::string_view sjis);

} // namespace ScreenText
