#include "platform/core/json/list_outline.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__AVX2__) || defined(__PCLMUL__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::json {
inline namespace TESSARO_JSON_KERNEL {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Where the interesting bytes of 64 lie, one bit each.
struct Block {
    std::uint64_t quote = 0, backslash = 0, open = 0, close = 0;
};

Block blockAt(const char* bytes) {
    Block b;
#if defined(__AVX2__)
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i backslash = _mm256_set1_epi8('\\');
    // '[' and '{' differ only in the bit 0x20, as do ']' and '}'.
    const __m256i lower = _mm256_set1_epi8(0x20);
    const __m256i open = _mm256_set1_epi8('{');
    const __m256i close = _mm256_set1_epi8('}');
    for (int i = 0; i < 2; ++i) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32 * i));
        const __m256i folded = _mm256_or_si256(v, lower);
        const auto bits = [&](__m256i equal) {
            return std::uint64_t(std::uint32_t(_mm256_movemask_epi8(equal))) << (32 * i);
        };
        b.quote |= bits(_mm256_cmpeq_epi8(v, quote));
        b.backslash |= bits(_mm256_cmpeq_epi8(v, backslash));
        b.open |= bits(_mm256_cmpeq_epi8(folded, open));
        b.close |= bits(_mm256_cmpeq_epi8(folded, close));
    }
#elif defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    // '[' and '{' differ only in the bit 0x20, as do ']' and '}'.
    const __m128i lower = _mm_set1_epi8(0x20);
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
        const __m128i folded = _mm_or_si128(v, lower);
        const auto bits = [&](__m128i equal) {
            return std::uint64_t(std::uint32_t(_mm_movemask_epi8(equal))) << (16 * i);
        };
        b.quote |= bits(_mm_cmpeq_epi8(v, quote));
        b.backslash |= bits(_mm_cmpeq_epi8(v, backslash));
        b.open |= bits(_mm_cmpeq_epi8(folded, open));
        b.close |= bits(_mm_cmpeq_epi8(folded, close));
    }
#else
    for (int i = 0; i < 64; ++i) {
        const std::uint64_t bit = std::uint64_t(1) << i;
        const char c = bytes[i];
        b.quote |= c == '"' ? bit : 0;
        b.backslash |= c == '\\' ? bit : 0;
        b.open |= (c | 0x20) == '{' ? bit : 0;
        b.close |= (c | 0x20) == '}' ? bit : 0;
    }
#endif
    return b;
}

// Bit i set when an odd number of bits at or below i are.
std::uint64_t prefixXor(std::uint64_t x) {
#if defined(__PCLMUL__)
    // A carry-less product with all ones is that running xor.
    const __m128i product = _mm_clmulepi64_si128(_mm_set_epi64x(0, std::int64_t(x)), _mm_set1_epi8(-1), 0);
    return std::uint64_t(_mm_cvtsi128_si64(product));
#else
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
#endif
}

// The bytes a backslash escapes. Blocks without one, nearly all, cost nothing here.
std::uint64_t escapedIn(std::uint64_t backslash, bool& carried) {
    if (!backslash && !carried)
        return 0;
    std::uint64_t escaped = 0;
    bool next = carried;
    for (int i = 0; i < 64; ++i) {
        const std::uint64_t bit = std::uint64_t(1) << i;
        if (next) {
            escaped |= bit;
            next = false;
        } else if (backslash & bit) {
            next = true;
        }
    }
    carried = next;
    return escaped;
}

