/*
 * Registers the embedded icon font once and returns it at the size asked for.
 */
#include "icon_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace platform {

QFont iconFont(int pixelSize) {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // A failed registration lists no families, so an installed font of this name is tried.
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    QFont font(family);
    font.setPixelSize(pixelSize);
    // Keeps missing symbols from being borrowed from other fonts.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

} // namespace platform
