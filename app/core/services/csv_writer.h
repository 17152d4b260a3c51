#pragma once

#include <QByteArray>
#include <QStringView>

#include <cstdint>

namespace tessaro {

// Writes RFC 4180 records straight into UTF-8 bytes: CR LF between records and none after the
// last; a field is quoted only when it holds a comma, a double quote, a CR or an LF.
class CsvWriter {
public:
    void text(QStringView field);
    // Rounded to two decimals, in the shortest form that reads back, with a digit after the point.
    void quantity(double value);
    void integer(std::int64_t value);
    void empty() { separate(); }
    void endRecord() { m_startOfRecord = true; }
    // Room for this many bytes, so a large file is not copied again and again as it grows.
    void reserve(qsizetype bytes);

    QByteArray take();

private:
    void separate();
    // Makes room for n more bytes and returns where they go.
    char* room(qsizetype n);
    void quotedText(QStringView field);

    QByteArray m_out; // sized to its capacity; m_size bytes are written
    qsizetype m_size = 0;
    bool m_startOfRecord = true;
    bool m_firstRecord = true;
};

} // namespace tessaro
