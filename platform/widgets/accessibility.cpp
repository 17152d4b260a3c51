/*
 * Gives Qt's accessibility layer its own interfaces for two kinds of widget: clickable frames,
 * presented as one button, and decorative widgets, presented as invisible and childless. Qt calls
 * factory() when it needs an interface for an object, and a null result leaves the choice to Qt.
 * The decorative mark is a dynamic property on the widget, read both by the factory and by the
 * search for label texts.
 */
#include "platform/widgets/accessibility.h"

#include "platform/widgets/clickable_frame.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace platform {
namespace {

constexpr const char* kDecorative = "decorative";

// One leaf button: the frame's labels make its name and description, so they are not listed
// again as children.
class ClickableFrameAccessible : public QAccessibleWidget {
public:
    explicit ClickableFrameAccessible(ClickableFrame* frame)
        : QAccessibleWidget(frame, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        // What Qt finds by itself, such as an accessible name set on the widget, wins over the
        // labels.
        const QString own = QAccessibleWidget::text(kind);
        if (!own.isEmpty() || (kind != QAccessible::Name && kind != QAccessible::Description))
            return own;
        const QStringList texts = labelTexts();
        // Labels "Export", "CSV" and "All rows" give the name "Export" and the description "CSV
        // All rows". Without labels both are empty.
        if (kind == QAccessible::Name)
            return texts.value(0);
        return texts.mid(1).join(QLatin1Char(' '));
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const auto* frame = static_cast<const ClickableFrame*>(widget());
        state.checkable = frame->isCheckable();
        state.checked = frame->isCheckable() && frame->isChecked();
        return state;
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // Assistive technology can request a press on a disabled frame, so the enabled state is
        // tested here.
        if (name == pressAction() && widget()->isEnabled())
            static_cast<ClickableFrame*>(widget())->click();
    }

private:
    QStringList labelTexts() const {
        QStringList texts;
        for (const QLabel* label : widget()->findChildren<QLabel*>()) {
            // isHidden() reads the label's own flag, so hiding an ancestor does not by itself
            // empty the button's name.
            if (!label->text().isEmpty() && !isDecorative(label) && !label->isHidden())
                texts.append(label->text());
        }
        return texts;
    }
};

// Decoration says nothing and is not shown to assistive technology; its own children neither.
class DecorativeAccessible : public QAccessibleWidget {
public:
    explicit DecorativeAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // Tested before the frame type, so a ClickableFrame marked as decoration is hidden rather than
    // offered as a button.
    if (isDecorative(widget))
        return new DecorativeAccessible(widget);
    if (auto* frame = qobject_cast<ClickableFrame*>(widget))
        return new ClickableFrameAccessible(frame);
    return nullptr;
}

} // namespace

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void setDecorative(QWidget* widget, bool decorative) {
    // The mark has no effect without the factory, and no ClickableFrame may have installed it yet.
    // Qt keeps the interface it made for a widget, so set the mark before the widget is first
    // queried.
    installAccessibility();
    widget->setProperty(kDecorative, decorative);
}

bool isDecorative(const QWidget* widget) {
    // A widget that was never marked has no such property, which reads as false.
    return widget->property(kDecorative).toBool();
}

} // namespace platform
