/*
 * Answers whether text can be drawn and draws small icons, keeping the results of both. Glyph
 * answers stay for the whole run, while pictures live in Qt's shared pixmap cache, which may drop
 * them; they are then drawn again.
 */
#include "platform/widgets/glyphs.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

namespace platform {

namespace {

// The system's emoji fonts (Noto Color Emoji on Linux, Segoe UI Emoji on Windows, Apple Color
// Emoji on macOS), looked up once.
const QList<QFont>& emojiFonts() {
    static const QList<QFont> fonts = [] {
        QList<QFont> found;
        for (const QString& family : QFontDatabase::families())
            if (family.contains(QLatin1String("Emoji"), Qt::CaseInsensitive))
                found.append(QFont(family));
        return found;
    }();
    return fonts;
}

} // namespace

// The table has no lock, so calls belong on one thread. Its key holds only the family and the
// text: size and weight do not separate answers.
bool hasGlyphs(const QString& text, const QFont& font) {
    static QHash<QString, bool> known;
    const QString key = font.family() + QLatin1Char('\n') + text;
    if (const auto it = known.constFind(key); it != known.cend())
        return *it;
    const QFontMetrics metrics(font);
    // Text that is empty or made only of skipped characters counts as drawable.
    bool all = true;
    // UCS-4 joins surrogate pairs, so an emoji beyond U+FFFF is looked up as one character.
    for (const char32_t c : text.toUcs4()) {
        // Joiners and variation selectors draw nothing of their own.
        if (c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF))
            continue;
        bool found = metrics.inFontUcs4(c);
        for (const QFont& emoji : emojiFonts())
            found = found || QFontMetrics(emoji).inFontUcs4(c);
        all = all && found;
    }
    known.insert(key, all);
    return all;
}

int drawIcon(QPainter* painter, const QRect& rect, const QString& icon) {
    const QFontMetrics metrics = painter->fontMetrics();
    const QSize size(metrics.horizontalAdvance(icon), metrics.height());
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Everything that changes the pixels must be in the key, or a picture in an old colour or
    // scale would be reused.
    const QString key = QStringLiteral("tessaro-icon\n%1\n%2\n%3\n%4")
                            .arg(icon, painter->font().key(), painter->pen().color().name(QColor::HexArgb))
                            .arg(ratio);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        // The picture holds device pixels but is drawn in logical ones: 20 by 16 at ratio 2 makes
        // 40 by 32 pixels.
        picture = QPixmap(size * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter onPicture(&picture);
        onPicture.setFont(painter->font());
        onPicture.setPen(painter->pen());
        onPicture.drawText(QRect(QPoint(0, 0), size), Qt::AlignVCenter | Qt::AlignLeft, icon);
        // Painting must end before the cache takes the pixmap.
        onPicture.end();
        QPixmapCache::insert(key, picture);
    }
    painter->drawPixmap(rect.left(), rect.center().y() - size.height() / 2, picture);
    return size.width();
}

} // namespace platform
