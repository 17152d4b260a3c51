/*
 * Builds CSV text in one byte array that is kept larger than its content, with m_size marking
 * where the written part ends. Each cell first calls separate(), which puts down the comma or line
 * break due before it, then claims bytes with room() and fills them in place. Ending a record only
 * sets a flag, so its line break waits for the next record's first cell.
 */
#include "app/core/services/csv_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tessaro {

void CsvWriter::reserve(qsizetype bytes) {
    if (bytes > m_out.size())
        m_out.resize(bytes);
}

// The n bytes count as written at once, so the caller must fill them all. The pointer holds until
// the next call, which may move the array. Growth at least doubles the size: a full 4096 bytes
// become 12288.
char* CsvWriter::room(qsizetype n) {
    if (m_size + n > m_out.size())
        m_out.resize(std::max(m_size + n, m_out.size() * 2 + 4096));
    char* at = m_out.data() + m_size;
    m_size += n;
    return at;
}

// Cuts off the spare bytes that were never written.
QByteArray CsvWriter::take() {
    m_out.truncate(m_size);
    m_size = 0;
    return std::move(m_out);
}

void CsvWriter::separate() {
    if (!m_startOfRecord) {
        *room(1) = ',';
        return;
    }
    if (!m_firstRecord)
        std::memcpy(room(2), "\r\n", 2);
    m_firstRecord = false;
    m_startOfRecord = false;
}

void CsvWriter::text(QStringView field) {
    separate();
    // Most fields are plain ASCII without anything to quote: copied as they are scanned.
    const qsizetype n = field.size();
    char* out = room(n);
    const char16_t* in = field.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (c >= 0x80 || c == ',' || c == '"' || c == '\r' || c == '\n') {
            // The separator came before this room and stays, so quotedText must not write another.
            m_size -= n; // take the room back and write the field the long way
            quotedText(field);
            return;
        }
        out[i] = char(c);
    }
}

void CsvWriter::quotedText(QStringView field) {
    const QByteArray utf8 = field.toUtf8();
    const char* begin = utf8.constData();
    const char* end = begin + utf8.size();
    qsizetype quotes = 0;
    bool quote = false;
    for (const char* p = begin; p != end; ++p) {
        quotes += *p == '"';
        quote |= *p == ',' || *p == '"' || *p == '\r' || *p == '\n';
    }
    if (!quote) {
        std::memcpy(room(utf8.size()), begin, size_t(utf8.size()));
        return;
    }
    // The exact size: a"b takes 3 bytes, 1 for the doubled quote and 2 for the outer pair.
    char* out = room(utf8.size() + quotes + 2);
    *out++ = '"';
    for (const char* p = begin; p != end; ++p) {
        if (*p == '"')
            *out++ = '"';
        *out++ = *p;
    }
    *out = '"';
}

void CsvWriter::quantity(double value) {
    separate();
    // The product is what is rounded: 1.005 * 100 is just below 100.5, so 1.005 gives 1.0.
    const double rounded = std::round(value * 100.0) / 100.0;
    char buffer[400];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed).ptr;
    bool point = false;
    for (const char* p = buffer; p != end; ++p)
        point |= *p == '.' || *p == 'n' || *p == 'i'; // nan and inf stay as they are
    std::memcpy(room(end - buffer), buffer, size_t(end - buffer));
    if (!point)
        std::memcpy(room(2), ".0", 2);
}

void CsvWriter::integer(std::int64_t value) {
    separate();
    // The longest 64-bit value takes 20 characters with its sign.
    char buffer[24];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::memcpy(room(end - buffer), buffer, size_t(end - buffer));
}

} // namespace tessaro
