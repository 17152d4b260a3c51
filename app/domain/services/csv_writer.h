#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

namespace tessaro {

// Writes RFC 4180 records straight into UTF-8 bytes: CR LF between records and none after the
// last; a field is quoted only when it holds a comma, a double quote, a CR or an LF. The bytes
// collect in memory, or go to a sink a chunk at a time, so a large file never sits whole in memory.
class CsvWriter {
public:
    // Takes the first size bytes of chunk. It may put another buffer of the same size in chunk,
    // which the writer fills next (so the bytes handed over can be written meanwhile).
    using Sink = std::function<void(QByteArray& chunk, qsizetype size)>;

    CsvWriter() = default;
    explicit CsvWriter(Sink sink, qsizetype chunkSize = qsizetype(1) << 20);

    void text(QStringView field);
    // Opt-in guard for spreadsheets, which run a cell starting with "=", "+", "-", "@", a tab or a
    // carriage return as a formula: such a text field is written with a "'" before it. Off by
    // default, so the bytes are the records as they are.
    void setSpreadsheetSafe(bool on) { m_spreadsheetSafe = on; }
    bool spreadsheetSafe() const { return m_spreadsheetSafe; }
    static bool startsLikeAFormula(QStringView field);
    // A field made ready once by encode(), for a value that repeats on many records.
    void encoded(const QByteArray& field);
    // Rounded to two decimals, in the shortest form that reads back, with a digit after the point.
    void quantity(double value);
    // The value in hundredths, rounded half away from zero. The product is what is rounded:
    // 1.005 * 100 is just below 100.5, so 1.005 gives 100.
    static double cents(double value) { return std::round(value * 100.0); }
    void integer(std::int64_t value);
    void empty() { separate(); }
    // A text that may be absent: empty when it is.
    void optionalText(const std::optional<QString>& field) {
        if (field)
            text(*field);
        else
            empty();
    }
    // The first record: the column titles (English in every display language).
    void titles(std::initializer_list<const char*> names) {
        for (const char* name : names)
            text(QString::fromLatin1(name));
        endRecord();
    }
    // CSV text made elsewhere, written as it is.
    void formatted(QByteArrayView bytes);
    void endRecord() { m_startOfRecord = true; }
    // Room for this many bytes, so a large text is not copied again and again as it grows.
    void reserve(qsizetype bytes);

    // The field as it is written: UTF-8, quoted when it must be (guarded as above when asked).
    static QByteArray encode(QStringView field, bool spreadsheetSafe = false);

    // The bytes written (in memory).
    QByteArray take();
    // Hands what is left to the sink.
    void finish();

private:
    // Called once per field and per record: kept inline.
    void separate() {
        if (!m_startOfRecord) {
            *room(1) = ',';
            return;
        }
        separateRecord();
    }
    void separateRecord();
    // Makes room for n more bytes and returns where they go.
    char* room(qsizetype n) {
        if (m_size + n > m_capacity)
            grow(n);
        char* at = m_data + m_size;
        m_size += n;
        return at;
    }
    void grow(qsizetype n);
    void flush();
    void quotedText(QStringView field);

    QByteArray m_out;       // sized to its capacity; m_size bytes are written
    char* m_data = nullptr; // m_out's bytes, kept apart: QByteArray::data() checks for sharing each time
    qsizetype m_capacity = 0;
    qsizetype m_size = 0;
    Sink m_sink;
    qsizetype m_chunkSize = 0;
    bool m_startOfRecord = true;
    bool m_firstRecord = true;
    bool m_spreadsheetSafe = false;
};

} // namespace tessaro
