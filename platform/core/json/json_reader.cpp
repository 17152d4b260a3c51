#include "platform/core/json/json_reader.h"

#include "platform/core/json/large_documents.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

// The AVX2 kernel is built for Haswell-class processors: simdjson must have taken its AVX2 parser.
#if defined(TESSARO_JSON_KERNEL_AVX2) && !(SIMDJSON_CAN_ALWAYS_RUN_HASWELL || SIMDJSON_CAN_ALWAYS_RUN_ICELAKE)
#error "the AVX2 kernel must be compiled with AVX2, BMI, PCLMUL and LZCNT"
#endif

namespace platform::json {
inline namespace TESSARO_JSON_KERNEL {
namespace {

using simdjson::ondemand::json_type;
using simdjson::ondemand::number_type;

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Answers repeat the same texts (units, statuses, clients, dates) thousands of times: each is made
// into a QString once and shared after that. Direct-mapped, one table per thread: a slot holds the
// last text that hashed to it. A slot from another answer is stale, since its bytes lay in that
// answer; so is one whose bytes lay in the parser's buffer (an unescaped text) of another document,
// as the parts of one answer are.
class TextCache {
public:
    // A slot per 4 kB of the answer, from 4 096 to 262 144: a large answer names tens of
    // thousands of machines, clients and places, which a small table would keep evicting.
    void startDocument(std::size_t answerBytes, std::uint64_t answer) {
        ++m_document;
        if (answer == m_answer)
            return;
        m_answer = answer;
        const std::size_t wanted = std::clamp<std::size_t>(std::bit_ceil(answerBytes / 4096), 4096, 1 << 18);
        if (m_slots.size() != wanted)
            m_slots = std::vector<Slot>(wanted);
    }
    // inAnswer: the bytes lie in the answer itself, not in the parser's buffer.
    QString get(std::string_view text, bool inAnswer);
    // Lets go of the table and its texts; the next document makes it anew.
    void clear() {
        std::vector<Slot>().swap(m_slots);
        m_answer = 0;
    }

private:
    // The first bytes are kept in the slot itself: most texts are that short, and comparing them
    // there spares a read far back in the answer.
    static constexpr std::size_t kHeadBytes = 24;
    struct Slot {
        std::uint64_t answer = 0;
        std::uint64_t document = 0; // for bytes in the parser's buffer
        std::string_view bytes;
        char head[kHeadBytes];
        QString text;
    };
    std::uint64_t m_answer = 0;
    std::uint64_t m_document = 0;
    std::vector<Slot> m_slots = std::vector<Slot>(4096);
};

// Every answer read gets a number of its own; its parts share it.
std::atomic<std::uint64_t> answersRead = 0;

thread_local TextCache threadTexts;
thread_local bool readingDocument = false;

// A decoded string as a QString, shared with its earlier copies in the same answer.
QString sharedText(std::string_view text, bool inAnswer) {
    return readingDocument ? threadTexts.get(text, inAnswer) : fromView(text);
}

// Eight bytes at a time (the last eight overlapping the others): texts are short, and only the
// slot matters, so a byte-by-byte hash spent more time than the rest of the lookup.
std::uint64_t hashBytes(std::string_view text) {
    const auto mix = [](std::uint64_t hash, std::uint64_t word) {
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
        return hash ^ (hash >> 32);
    };
    // The slot takes the low bits, which a product draws from the low bits alone: the last step
    // spreads every bit over them (MurmurHash3's finaliser).
    const auto finish = [](std::uint64_t hash) {
        hash = (hash ^ (hash >> 33)) * 0xFF51AFD7ED558CCDULL;
        hash = (hash ^ (hash >> 33)) * 0xC4CEB9FE1A85EC53ULL;
        return hash ^ (hash >> 33);
    };
    const char* p = text.data();
    const std::size_t n = text.size();
    std::uint64_t hash = n;
    std::uint64_t word = 0;
    if (n < 8) {
        std::memcpy(&word, p, n);
        return finish(mix(hash, word));
    }
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        std::memcpy(&word, p + i, 8);
        hash = mix(hash, word);
    }
    std::memcpy(&word, p + n - 8, 8);
    return finish(mix(hash, word));
}

// A text without escapes is read where it lies in the answer: a copy into the parser's buffer
// first would touch as many more bytes as the answer's texts hold. The parser has checked its
// UTF-8 and that it holds no control character.
std::optional<std::string_view> plainText(Value& value) {
    std::string_view token = value.raw_json_token();
    // The token runs to the next one, spaces included.
    while (token.size() > 1 && token.back() != '"')
        token.remove_suffix(1);
    if (token.size() < 2 || token.front() != '"')
        return std::nullopt;
    const std::string_view inner = token.substr(1, token.size() - 2);
    // Texts are short: a plain scan beats a call to memchr.
    for (const char c : inner)
        if (c == '\\')
            return std::nullopt;
    return inner;
}

} // namespace

// The bytes are copied into the slot's QString only when the slot holds another text. The view
// points into the answer or the parser's string buffer, which live as long as the document.
QString TextCache::get(std::string_view text, bool inAnswer) {
    Slot& slot = m_slots[hashBytes(text) & (m_slots.size() - 1)];
    const std::size_t inHead = std::min(text.size(), kHeadBytes);
    const bool same =
        slot.answer == m_answer && (slot.document == 0 || slot.document == m_document) &&
        slot.bytes.size() == text.size() && std::memcmp(slot.head, text.data(), inHead) == 0 &&
        (text.size() <= kHeadBytes || std::memcmp(slot.bytes.data() + kHeadBytes, text.data() + kHeadBytes,
                                                  text.size() - kHeadBytes) == 0);
    if (!same) {
        slot.answer = m_answer;
        slot.document = inAnswer ? 0 : m_document;
        slot.bytes = text;
        std::memcpy(slot.head, text.data(), inHead);
        slot.text = fromView(text);
    }
    return slot.text;
}

QByteArray withJsonPadding(QByteArrayView bytes) {
    QByteArray padded;
    padded.reserve(bytes.size() + qsizetype(simdjson::SIMDJSON_PADDING));
    padded.append(bytes);
    return padded;
}

bool hasJsonPadding(const QByteArray& bytes) {
    return bytes.capacity() - bytes.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
}

std::string_view keyOf(simdjson::ondemand::field& field) {
    // The key's closing quote is the first quote after it unless the key holds an escape, and
    // parsing has already checked that the quote is there.
    const char* raw = field.key().raw();
    // Keys are short: a plain scan beats a call to memchr, and finds an escape on the way.
    const char* end = raw;
    for (; *end != '"'; ++end)
        if (*end == '\\')
            return field.unescaped_key();
    return std::string_view(raw, size_t(end - raw));
}

QString Path::toString() const {
    QStringList parts;
    for (const Path* p = this; p != nullptr && p->m_parent != nullptr; p = p->m_parent) {
        if (p->m_index >= 0)
            parts.prepend(QStringLiteral("[%1]").arg(p->m_index));
        else
            parts.prepend(QLatin1Char('.') + fromView(p->m_key));
    }
    QString text = parts.join(QString());
    if (text.startsWith(QLatin1Char('.')))
        text.remove(0, 1);
    return text.isEmpty() ? QStringLiteral("$") : text;
}

void fail(const Path& path, const QString& what) {
    // A key may be as long as the server likes.
    throw DecodingException(shortened(path.toString() + QStringLiteral(": ") + what, kShownMessageChars));
}

void rethrow(const simdjson::simdjson_error& error, const Path& path) {
    fail(path,
         QStringLiteral("invalid JSON (%1)").arg(QString::fromUtf8(simdjson::error_message(error.error()))));
}

QString describe(Value& value) {
    std::string_view token = value.raw_json_token();
    // A container's token is its first character only.
    while (!token.empty() &&
           (token.back() == ' ' || token.back() == '\n' || token.back() == '\r' || token.back() == '\t'))
        token.remove_suffix(1);
    QString text = fromView(token.substr(0, 40));
    if (token.size() > 40)
        text += QStringLiteral("...");
    if (text == u"{")
        return QStringLiteral("an object");
    if (text == u"[")
        return QStringLiteral("a list");
    return text;
}

Object objectOf(Value& value, const Path& path) {
    try {
        if (value.type() != json_type::object)
            fail(path, QStringLiteral("expected an object, got %1").arg(describe(value)));
        return value.get_object();
    } catch (const simdjson::simdjson_error& error) {
        rethrow(error, path);
    }
}

bool isNull(Value& value, const Path& path) {
    try {
        return value.type() == json_type::null && value.is_null();
    } catch (const simdjson::simdjson_error& error) {
        rethrow(error, path);
    }
}

namespace {

// A value of one JSON type, or null: read gives the value (or nothing when it does not fit, as 3.0
// for an integer); null gives nothing; anything else fails naming what was expected.
template <typename T, typename Read>
std::optional<T> readOptional(Value& value, const Path& path, json_type type, const char* expected,
                              Read read) {
    try {
        const json_type actual = value.type();
        if (actual == type) {
            if (std::optional<T> result = read(value))
                return result;
        } else if (actual == json_type::null && value.is_null()) {
            return std::nullopt;
        }
    } catch (const simdjson::simdjson_error& error) {
        rethrow(error, path);
    }
    fail(path, QStringLiteral("expected %1, got %2").arg(QLatin1String(expected), describe(value)));
}

} // namespace

std::optional<QString> optionalString(Value& value, const Path& path) {
    return readOptional<QString>(value, path, json_type::string, "a text", [](Value& v) {
        if (const std::optional<std::string_view> plain = plainText(v)) {
            (void)simdjson::ondemand::raw_json_string(v.get_raw_json_string()); // moves past it
            return std::optional(sharedText(*plain, true));
        }
        return std::optional(sharedText(v.get_string(), false));
    });
}

void checkString(Value& value, const Path& path) {
    readOptional<bool>(value, path, json_type::string, "a text", [](Value& v) {
        (void)std::string_view(v.get_string());
        return std::optional(true);
    });
}

std::optional<double> optionalNumber(Value& value, const Path& path) {
    return readOptional<double>(value, path, json_type::number, "a number",
                                [](Value& v) { return std::optional(double(v.get_double())); });
}

std::optional<std::int64_t> optionalInteger(Value& value, const Path& path) {
    // 3.0 and 3e0 are numbers but not integers; so is anything beyond 64 bits.
    return readOptional<std::int64_t>(value, path, json_type::number, "an integer",
                                      [](Value& v) -> std::optional<std::int64_t> {
                                          if (v.get_number_type() != number_type::signed_integer)
                                              return std::nullopt;
                                          return std::int64_t(v.get_int64());
                                      });
}

std::optional<QString> optionalAnyAsText(Value& value, const Path& path) {
    try {
        switch (value.type()) {
        case json_type::string:
            return fromView(value.get_string());
        case json_type::null:
            if (value.is_null())
                return std::nullopt;
            fail(path, QStringLiteral("invalid JSON"));
        case json_type::number:
            if (value.get_number_type() == number_type::floating_point_number) {
                // As a number prints: the shortest form that reads back, 2.0 and not 2.
                QString text = QString::number(value.get_double(), 'g', QLocale::FloatingPointShortest);
                if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') &&
                    !text.contains(u'i'))
                    text += QStringLiteral(".0");
                return text;
            }
            break;
        case json_type::boolean:
            return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
        case json_type::object:
        case json_type::array:
            skip(value, path);
            return describe(value);
        }
    } catch (const simdjson::simdjson_error& error) {
        rethrow(error, path);
    }
    // An integer as written: 17 gives "17".
    return describe(value);
}

