#pragma once

#include "platform/core/errors.h"

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>

#include <simdjson.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

// The reader is built once per processor kernel (see json_kernel.h): each build lives in a
// namespace of its own, so the two never mix.
#ifndef TESSARO_JSON_KERNEL
#define TESSARO_JSON_KERNEL baseline
#endif

// Strict reading of JSON answers over simdjson's On-Demand parser. Every type test names the JSON
// path of the value it rejects: "items[0].weeks[2].visit_count: expected an integer, got 3.0".
namespace platform::json {
inline namespace TESSARO_JSON_KERNEL {

using Value = simdjson::ondemand::value;
using Object = simdjson::ondemand::object;

// Where a value sits in the answer. Lives on the stack of the decoder and is turned into text only
// when something is wrong.
class Path {
public:
    Path() = default;
    Path(const Path& parent, std::string_view key)
        : m_parent(&parent), m_key(key), m_depth(parent.m_depth + 1) {}
    Path(const Path& parent, std::int64_t index)
        : m_parent(&parent), m_index(index), m_depth(parent.m_depth + 1) {}
    QString toString() const;
    // How many objects and lists enclose the value.
    int depth() const { return m_depth; }

private:
    const Path* m_parent = nullptr;
    std::string_view m_key;
    std::int64_t m_index = -1;
    int m_depth = 0;
};

// How deep a server's answer may nest. Our records go about ten levels deep; a value we skip is
// read by recursion, and an answer nested a hundred thousand times deep would end the program
// with a stack overflow on the way.
inline constexpr int kMaxDepth = 64;

// The keys of one object seen so far, to tell a key given twice: the answer would be read as two
// lists appended, or the last of two figures. A filter on the key's length and ends answers most
// keys with one bit test; only a likely repeat is compared with the keys kept.
class KeySet {
public:
    // False when the object had the key already.
    bool insert(std::string_view key) {
        const unsigned char last = key.empty() ? 0 : static_cast<unsigned char>(key.back());
        const unsigned char first = key.empty() ? 0 : static_cast<unsigned char>(key.front());
        const std::uint64_t bit = std::uint64_t(1) << ((key.size() * 7 + first * 3 + last) & 63);
        if ((m_filter & bit) != 0 && contains(key))
            return false;
        m_filter |= bit;
        m_keys.push_back(key);
        return true;
    }

private:
    bool contains(std::string_view key) const;
    std::uint64_t m_filter = 0;
    QVarLengthArray<std::string_view, 16> m_keys;
};

[[noreturn]] void fail(const Path& path, const QString& what);
// The value as written in the answer, shortened, for error messages.
QString describe(Value& value);

bool isNull(Value& value, const Path& path);
// Null gives nothing; any other type than the one named fails.
std::optional<QString> optionalString(Value& value, const Path& path);
std::optional<double> optionalNumber(Value& value, const Path& path);
std::optional<std::int64_t> optionalInteger(Value& value, const Path& path);
// Any JSON value as text: a string as it is, a number or a boolean as written. Null gives nothing.
std::optional<QString> optionalAnyAsText(Value& value, const Path& path);
// Checks that a value is a text or null, without keeping it.
void checkString(Value& value, const Path& path);
// Reads and checks a value whose content is not used, so malformed JSON there still fails. A value
// nested deeper than kMaxDepth fails.
void skip(Value& value, const Path& path);
// Fails when the object at `path` has the key already.
void checkNewKey(KeySet& keys, std::string_view key, const Path& path);

// A required value: fails at the record's path when the key was missing or null.
template <typename T>
T required(std::optional<T>&& value, const Path& record, const char* key) {
    if (!value)
        fail(Path(record, key), QStringLiteral("required, missing or null"));
    return std::move(*value);
}

// The room the parser reads past the end of an answer.
inline constexpr std::size_t kJsonPadding = simdjson::SIMDJSON_PADDING;

// A copy of bytes with room behind them for the parser's padding, so they are read in place.
QByteArray withJsonPadding(QByteArrayView bytes);

// Whether a key is the given name: the length is known at compile time, so the comparison is inlined.
template <std::size_t N>
inline bool keyIs(std::string_view key, const char (&name)[N]) {
    return key.size() == N - 1 && std::memcmp(key.data(), name, N - 1) == 0;
}

// A field's key, unescaped. Keys almost never hold escapes, so the raw text serves as it is.
std::string_view keyOf(simdjson::ondemand::field& field);

// Gives back to the system the part of a large document's structural index already read: the
// reader only moves forward, and the index of a 200 MB answer is about as large as the answer.
void releaseRead();
// Gives back the room this thread's parser keeps for the largest document it read, and its table of
// the texts it shared: after the parts of a large answer, each read as a small document. The
// table would hold the answer's texts until the thread's next answer.
void releaseParser();

// An object value as an object; anything else fails, naming what it is.
Object objectOf(Value& value, const Path& path);
// Calls f(key, value, path) for every field of an object value.
template <typename F>
void forEachField(Value& value, const Path& path, F&& f);
// Calls f(element, path) for every element of a list of objects; null is an empty list.
template <typename F>
void forEachObject(Value& value, const Path& path, F&& f);

// One object of an answer, to be read as a document of its own (see Document(const AnswerPart&)):
// on another thread while the answer's other parts are read. Its text lies in the answer's bytes,
// which must outlive it.
struct AnswerPart {
    std::string_view text;
    // Where the bytes end that the parser may read past the text: the answer's own padding.
    const char* readableEnd = nullptr;
    // Which answer it is part of: the texts a thread reads in its parts are made once per answer.
    std::uint64_t answer = 0;
    std::size_t answerBytes = 0;
};

// The part of the answer an object value spans, moved past: its content is read, and checked, only
// when the part is. Anything but an object fails as forEachField does. The document being read
// on this thread must have its bytes read in place (see withJsonPadding).
AnswerPart partOf(Value& value, const Path& path);

// Objects of an answer found without reading it (see outlineRootList), as its parts. The answer must
// have the parser's padding behind it.
std::vector<AnswerPart> partsOf(const QByteArray& answer, const std::vector<std::string_view>& objects);

// Whether bytes have simdjson's padding behind them, so a document reads them in place.
bool hasJsonPadding(const QByteArray& bytes);

// A parsed answer. Bytes with room for simdjson's padding behind them (see withJsonPadding) are
// read in place; others are copied into a padded buffer. The parser and the buffer belong to
// the thread and are reused from one answer to the next, so a large answer does not pay again for
// fresh memory; they go with the thread (pool threads end after a while without work).
class Document {
public:
    explicit Document(const QByteArray& utf8);
    // A part of an answer read on its own; errors name where it lies in the answer, `path`.
    Document(const AnswerPart& part, const Path& path);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    // The root, which must be an object: calls f(key, value, path) for each field.
    template <typename F>
    void forEachRootField(F&& f);
    // The root, which must be a list of objects (null is an empty list): calls f(element, path).
    template <typename F>
    void forEachRootObject(F&& f);
    // A part's root, an object: calls f(value).
    template <typename F>
    void readPart(const Path& path, F&& f);

    // See releaseRead().
    void releaseRead();

private:
    // The document with its reading position in the index in view.
    struct Positioned : simdjson::ondemand::document {
        Positioned() = default;
        explicit Positioned(simdjson::ondemand::document&& d) : document(std::move(d)) {}
        simdjson::ondemand::token_position position() const { return iter.position(); }
    };
    friend AnswerPart partOf(Value& value, const Path& path);
    void open(simdjson::padded_string_view input, const Path& path);
    void finish(const Path& root);
    Positioned m_document;
    // The answer read, when read in place, for its parts.
    const char* m_readableEnd = nullptr;
    std::uint64_t m_answer = 0;
    std::size_t m_answerBytes = 0;
    // The index pages given back so far, from the first whole page on; none for a small document.
    const char* m_released = nullptr;
};

// Turns a simdjson failure into a decoding error at the path.
[[noreturn]] void rethrow(const simdjson::simdjson_error& error, const Path& path);

template <typename F>
void forEachField(Value& value, const Path& path, F&& f) {
    Object object = objectOf(value, path);
    KeySet keys;
    for (auto result : object) {
        std::string_view key;
        Value fieldValue;
        try {
            simdjson::ondemand::field field = std::move(result);
            key = keyOf(field);
            fieldValue = field.value();
        } catch (const simdjson::simdjson_error& error) {
            rethrow(error, path);
        }
        checkNewKey(keys, key, path);
        f(key, fieldValue, Path(path, key));
    }
}

template <typename F>
void forEachObject(Value& value, const Path& path, F&& f) {
    if (isNull(value, path))
        return;
    simdjson::ondemand::array array;
    try {
        if (value.type() != simdjson::ondemand::json_type::array)
            fail(path, QStringLiteral("expected a list, got %1").arg(describe(value)));
        array = value.get_array();
    } catch (const simdjson::simdjson_error& error) {
        rethrow(error, path);
    }
    std::int64_t index = 0;
    for (auto element : array) {
        Value elementValue;
        const Path at(path, index++);
        try {
            elementValue = element.value();
        } catch (const simdjson::simdjson_error& error) {
            rethrow(error, at);
        }
        f(elementValue, at);
        if ((index & 255) == 0)
            releaseRead();
    }
}

template <typename F>
void Document::forEachRootField(F&& f) {
    const Path root;
    try {
        if (m_document.type() != simdjson::ondemand::json_type::object)
            fail(root, QStringLiteral("expected an object"));
        Object object = m_document.get_object();
        KeySet keys;
        for (auto result : object) {
            simdjson::ondemand::field field = std::move(result);
            const std::string_view key = keyOf(field);
            checkNewKey(keys, key, root);
            Value value = field.value();
            f(key, value, Path(root, key));
        }
    } catch (const simdjson::simdjson_error& error) {
        rethrow(error, root);
    }
    finish(root);
}

template <typename F>
void Document::forEachRootObject(F&& f) {
    const Path root;
    try {
        const simdjson::ondemand::json_type type = m_document.type();
        if (type == simdjson::ondemand::json_type::null) {
            if (!m_document.is_null())
                fail(root, QStringLiteral("expected a list"));
        } else if (type != simdjson::ondemand::json_type::array) {
            fail(root, QStringLiteral("expected a list"));
        } else {
            std::int64_t index = 0;
            for (auto element : m_document.get_array()) {
                Value value = element.value();
                f(value, Path(root, index++));
            }
        }
    } catch (const simdjson::simdjson_error& error) {
        rethrow(error, root);
    }
    finish(root);
}

template <typename F>
void Document::readPart(const Path& path, F&& f) {
    Value value;
    try {
        value = m_document.get_value();
    } catch (const simdjson::simdjson_error& error) {
        rethrow(error, path);
    }
    f(value);
    finish(path);
}

} // namespace TESSARO_JSON_KERNEL
} // namespace platform::json