// The matching ']' or '}' of the '[' or '{' at `from`, outside strings; brackets and braces count
// alike, which valid JSON allows and the parse after checks.
std::size_t matchingClose(std::string_view json, std::size_t from) {
    std::uint64_t inString = 0; // all ones while a string goes on past a block
    bool escaped = false;
    std::int64_t depth = 0;
    char tail[64];
    for (std::size_t at = from; at < json.size(); at += 64) {
        const char* bytes = json.data() + at;
        const std::size_t left = json.size() - at;
        if (left < 64) { // the last block, blanks behind it
            std::memset(tail, ' ', sizeof tail);
            std::memcpy(tail, bytes, left);
            bytes = tail;
        }
        const Block b = blockAt(bytes);
        const std::uint64_t quotes = b.quote & ~escapedIn(b.backslash, escaped);
        const std::uint64_t strings = prefixXor(quotes) ^ inString;
        inString = std::uint64_t(0) - (strings >> 63);
        const std::uint64_t opens = b.open & ~strings;
        const std::uint64_t closes = b.close & ~strings;
        // Most blocks cannot bring the depth back to nought.
        if (depth > std::popcount(closes)) {
            depth += std::popcount(opens) - std::popcount(closes);
            continue;
        }
        for (std::uint64_t marks = opens | closes; marks; marks &= marks - 1) {
            const int i = std::countr_zero(marks);
            depth += (opens >> i) & 1 ? 1 : -1;
            if (depth == 0)
                return at + std::size_t(i);
        }
    }
    return kNone;
}

bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The root object, one field after the other; values are skipped over, the list's objects noted.
class Scan {
public:
    Scan(std::string_view json, std::string_view key) : m_json(json), m_key(key) {}

    std::optional<ListOutline> run() {
        if (!take('{'))
            return std::nullopt;
        bool found = false;
        ListOutline outline;
        if (!at('}')) {
            for (;;) {
                if (!at('"'))
                    return std::nullopt;
                const std::size_t keyStart = m_at + 1;
                if (!skipString())
                    return std::nullopt;
                const std::string_view key = m_json.substr(keyStart, m_at - 1 - keyStart);
                if (key.find('\\') != kNone || !take(':'))
                    return std::nullopt; // an escaped key might be ours
                if (key == m_key) {
                    if (found || !list(outline))
                        return std::nullopt;
                    found = true;
                } else if (!skipValue()) {
                    return std::nullopt;
                }
                if (!take(','))
                    break;
            }
        }
        if (!found || !take('}'))
            return std::nullopt;
        blanks();
        if (m_at != m_json.size())
            return std::nullopt;
        return outline;
    }

private:
    void blanks() {
        while (m_at < m_json.size() && isBlank(m_json[m_at]))
            ++m_at;
    }
    bool at(char c) {
        blanks();
        return m_at < m_json.size() && m_json[m_at] == c;
    }
    bool take(char c) {
        if (!at(c))
            return false;
        ++m_at;
        return true;
    }
    // From its opening quote to past its closing one.
    bool skipString() {
        if (!at('"'))
            return false;
        for (++m_at; m_at < m_json.size(); ++m_at) {
            if (m_json[m_at] == '\\')
                ++m_at;
            else if (m_json[m_at] == '"') {
                ++m_at;
                return true;
            }
        }
        return false;
    }
    bool skipValue() {
        blanks();
        if (m_at >= m_json.size())
            return false;
        const char c = m_json[m_at];
        if (c == '"')
            return skipString();
        if (c == '{' || c == '[') {
            const std::size_t end = matchingClose(m_json, m_at);
            m_at = end == kNone ? kNone : end + 1;
            return end != kNone;
        }
        // A number or a word: up to what ends it.
        const std::size_t start = m_at;
        while (m_at < m_json.size() && !isBlank(m_json[m_at]) && m_json[m_at] != ',' && m_json[m_at] != '}')
            ++m_at;
        return m_at > start;
    }
    bool list(ListOutline& outline) {
        if (!at('['))
            return false;
        outline.open = m_at++;
        if (!at(']')) {
            do {
                if (!at('{'))
                    return false;
                const std::size_t end = matchingClose(m_json, m_at);
                if (end == kNone)
                    return false;
                outline.objects.push_back(m_json.substr(m_at, end + 1 - m_at));
                m_at = end + 1;
            } while (take(','));
        }
        if (!at(']'))
            return false;
        outline.close = m_at++;
        return true;
    }

    std::string_view m_json;
    std::string_view m_key;
    std::size_t m_at = 0;
};

} // namespace

std::optional<ListOutline> outlineRootList(std::string_view json, std::string_view key) {
    return Scan(json, key).run();
}

} // namespace TESSARO_JSON_KERNEL
} // namespace platform::json
