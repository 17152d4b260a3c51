/*
 * Encodes a text with libqrencode and paints the resulting modules into an image.
 */
#include "contact_qr.h"

#include <qrencode.h>

#include <QPainter>

#include <memory>

namespace morvel {

QImage qrCodeImage(const QString& text, int moduleSize) {
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest size that fits. The pointer's deleter frees the
    // code on every return path.
    const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), QRcode_free);
    if (!code)
        return {};
    constexpr int kQuietZone = 4;
    // The quiet zone counts on both sides: 21 modules become 21 + 8 = 29, or 116 pixels at a
    // module size of 4.
    const int modules = code->width + 2 * kQuietZone;
    QImage image(modules * moduleSize, modules * moduleSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1) // the low bit marks a dark module
                painter.fillRect((x + kQuietZone) * moduleSize, (y + kQuietZone) * moduleSize, moduleSize,
                                 moduleSize, Qt::black);
    return image;
}

} // namespace morvel
