#pragma once

#include <QChar>
#include <QString>

namespace tessaro::icons {

// Code points of the Material icon font for the symbols the screens use.
inline QString symbol(char16_t codePoint) {
    return QString(QChar(codePoint));
}

constexpr char16_t analytics = 0xef3e;
constexpr char16_t dashboard = 0xe871;
constexpr char16_t barChart = 0xe26b;
constexpr char16_t coffeeMaker = 0xeff0;
constexpr char16_t person = 0xe7fd;
constexpr char16_t info = 0xe88e;
constexpr char16_t logout = 0xe9ba;
constexpr char16_t menu = 0xe5d2;
constexpr char16_t menuOpen = 0xe9bd;
constexpr char16_t chevronLeft = 0xe5cb;
constexpr char16_t chevronRight = 0xe5cc;

} // namespace tessaro::icons
