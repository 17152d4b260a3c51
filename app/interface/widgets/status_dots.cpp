/*
 * Marks a status with dots, both for code that paints with its own QPainter and as the StatusDots
 * widget, and supplies the matching text colours and printed form. Painting and measuring share
 * dotCount and dotsWidth, so the room reserved equals the room drawn. The widget paints through
 * paintStatusDots as well. Critical is tested before elevated throughout, and any other status
 * gives no dots and no width.
 */
#include "app/interface/widgets/status_dots.h"

#include "app/domain/models/anomaly_status.h"
#include "app/interface/theme/app_theme.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/widgets/painted_text.h"

#include <QPainter>

namespace tessaro {

namespace {

constexpr int kDot = 8;
constexpr int kGap = 3;

int dotCount(const QString& status) {
    return isCriticalStatus(status) ? 2 : isElevatedStatus(status) ? 1 : 0;
}

// Gaps lie only between dots: one dot takes 8 pixels, two take 2 * 8 + 3 = 19. Zero is handled
// apart, as the formula would give -3.
int dotsWidth(int count) {
    return count == 0 ? 0 : count * kDot + (count - 1) * kGap;
}

} // namespace

int statusDotsWidth(const QString& status) {
    return dotsWidth(dotCount(status));
}

int paintStatusDots(QPainter* painter, const QPoint& leftCentre, const QString& status) {
    const int count = dotCount(status);
    if (count == 0)
        return 0;
    // The caller goes on drawing with this painter, so its pen and brush are put back afterwards.
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(count == 2 ? AppTheme::colour(ColourRole::CriticalMark)
                                 : AppTheme::colour(ColourRole::ElevatedMark));
    for (int i = 0; i < count; ++i)
        painter->drawEllipse(
            QRect(leftCentre.x() + i * (kDot + kGap), leftCentre.y() - kDot / 2, kDot, kDot));
    painter->restore();
    const int width = dotsWidth(count);
    platform::PaintedTextLog::noteMark(painter, QRect(leftCentre.x(), leftCentre.y() - kDot / 2, width, kDot),
                                       QString(count, QChar(0x25CF)));
    return width;
}

QColor criticalTextColour(bool dark) {
    return AppTheme::colour(ColourRole::CriticalText, dark);
}

QColor elevatedTextColour(bool dark) {
    return AppTheme::colour(ColourRole::ElevatedText, dark);
}

QColor criticalTextColour() {
    return criticalTextColour(AppTheme::isDark());
}

QColor elevatedTextColour() {
    return elevatedTextColour(AppTheme::isDark());
}

StatusDots::StatusDots(const QString& status, QWidget* parent) : QWidget(parent), m_status(status) {
    setObjectName(QStringLiteral("statusDots"));
    const bool anomaly = isCriticalStatus(status) || isElevatedStatus(status);
    // Hidden explicitly, a widget without an anomaly stays hidden when its parent is shown, and a
    // layout gives it no room.
    setVisible(anomaly);
    setAccessibleName(anomaly ? AppLocalizations::of().statusWord(status) : QString());
    setFixedSize(sizeHint());
}

QSize StatusDots::sizeHint() const {
    const int count = isCriticalStatus(m_status) ? 2 : isElevatedStatus(m_status) ? 1 : 0;
    // The 8 and 3 must stay equal to kDot and kGap, or the fixed size no longer fits what
    // paintStatusDots draws. In the height of 12 the centre is 6, so the dots cover 2 to 10.
    return {count == 0 ? 0 : count * 8 + (count - 1) * 3, 12};
}

void StatusDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintStatusDots(&painter, QPoint(0, height() / 2), m_status);
}

platform::PrintCell printedWithStatus(const QString& text, const QString& status) {
    if (isCriticalStatus(status))
        return {QStringLiteral("●● ") + text, false, AppTheme::colour(ColourRole::CriticalMark)};
    if (isElevatedStatus(status))
        return {QStringLiteral("● ") + text, false, AppTheme::colour(ColourRole::ElevatedMark)};
    return {text};
}

} // namespace tessaro
