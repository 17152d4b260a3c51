#pragma once

#include <QImage>
#include <QString>

namespace morvel {

// The text as a QR code (error correction level M), black modules on white with a four-module
// quiet zone, each module `moduleSize` pixels. A null image when the text cannot be encoded.
QImage qrCodeImage(const QString& text, int moduleSize);

} // namespace morvel
