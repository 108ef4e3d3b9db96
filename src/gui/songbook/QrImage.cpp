/*
 * Encodes the UTF-8 bytes of the text as an 8-bit QR code at error correction level M, letting the
 * encoder pick the smallest version that fits, then paints it into a one-bit image. The image is
 * first filled white, then each dark module is drawn as a moduleSize by moduleSize black square,
 * offset by the quiet zone.
 */
#include "songbook/QrImage.h"

#include <qrencode.h>

#include <memory>

namespace {

// Four modules of white around the code, as readers expect.
constexpr int kQuietZone = 4;

} // namespace

QImage QrImage(const QString& text, int moduleSize)
{
    const QByteArray utf8 = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    // The encoder gives null when it fails, for instance on a text too long for any version; the
    // caller then gets a null QImage.
    if (!code)
        return {};
    // Example: a 25-module code with 4 modules on each side is 33 modules, 198 pixels square at
    // moduleSize 6.
    const int modules = code->width + 2 * kQuietZone;
    QImage image(modules * moduleSize, modules * moduleSize, QImage::Format_Mono);
    image.setColorCount(2);
    image.setColor(0, qRgb(0, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    image.fill(1);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Bit 0 of each byte: the module is dark.
            if ((code->data[y * code->width + x] & 1) == 0)
                continue;
            for (int dy = 0; dy < moduleSize; ++dy) {
                for (int dx = 0; dx < moduleSize; ++dx)
                    image.setPixel(
                        (x + kQuietZone) * moduleSize + dx, (y + kQuietZone) * moduleSize + dy, 0);
            }
        }
    }
    return image;
}
