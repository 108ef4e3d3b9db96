#pragma once

#include <QImage>
#include <QString>

// The QR code of a text (a room's address) as a black-and-white image with
// the quiet zone around it, each module moduleSize pixels wide: large
// enough to print and stick on a table. A null image when the text does not
// fit a QR code.
QImage QrImage(const QString& text, int moduleSize);
