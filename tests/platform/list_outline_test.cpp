#include "platform/core/json/json_kernel.h"
#include "platform/core/json/list_outline.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each build of the scan this processor runs: the program uses the AVX2 one where it can.
struct Kernel {
    const char* name;
    std::optional<platform::json::ListOutline> (*outlineRootList)(std::string_view, std::string_view);
};
std::vector<Kernel> kernels() {
    std::vector<Kernel> all{{"baseline", &platform::json::baseline::outlineRootList}};
#if TESSARO_HAS_AVX2_KERNEL
    if (platform::json::avx2KernelAvailable())
        all.push_back({"avx2", &platform::json::avx2::outlineRootList});
#endif
    return all;
}

// Objects whose strings hold every byte that could pass for structure (braces, brackets, escaped
// quotes, a backslash escaped before a closing quote), each a byte longer than the one before so
// that every such byte falls once on each side of the scan's 64-byte blocks.
TEST(ListOutline, FindsEachObjectWhateverItsStringsHold) {
    std::vector<std::string> objects;
    for (int n = 0; n < 140; ++n)
        objects.push_back(R"({"name":")" + std::string(std::size_t(n), 'x') +
                          R"(\"}{[ \\","list":[{"a":"]}"},[]],)" + R"("n":)" + std::to_string(n) + "}");
    objects.push_back("{}"); // the last, right before the end of the answer
    std::string json = R"({"year":2025, "name":"items", "other":{"items":[{"a":1}]}, "items" : [ )";
    for (std::size_t i = 0; i < objects.size(); ++i)
        json += (i ? " ,\n" : "") + objects[i];
    json += "\t],\"month\":3}";

    for (const Kernel& kernel : kernels()) {
        SCOPED_TRACE(kernel.name);
        const auto outline = kernel.outlineRootList(json, "items");
        ASSERT_TRUE(outline);
        ASSERT_EQ(outline->objects.size(), objects.size());
        for (std::size_t i = 0; i < objects.size(); ++i)
            EXPECT_EQ(outline->objects[i], objects[i]) << "object " << i;
        EXPECT_EQ(json.substr(outline->open - 10, 11), R"("items" : [)"); // the root's list, not the other's
        EXPECT_EQ(json.substr(outline->close), "],\"month\":3}");

        const auto empty = kernel.outlineRootList(R"({"items":[ ]})", "items");
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->objects.empty());
    }
}

// Anything unusual, and the answer is read whole instead: nothing is guessed.
TEST(ListOutline, GivesNothingForAnythingUnusual) {
    const struct {
        const char* what;
        const char* json;
    } cases[] = {
        {"the list null", R"({"items":null})"},
        {"an element not an object", R"({"items":[{},1]})"},
        {"a comma after the last element", R"({"items":[{},]})"},
        {"no comma between elements", R"({"items":[{} {}]})"},
        {"two commas between elements", R"({"items":[{},,{}]})"},
        {"the key twice", R"({"items":[{}],"items":[]})"},
        {"the key with an escape", R"({"it\u0065ms":[{}]})"},
        {"the key missing", R"({"year":2025,"month":3})"},
        {"a list at the root", R"([{"items":[{}]}])"},
        {"something after the root", R"({"items":[{}]} x)"},
        {"an object never closed", R"({"items":[{"a":"}"]})"},
        {"a string never closed", R"({"items":[{}],"x":"abc})"},
        {"no colon after a key", R"({"x" 1,"items":[{}]})"},
        {"nothing", ""},
    };
    for (const Kernel& kernel : kernels())
        for (const auto& c : cases)
            EXPECT_FALSE(kernel.outlineRootList(c.json, "items")) << kernel.name << ": " << c.what;
}

} // namespace