bool KeySet::contains(std::string_view key) const {
    return std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end();
}

void checkNewKey(KeySet& keys, std::string_view key, const Path& path) {
    if (!keys.insert(key))
        fail(Path(path, key), QStringLiteral("given twice in the same object"));
}

void skip(Value& value, const Path& path) {
    if (path.depth() > kMaxDepth)
        fail(path, QStringLiteral("nested deeper than %1 levels").arg(kMaxDepth));
    try {
        switch (value.type()) {
        case json_type::object:
            forEachField(value, path,
                         [](std::string_view, Value& field, const Path& at) { skip(field, at); });
            return;
        case json_type::array:
            forEachObject(value, path, [](Value& element, const Path& at) { skip(element, at); });
            return;
        case json_type::number:
            if (value.get_number_type() == number_type::signed_integer)
                (void)std::int64_t(value.get_int64());
            else
                (void)double(value.get_double());
            return;
        case json_type::string:
            (void)std::string_view(value.get_string());
            return;
        case json_type::boolean:
            (void)bool(value.get_bool());
            return;
        case json_type::null:
            if (!value.is_null())
                fail(path, QStringLiteral("invalid JSON"));
            return;
        }
    } catch (const simdjson::simdjson_error& error) {
        rethrow(error, path);
    }
}

