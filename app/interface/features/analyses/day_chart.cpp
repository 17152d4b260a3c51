/*
 * Turns a machine's days into seven bars, Monday to Sunday, and paints them in a dialog of their
 * own. setDays does the sorting out: it reads the dates, finds the Monday of the first readable
 * one and builds a bar for each day of that week. The view stores no numbers and goes back to the
 * model's bars at each paint. The dialog fills the model before it makes the view, an order that
 * matters because the view composes its accessible name once, in its constructor.
 */
#include "app/interface/features/analyses/day_chart.h"

#include "app/domain/utils/quantity_formatter.h"
#include "app/interface/theme/app_theme.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/widgets/plain_text.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {

// The bars, painted from the model: a quantity above each bar, the day under it.
class BarsView : public QWidget {
public:
    BarsView(DayBarsModel* model, QWidget* parent) : QWidget(parent), m_model(model) {
        setObjectName(QStringLiteral("dayBars"));
        setMinimumSize(420, 200);
        // The bars are only painted, so their text is also given as the accessible name. A day
        // without a quantity text is spoken by its label alone.
        QStringList spoken;
        for (const DayBarsModel::Bar& bar : model->bars())
            spoken.append(bar.quantityText.isEmpty() ? bar.label
                                                     : bar.label + QStringLiteral(": ") + bar.quantityText);
        setAccessibleName(spoken.join(QStringLiteral(", ")));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QList<DayBarsModel::Bar>& bars = m_model->bars();
        if (bars.isEmpty())
            return;
        // Stays 0 when no day has a quantity, and the height below is then set to 0 rather than
        // divided by it.
        double largest = 0.0;
        for (const auto& bar : bars)
            largest = std::max(largest, bar.quantity);
        const QFontMetrics metrics(font());
        const int line = metrics.height();
        // Leaves a line of text free above the tallest bar for its quantity and one below the base
        // for the day.
        const QRect area = rect().adjusted(8, line + 6, -8, -(line + 8));
        // Whole pixels, so a few may stay unused at the right. At the minimum width of 420 the
        // area is 404 wide and seven bars get 57 each; a fifth of that, 11, is left on both sides
        // of the column, which is 35 wide.
        const int slot = area.width() / int(bars.size());
        const QColor text = palette().color(QPalette::Text);
        for (int i = 0; i < bars.size(); ++i) {
            const auto& bar = bars[i];
            const int x = area.left() + i * slot;
            // Scaled to the largest day: with a largest of 40, a quantity of 10 fills a quarter of
            // the area's height.
            const int height = largest > 0 ? int(double(area.height()) * bar.quantity / largest) : 0;
            const QRect column(x + slot / 5, area.bottom() - height, slot - 2 * (slot / 5), height);
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::current().scheme.primary);
            if (height > 0)
                painter.drawRoundedRect(column, 3, 3);
            painter.setPen(text);
            // Placed from the top of the column, so the text rides on its bar and sits just above
            // the base when the bar has no height.
            painter.drawText(QRect(x, column.top() - line - 2, slot, line), Qt::AlignCenter,
                             bar.quantityText);
            painter.drawText(QRect(x, area.bottom() + 4, slot, line), Qt::AlignCenter, bar.label);
        }
    }

private:
    DayBarsModel* m_model;
};

} // namespace

void DayBarsModel::setDays(const QList<MachineDay>& days) {
    beginResetModel();
    m_bars.clear();
    // Points into the caller's list, which is enough because the pairs are gone before this call
    // returns.
    QList<std::pair<QDate, const MachineDay*>> dated;
    for (const MachineDay& day : days) {
        // Only the first ten characters are read, so a time after the date does no harm.
        const QDate date = QDate::fromString(day.date.left(10), Qt::ISODate);
        if (date.isValid())
            dated.append({date, &day});
    }
    // Without one readable date there are no bars at all, rather than seven empty ones, and the
    // view paints nothing.
    if (!dated.isEmpty()) {
        const auto& l = AppLocalizations::of();
        const QString names[] = {l.dayMon(), l.dayTue(), l.dayWed(), l.dayThu(),
                                 l.dayFri(), l.daySat(), l.daySun()};
        // The first readable day decides the week. Qt counts Monday as 1, so a Thursday (4) goes
        // back three days. Days outside that week match none of the seven dates and are not shown.
        const QDate monday = dated.first().first.addDays(1 - dated.first().first.dayOfWeek());
        for (int d = 0; d < 7; ++d) {
            const QDate date = monday.addDays(d);
            Bar bar{names[d] + QLatin1Char(' ') + QString::number(date.day()), 0.0, QString()};
            // Runs on after a match, which is how the last entry of a date wins.
            for (const auto& [when, day] : dated)
                if (when == date) {
                    bar.quantity = day->quantity;
                    bar.quantityText = formatQuantityString(day->unit, day->quantity);
                }
            m_bars.append(bar);
        }
    }
    endResetModel();
}

int DayBarsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_bars.size());
}

QVariant DayBarsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_bars.size())
        return {};
    const Bar& bar = m_bars[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return bar.label;
    case QuantityRole:
        return bar.quantity;
    case QuantityTextRole:
        return bar.quantityText;
    case Qt::AccessibleTextRole:
        return bar.quantityText.isEmpty() ? bar.label : bar.label + QStringLiteral(": ") + bar.quantityText;
    default:
        return {};
    }
}

DayChart::DayChart(const QString& title, const QList<MachineDay>& days, QWidget* parent)
    : QDialog(parent), m_model(new DayBarsModel(this)) {
    setObjectName(QStringLiteral("dayChart"));
    setWindowTitle(title);
    // The dialog frees itself when closed, and the model and view go with it as its children, so
    // whoever opens it need not keep a pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    m_model->setDays(days);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new platform::PlainLabel(title, this);
    heading->setObjectName(QStringLiteral("dayChartTitle"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addWidget(new BarsView(m_model, this), 1);
}

} // namespace tessaro
