#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

// Sets the C library's locale, as Qt does from the environment on a French or German desktop
// (printf, strtod and iostreams then write "64,9"), and puts the previous one back.
class ScopedCLocale {
public:
    explicit ScopedCLocale(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr)) {
        m_set = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedCLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

    // False when the locale is not generated on this machine (scripts/setup makes it).
    bool isSet() const { return m_set; }

private:
    std::string m_previous;
    bool m_set = false;
};

// The comma locales every figure is proved under.
inline constexpr const char* kCommaLocales[] = {"fr_FR.UTF-8", "de_DE.UTF-8"};