namespace {

struct ThreadParser {
    simdjson::ondemand::parser parser;
    std::vector<char> buffer;
    bool busy = false;
    size_t size = 0; // of the document being read
};

thread_local ThreadParser threadParser;

// The index is given back a megabyte at a time or more.
constexpr size_t kReleaseStep = 1024 * 1024;

// The document being read on this thread, for releaseRead().
thread_local Document* threadDocument = nullptr;

// The parser keeps room for the largest document it has read: an index entry per structural
// character and a copy of every text, together about the document's own size. Kept for the
// next small answer, given back after a large one (a pool thread would otherwise hold hundreds
// of megabytes until it ends).
void dropParserRoom() {
    threadParser.parser = simdjson::ondemand::parser();
    std::vector<char>().swap(threadParser.buffer);
}

void endDocument() {
    readingDocument = false;
    threadParser.busy = false;
    if (threadParser.size > largeDocumentBytes())
        dropParserRoom();
    threadParser.size = 0;
}

// Takes the thread's parser for a document of `size` bytes.
void beginDocument(std::size_t size) {
    // One document at a time per thread: the parser is shared.
    if (threadParser.busy)
        throw Error(QStringLiteral("A JSON document is already being read on this thread"));
    threadParser.busy = true;
    threadParser.size = size;
    readingDocument = true;
}

} // namespace

