#pragma once

#include <QChar>

// Code points of the Material icon font's symbols, by their Material names.
namespace tessaro::symbols {

inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t errorOutline = 0xe001;

} // namespace tessaro::symbols
