#include "app/domain/services/csv_writer.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tessaro {

namespace {

// UTF-8 length of a UTF-16 text, and whether it needs quotes.
struct Measure {
    qsizetype bytes = 0;
    qsizetype quotes = 0;
    bool quote = false;
};

Measure measure(QStringView field) {
    Measure m;
    const char16_t* in = field.utf16();
    const qsizetype n = field.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        m.quotes += c == '"';
        m.quote |= c == ',' || c == '"' || c == '\r' || c == '\n';
        if (c < 0x80)
            m.bytes += 1;
        else if (c < 0x800)
            m.bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
            m.bytes += 4;
            ++i;
        } else
            m.bytes += 3; // a lone surrogate becomes U+FFFD, three bytes as well
    }
    return m;
}

// Encodes UTF-16 as UTF-8 at out, doubling double quotes when asked; returns the end.
char* encodeUtf8(QStringView field, char* out, bool doubleQuotes) {
    const char16_t* in = field.utf16();
    const qsizetype n = field.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = in[i];
        if (c < 0x80) {
            if (c == '"' && doubleQuotes)
                *out++ = '"';
            *out++ = char(c);
            continue;
        }
        if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), in[++i]);
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isSurrogate(c))
            c = 0xFFFD;
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

CsvWriter::CsvWriter(Sink sink, qsizetype chunkSize) : m_sink(std::move(sink)), m_chunkSize(chunkSize) {
    m_out.resize(chunkSize);
    m_data = m_out.data();
    m_capacity = m_out.size();
}

void CsvWriter::reserve(qsizetype bytes) {
    if (!m_sink && bytes > m_capacity) {
        m_out.resize(bytes);
        m_data = m_out.data();
        m_capacity = m_out.size();
    }
}

void CsvWriter::grow(qsizetype n) {
    if (m_sink && m_size > 0)
        flush();
    if (m_size + n > m_capacity) {
        m_out.resize(std::max(m_size + n, m_sink ? m_chunkSize : m_capacity * 2 + 4096));
        m_data = m_out.data();
        m_capacity = m_out.size();
    }
}

void CsvWriter::flush() {
    m_sink(m_out, m_size);
    m_data = m_out.data();
    m_capacity = m_out.size();
    m_size = 0;
}

QByteArray CsvWriter::take() {
    m_out.truncate(m_size);
    m_size = 0;
    m_data = nullptr;
    m_capacity = 0;
    return std::move(m_out);
}

void CsvWriter::finish() {
    if (m_sink && m_size > 0)
        flush();
}

void CsvWriter::separateRecord() {
    if (!m_firstRecord)
        std::memcpy(room(2), "\r\n", 2);
    m_firstRecord = false;
    m_startOfRecord = false;
}

bool CsvWriter::startsLikeAFormula(QStringView field) {
    if (field.isEmpty())
        return false;
    const char16_t c = field.front().unicode();
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

void CsvWriter::text(QStringView field) {
    if (m_spreadsheetSafe && startsLikeAFormula(field)) {
        separate();
        quotedText(QString(QLatin1Char('\'')).append(field));
        return;
    }
    separate();
    const qsizetype n = field.size();
    const char16_t* in = field.utf16();
    // Most fields are plain ASCII with nothing to quote: copied while they are checked, in one
    // pass without an early exit; any other field is taken back and written the long way.
    char* out = room(n);
    bool plain = true;
    qsizetype i = 0;
#ifdef __SSE2__
    // Eight characters at a time: a million records hold several million fields.
    const __m128i highBits = _mm_set1_epi16(short(0xFF80));
    __m128i special = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        special = _mm_or_si128(special, _mm_and_si128(c, highBits));
        special = _mm_or_si128(special, _mm_cmpeq_epi16(c, _mm_set1_epi16(',')));
        special = _mm_or_si128(special, _mm_cmpeq_epi16(c, _mm_set1_epi16('"')));
        special = _mm_or_si128(special, _mm_cmpeq_epi16(c, _mm_set1_epi16('\r')));
        special = _mm_or_si128(special, _mm_cmpeq_epi16(c, _mm_set1_epi16('\n')));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(c, c));
    }
    plain = _mm_movemask_epi8(_mm_cmpeq_epi8(special, _mm_setzero_si128())) == 0xFFFF;
#endif
    for (; i < n; ++i) {
        const char16_t c = in[i];
        plain &= c < 0x80 && c != ',' && c != '"' && c != '\r' && c != '\n';
        out[i] = char(c);
    }
    if (!plain) {
        m_size -= n;
        quotedText(field);
    }
}

void CsvWriter::quotedText(QStringView field) {
    const Measure m = measure(field);
    if (!m.quote) {
        encodeUtf8(field, room(m.bytes), false);
        return;
    }
    char* out = room(m.bytes + m.quotes + 2);
    *out++ = '"';
    out = encodeUtf8(field, out, true);
    *out = '"';
}

QByteArray CsvWriter::encode(QStringView field, bool spreadsheetSafe) {
    CsvWriter one;
    one.setSpreadsheetSafe(spreadsheetSafe);
    one.text(field);
    return one.take();
}

void CsvWriter::encoded(const QByteArray& field) {
    separate();
    std::memcpy(room(field.size()), field.constData(), size_t(field.size()));
}

void CsvWriter::formatted(QByteArrayView bytes) {
    // A chunk at a time, so a sink never needs room for the whole text.
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype n = std::min(bytes.size() - at, m_sink ? m_chunkSize : bytes.size());
        std::memcpy(room(n), bytes.data() + at, size_t(n));
        at += n;
    }
}

void CsvWriter::quantity(double value) {
    separate();
    // A small negative quantity rounds to zero, written "0.0", never "-0.0".
    double cents = CsvWriter::cents(value);
    if (cents == 0)
        cents = 0.0;
    // cents / 100 is the nearest double to that decimal, and below 1e13 no shorter decimal reads
    // back as the same double: the shortest form is the decimal itself, written from the integer.
    if (std::abs(cents) < 1e15 && !(cents == 0 && std::signbit(cents))) {
        auto whole = static_cast<std::int64_t>(cents);
        char buffer[24];
        char* p = buffer;
        if (whole < 0) {
            *p++ = '-';
            whole = -whole;
        }
        p = std::to_chars(p, buffer + sizeof buffer, whole / 100).ptr;
        const int fraction = int(whole % 100);
        *p++ = '.';
        *p++ = char('0' + fraction / 10);
        if (fraction % 10 != 0)
            *p++ = char('0' + fraction % 10);
        std::memcpy(room(p - buffer), buffer, size_t(p - buffer));
        return;
    }
    const double rounded = cents / 100.0;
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
    char buffer[24];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::memcpy(room(end - buffer), buffer, size_t(end - buffer));
}

} // namespace tessaro
