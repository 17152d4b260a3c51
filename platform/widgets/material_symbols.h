/*
 * Names the icon font's symbols as single UTF-16 units, to be drawn with that font, since other
 * fonts give these private-use code points other shapes or none.
 */
#pragma once

#include <QChar>

// Code points of the Material icon font's symbols, by their Material names.
namespace platform::symbols {

// Each value lies between U+E000 and U+F8FF, so it fits one char16_t and needs no surrogate pair.
// Being inline, the constants can be included from many sources without duplicate definitions.
inline constexpr char16_t analytics = 0xef3e;
inline constexpr char16_t barChart = 0xe26b;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t cloudOff = 0xe2c1;
inline constexpr char16_t chevronLeft = 0xe5cb;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t coffeeMaker = 0xeff0;
inline constexpr char16_t contentCopy = 0xe14d;
inline constexpr char16_t dashboard = 0xe871;
inline constexpr char16_t email = 0xe0be;
inline constexpr char16_t errorOutline = 0xe001;
inline constexpr char16_t fileDownload = 0xe2c4;
inline constexpr char16_t print = 0xe8ad;
inline constexpr char16_t inbox = 0xe156;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t lock = 0xe897;
inline constexpr char16_t logout = 0xe9ba;
inline constexpr char16_t menu = 0xe5d2;
// Related names need not have neighbouring codes: menu is 0xe5d2, so a value cannot be derived
// from another.
inline constexpr char16_t menuOpen = 0xe9bd;
inline constexpr char16_t openInNew = 0xe89e;
inline constexpr char16_t person = 0xe7fd;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t touchApp = 0xe913;
inline constexpr char16_t trendingUp = 0xe8e5;
inline constexpr char16_t visibility = 0xe8f4;
inline constexpr char16_t wifiOff = 0xe648;

} // namespace platform::symbols
