/*
 * Collects a window's accessibility problems from what it paints, what its widgets measure, what
 * its accessibility tree says and where Tab goes. The window is first rendered while delegates log
 * their text, then visible labels and buttons are measured. A walk of the accessibility tree
 * records roles and the controls Tab should reach, and this record is compared with the widgets
 * that simulated Tab presses really visit. The walk therefore has to come before that comparison.
 */
#include "tests/support/accessibility_audit.h"

#include "platform/widgets/painted_text.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

namespace {

// The private use area of the basic plane, both ends included. Surrogates (U+D800 to U+DFFF) lie
// below it and do not count.
bool isGlyph(QChar c) {
    return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF;
}

bool hasGlyph(const QString& text) {
    return std::any_of(text.begin(), text.end(), isGlyph);
}

// This set serves two checks: a role in it needs an accessible name and must be reachable by Tab,
// and a Tab stop whose role is outside it is reported. Lists, tables and trees belong here because
// the view takes the focus, not its items.
bool isInteractive(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::MenuItem:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
        return true;
    default:
        return false;
    }
}

// Visible in Qt's sense: neither the widget nor a parent is hidden. One that is covered or
// scrolled out of sight still counts.
bool shownIn(const QWidget* widget, const QWidget* window) {
    return widget->isVisibleTo(window) && widget->isVisible();
}

// Text wider than the label's room, or taller when it wraps. A text shortened with an ellipsis
// must fit the room it was shortened for.
std::optional<QString> cutLabel(const QLabel* label) {
    const QString text = label->text();
    // Rich text is left out because measuring its markup as plain characters would give a
    // meaningless width.
    if (text.isEmpty() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
        return std::nullopt;
    const QRect room =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const QFontMetrics metrics(label->font());
    if (label->wordWrap()) {
        // heightForWidth takes the label's full width and already includes its margins, so the
        // result is compared with the full height and not with the room.
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
            return QStringLiteral("text \"%1\" cut: needs %2 px of height, has %3")
                .arg(text)
                .arg(needed)
                .arg(label->height());
        return std::nullopt;
    }
    int widest = 0;
    // Without wrapping, only explicit line breaks split the text, so the widest line decides.
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // A positive indent takes room away. QLabel's default of -1 adds one pixel: with 100 px of
    // room, a line of 101 px passes and one of 102 px is reported.
    if (widest > room.width() - label->indent())
        return QStringLiteral("text \"%1\" cut: needs %2 px, has %3").arg(text).arg(widest).arg(room.width());
    return std::nullopt;
}

std::optional<QString> cutButton(const QAbstractButton* button) {
    if (button->text().isEmpty())
        return std::nullopt;
    // An icon-only button does not draw its text, so nothing can be cut. Without an icon it falls
    // back to the text and is measured.
    if (const auto* tool = qobject_cast<const QToolButton*>(button);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
        return std::nullopt;
    // The hint covers text, icon and padding together, so it is compared with the whole button.
    const QSize hint = button->sizeHint();
    if (hint.width() > button->width() || hint.height() > button->height())
        return QStringLiteral("text \"%1\" cut: needs %2x%3 px, has %4x%5")
            .arg(button->text())
            .arg(hint.width())
            .arg(hint.height())
            .arg(button->width())
            .arg(button->height());
    return std::nullopt;
}

// What one walk gathers: interactive holds the enabled, shown controls that Tab must reach, and
// roles lets each Tab stop be judged afterwards.
struct Walk {
    QStringList findings;
    QList<QWidget*> interactive;
    QHash<QWidget*, QAccessible::Role> roles;
};

// Goes depth first and adds to the same result throughout. The window is at depth 0, and the limit
// of 64 ends the recursion even if the tree loops back on itself.
void walk(QAccessibleInterface* node, const QWidget* window, Walk& out, int depth = 0) {
    if (!node || !node->isValid() || depth > 64)
        return;
    const QAccessible::State state = node->state();
    // Leaves out the whole subtree, not just this node.
    if (state.invisible)
        return;
    // Some nodes, such as the items of a view, have no widget. They are checked for names and
    // glyphs, but take no part in the Tab checks.
    auto* widget = qobject_cast<QWidget*>(node->object());
    if (widget)
        out.roles.insert(widget, node->role());
    const QString who = widget ? describeWidget(widget) : node->text(QAccessible::Name);
    const QString name = node->text(QAccessible::Name);
    const QString description = node->text(QAccessible::Description);
    if (isInteractive(node->role())) {
        if (name.trimmed().isEmpty())
            out.findings.append(who + QStringLiteral(": interactive, without an accessible name"));
        // Tab skips disabled widgets, so they are not expected among its stops, though a missing
        // name is still reported for them.
        if (widget && !state.disabled && shownIn(widget, window))
            out.interactive.append(widget);
    }
    if (hasGlyph(name))
        out.findings.append(who + QStringLiteral(": named by an icon glyph (U+%1)")
                                      .arg(QString::number(name.at(0).unicode(), 16).toUpper()));
    if (hasGlyph(description))
        out.findings.append(who + QStringLiteral(": described by an icon glyph"));
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), window, out, depth + 1);
}

} // namespace