Document::Document(const QByteArray& utf8) {
    const size_t size = size_t(utf8.size());
    beginDocument(size);
    m_answer = ++answersRead;
    m_answerBytes = size;
    threadTexts.startDocument(size, m_answer);
    // Bytes that already have the parser's padding behind them are read where they are; others
    // are copied into the thread's padded buffer.
    simdjson::padded_string_view input;
    if (hasJsonPadding(utf8)) {
        input = simdjson::padded_string_view(utf8.constData(), size, size_t(utf8.capacity()));
        m_readableEnd = utf8.constData() + utf8.capacity();
    } else {
        auto& buffer = threadParser.buffer;
        if (buffer.size() < size + simdjson::SIMDJSON_PADDING)
            buffer.resize(size + simdjson::SIMDJSON_PADDING);
        std::memcpy(buffer.data(), utf8.constData(), size);
        std::memset(buffer.data() + size, 0, simdjson::SIMDJSON_PADDING);
        input = simdjson::padded_string_view(buffer.data(), size, buffer.size());
    }
    open(input, Path());
}

Document::Document(const AnswerPart& part, const Path& path) {
    beginDocument(part.text.size());
    m_answer = part.answer;
    m_answerBytes = part.answerBytes;
    m_readableEnd = part.readableEnd;
    // The table is sized for the answer, not the part: the parts' texts go on being shared.
    threadTexts.startDocument(part.answerBytes, m_answer);
    open(simdjson::padded_string_view(part.text.data(), part.text.size(),
                                      std::size_t(part.readableEnd - part.text.data())),
         path);
}

void Document::open(simdjson::padded_string_view input, const Path& path) {
    try {
        m_document = Positioned(threadParser.parser.iterate(input));
    } catch (const simdjson::simdjson_error& error) {
        // No destructor runs for a document that was never made.
        endDocument();
        rethrow(error, path);
    }
    threadDocument = this;
#ifdef Q_OS_UNIX
    if (input.length() > largeDocumentBytes()) {
        // From the first whole page of the index: the one before holds the allocator's own header.
        static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
        m_released =
            reinterpret_cast<const char*>((std::uintptr_t(m_document.position()) + page) & ~(page - 1));
    }
#endif
}

AnswerPart partOf(Value& value, const Path& path) {
    Object object = objectOf(value, path);
    if (!threadDocument || !threadDocument->m_readableEnd)
        throw Error(QStringLiteral("Parts are taken of an answer read in place"));
    std::string_view text;
    try {
        text = object.raw_json();
    } catch (const simdjson::simdjson_error& error) {
        rethrow(error, path);
    }
    return {text, threadDocument->m_readableEnd, threadDocument->m_answer, threadDocument->m_answerBytes};
}

std::vector<AnswerPart> partsOf(const QByteArray& answer, const std::vector<std::string_view>& objects) {
    const std::uint64_t serial = ++answersRead;
    const char* readableEnd = answer.constData() + answer.capacity();
    std::vector<AnswerPart> parts;
    parts.reserve(objects.size());
    for (const std::string_view text : objects)
        parts.push_back({text, readableEnd, serial, std::size_t(answer.size())});
    return parts;
}

void releaseParser() {
    if (threadParser.busy)
        return;
    dropParserRoom();
    threadTexts.clear();
}

Document::~Document() {
    endDocument();
    threadDocument = nullptr;
}

void releaseRead() {
    if (threadDocument)
        threadDocument->releaseRead();
}

void Document::releaseRead() {
#ifdef Q_OS_UNIX
    if (!m_released)
        return;
    // A few pages behind the reading position stay: the reader looks at the token it stands on.
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto behind = std::uintptr_t(m_document.position()) -
                        std::min<std::uintptr_t>(std::uintptr_t(m_document.position()), 4 * page);
    const char* upTo = reinterpret_cast<const char*>(behind & ~(page - 1));
    if (upTo - m_released < std::ptrdiff_t(kReleaseStep))
        return;
    if (madvise(const_cast<char*>(m_released), std::size_t(upTo - m_released), MADV_DONTNEED) == 0)
        countReleasedIndexBytes(std::size_t(upTo - m_released));
    m_released = upTo;
#endif
    // Elsewhere the index stays until the document ends: m_released is never set.
}

void Document::finish(const Path& root) {
    // Past the root value there must be nothing left.
    const char* rest = nullptr;
    if (m_document.current_location().get(rest) != simdjson::OUT_OF_BOUNDS)
        fail(root, QStringLiteral("invalid JSON (text after the value)"));
}

} // namespace TESSARO_JSON_KERNEL
} // namespace platform::json
