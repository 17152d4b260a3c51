#pragma once

#include <QStringList>

class QWidget;

// Reads a shown, active window as a user with a screen reader and a keyboard meets it, and lists
// what stands in their way, one line each, "<widget>: <problem>":
//   - a label or button whose text is cut (wider or taller than the room it has) without an ellipsis,
//     and a text a delegate paints (a figure, a name) wider than its room;
//   - an interactive element without an accessible name, or whose name or description is a glyph of
//     the icon font (a private-use character), and any shown text that is such a glyph;
//   - an enabled, shown interactive element that Tab never reaches, and a stop of Tab whose role
//     names no control (a plain frame or page taking the focus).
// Empty when nothing is wrong. The window's focus moves (Tab is pressed through it).
QStringList auditAccessibility(QWidget* window);

// The widgets Tab visits from the window's first focus, in order, until it comes round.
QList<QWidget*> tabOrder(QWidget* window);

// A widget as the findings name it: its object name, or its class within its nearest named parent.
QString describeWidget(const QWidget* widget);