QString describeWidget(const QWidget* widget) {
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    // Without a name of its own, a widget is placed by its nearest named ancestor: a QLabel
    // reading Total inside "sidebar" becomes QLabel "Total" in sidebar. The text is shortened to
    // 30 characters.
    const QWidget* named = widget->parentWidget();
    while (named && named->objectName().isEmpty())
        named = named->parentWidget();
    const QString kind = QString::fromLatin1(widget->metaObject()->className());
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    const QString quoted = text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text.left(30));
    return named ? QStringLiteral("%1%2 in %3").arg(kind, quoted, named->objectName()) : kind + quoted;
}

QList<QWidget*> tabOrder(QWidget* window) {
    QList<QWidget*> order;
    QWidget* start = QApplication::focusWidget();
    // Focus in another window, or nowhere, is first brought here so that the key presses start
    // inside this window.
    if (!start || start->window() != window) {
        window->setFocus(Qt::TabFocusReason);
        start = QApplication::focusWidget();
    }
    // Room for every descendant once, the window itself and one spare, so the loop ends even if
    // the focus never comes round.
    const int limit = int(window->findChildren<QWidget*>().size()) + 2;
    for (int step = 0; step < limit; ++step) {
        QWidget* current = QApplication::focusWidget();
        QTest::keyClick(current ? current : window, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        // The starting widget is not recorded up front. From A in a ring A, B, C, the result is B,
        // C, A, and the next B ends the loop.
        if (!next || order.contains(next))
            break;
        order.append(next);
    }
    return order;
}

QStringList auditAccessibility(QWidget* window) {
    QStringList findings;
    // Text the delegates paint themselves: rendered once while listening.
    platform::PaintedTextLog::start();
    (void)window->grab();
    const QList<platform::PaintedText> painted = platform::PaintedTextLog::take();
    for (qsizetype i = 0; i < painted.size(); ++i) {
        const platform::PaintedText& text = painted[i];
        // Room can be negative in a very narrow cell. Clamping it to 0 keeps text that needs
        // nothing from being reported, while text needing 12 px with room -5 still is.
        if (text.needed > std::max(0, text.room))
            findings.append(QStringLiteral("painted %1 \"%2\": needs %3 px, has %4")
                                .arg(text.figure ? QStringLiteral("figure") : QStringLiteral("text"),
                                     text.drawn.left(40), QString::number(text.needed),
                                     QString::number(text.room)));
        // A name may give way to an ellipsis, not vanish into one.
        if (!text.figure && !text.full.isEmpty() && (text.drawn.isEmpty() || text.drawn == QChar(0x2026)))
            findings.append(QStringLiteral("painted text \"%1\": no room, drawn as \"%2\"")
                                .arg(text.full.left(40), text.drawn));
        // Starting at i + 1 compares each pair once and no text with itself. Extents that merely
        // touch share no pixel and do not intersect.
        for (qsizetype j = i + 1; j < painted.size(); ++j)
            if (text.extent.intersects(painted[j].extent))
                findings.append(QStringLiteral("painted \"%1\" and \"%2\" over each other at (%3, %4)")
                                    .arg(text.drawn.left(40), painted[j].drawn.left(40))
                                    .arg(text.extent.x())
                                    .arg(text.extent.y()));
    }
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!shownIn(widget, window))
            continue;
        std::optional<QString> cut;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            cut = cutLabel(label);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            cut = cutButton(button);
        if (cut)
            findings.append(describeWidget(widget) + QStringLiteral(": ") + *cut);
    }

    Walk tree;
    walk(QAccessible::queryAccessibleInterface(window), window, tree);
    findings += tree.findings;

    const QList<QWidget*> reached = tabOrder(window);
    // A stop of Tab must say what it is: a frame or a page that takes the focus leaves a screen
    // reader user with nothing to work.
    for (QWidget* widget : reached) {
        // A stop that the walk did not record has no known role and is passed over.
        const auto role = tree.roles.find(widget);
        if (role != tree.roles.end() && !isInteractive(*role))
            findings.append(
                describeWidget(widget) +
                QStringLiteral(": Tab stops on it, but its role (%1) names no control").arg(int(*role)));
    }
    for (QWidget* widget : tree.interactive) {
        // A widget with a focus proxy hands its focus on, so Tab is seen to land on the proxy and
        // that is the one looked for.
        const QWidget* target = widget->focusProxy() ? widget->focusProxy() : widget;
        if (!reached.contains(target))
            findings.append(describeWidget(widget) + QStringLiteral(": Tab cannot reach it"));
    }
    // Widgets described alike with the same problem produce identical lines; one is kept.
    findings.removeDuplicates();
    return findings;
}
