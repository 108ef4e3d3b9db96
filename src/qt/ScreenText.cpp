/*
 * Converts between CP932 bytes and QString with Qt's codec. Each conversion first decodes the
 * whole text. Only when that fails does it walk the bytes, using ShiftJis::CharLength for
 * character boundaries and decoding each character alone. It replaces or escapes only the bad lead
 * byte before judging the next byte afresh. Paths go through FilePath and QFile's local file-name
 * encoding.
 */
#include "ScreenText.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "text/FilePath.h"
#include "text/ShiftJis.h"

namespace ScreenText {
namespace {

constexpr const char* kCodecName = "windows-932";

// One character of Shift-JIS, decoded on its own; nullopt when the bytes
// are not a CP932 character.
std::optional<QString> DecodeCharacter(std::string_view bytes)
{
    // Stateless: no partial character carries over from an earlier decode.
    QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

void AppendEscapedUtf8(std::string& out, const QString& text)
{
    // Escapes work on the UTF-8 bytes. Multi-byte UTF-8 sequences use only bytes from 0x80 up, so
    // they never match these ASCII cases.
    for (const char c : text.toStdString()) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
}

void AppendHexByte(std::string& out, unsigned char byte)
{
    static const char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    // High nibble, then low: 0x8F gives 8 and F, so \x8F.
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

} // namespace

QString FromSjis(std::string_view sjis)
{
    QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
    QString whole = decoder.decode(QByteArrayView(sjis.data(), qsizetype(sjis.size())));
    if (!decoder.hasError())
        return whole;

    // Some bytes are no character (rare): decode character by character so that
    // each bad byte becomes one visible replacement character.
    QString out;
    for (std::size_t pos = 0; pos < sjis.size();) {
        std::size_t length = ShiftJis::CharLength(sjis, pos);
        if (auto text = DecodeCharacter(sjis.substr(pos, length))) {
            out += *text;
        } else {
            out += QChar(QChar::ReplacementCharacter);
            // Only one byte is consumed, whatever CharLength said, so the byte after a bad lead
            // byte is judged on its own.
            length = 1;
        }
        pos += length;
    }
    return out;
}

std::optional<std::string> ToSjis(const QString& text)
{
    QStringEncoder encoder(kCodecName);
    QByteArray bytes = encoder.encode(text);
    // One unencodable character refuses the whole text rather than writing part of it.
    if (encoder.hasError())
        return std::nullopt;
    return bytes.toStdString();
}

std::string PathToSjis(const QString& path)
{
    const QByteArray local = QFile::encodeName(path);
    return FilePath::FromFileSystem(std::string_view(local.constData(), std::size_t(local.size())));
}

QString PathFromSjis(std::string_view sjisPath)
{
    const std::string local = FilePath::ToFileSystem(sjisPath);
    return QFile::decodeName(QByteArray(local.data(), qsizetype(local.size())));
}

std::string ToEscapedUtf8(std::string_view sjis)
{
    QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
    std::string out;
    // A guess at the UTF-8 size: 10 bytes reserve 15, since a two-byte Shift-JIS character usually
    // becomes three UTF-8 bytes.
    out.reserve(sjis.size() + sjis.size() / 2);
    QString whole = decoder.decode(QByteArrayView(sjis.data(), qsizetype(sjis.size())));
    if (!decoder.hasError()) {
        AppendEscapedUtf8(out, whole);
        return out;
    }
    for (std::size_t pos = 0; pos < sjis.size();) {
        std::size_t length = ShiftJis::CharLength(sjis, pos);
        if (auto text = DecodeCharacter(sjis.substr(pos, length))) {
            AppendEscapedUtf8(out, *text);
        } else {
            // A lead byte whose partner does not make a character: only the
            // lead byte is bad, the next byte is judged on its own.
            AppendHexByte(out, static_cast<unsigned char>(sjis[pos]));
            length = 1;
        }
        pos += length;
    }
    return out;
}

} // namespace ScreenText
