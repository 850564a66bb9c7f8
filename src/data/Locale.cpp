#include "data/Locale.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>

namespace vm {

namespace {

// Until the settings are loaded, texts come in Traditional Chinese.
int currentLanguage = Locale::ChineseTraditional;

struct Texts {
    std::string_view key;
    std::string_view english;
    std::string_view simplified;
    std::string_view traditional;
};

constexpr Texts table[] = {
#define VM_LOCALE3(key, en, cn, tw) {#key, en, cn, tw},
#define VM_LOCALE2(key, en, zh) {#key, en, zh, zh},
#define VM_LOCALE1(key, text) {#key, text, text, text},
#include "data/LocaleTable.inc"
};

constexpr std::size_t keyCount = std::size(table);

// The row of each key in the table, so that a key's function reaches its texts directly.
enum class Row : std::size_t {
#define VM_LOCALE_KEY(key) key,
#include "data/LocaleTable.inc"
#undef VM_LOCALE_KEY
};

constexpr std::array<std::string_view, keyCount> keys = [] {
    std::array<std::string_view, keyCount> result{};
    for (std::size_t i = 0; i < keyCount; ++i) {
        result[i] = table[i].key;
    }
    return result;
}();

// Rows sorted by key name, built by the compiler: a lookup by name is a binary search with no
// start-up cost (an item window looks up one label per attribute line).
constexpr std::array<std::uint16_t, keyCount> rowsByName = [] {
    std::array<std::uint16_t, keyCount> result{};
    std::iota(result.begin(), result.end(), std::uint16_t{0});
    std::sort(result.begin(), result.end(),
              [](std::uint16_t a, std::uint16_t b) { return table[a].key < table[b].key; });
    return result;
}();

std::string_view Pick(std::string_view english, std::string_view simplified,
                      std::string_view traditional) {
    switch (currentLanguage) {
    case Locale::ChineseSimplified:
        return simplified;
    case Locale::ChineseTraditional:
        return traditional;
    default:
        return english;
    }
}

std::string_view Pick(const Texts& texts) {
    return Pick(texts.english, texts.simplified, texts.traditional);
}

std::string TextOf(Row row) {
    return std::string(Pick(table[static_cast<std::size_t>(row)]));
}

} // namespace

int Locale::Language() {
    return currentLanguage;
}
void Locale::SetLanguage(int language) {
    currentLanguage = language;
}

#define VM_LOCALE_KEY(key)                                                                         \
    std::string Locale::key() {                                                                    \
        return TextOf(Row::key);                                                                   \
    }
#include "data/LocaleTable.inc"
#undef VM_LOCALE_KEY

std::optional<std::string> Locale::GetValueByKey(std::string_view key) {
    const auto found = std::lower_bound(
        rowsByName.begin(), rowsByName.end(), key,
        [](std::uint16_t row, std::string_view name) { return table[row].key < name; });
    if (found == rowsByName.end() || table[*found].key != key) {
        return std::nullopt;
    }
    return std::string(Pick(table[*found]));
}

std::string Locale::Choose(std::string_view english, std::string_view simplified,
                           std::string_view traditional) {
    return std::string(Pick(english, simplified, traditional));
}

std::span<const std::string_view> Locale::Keys() {
    return keys;
}

} // namespace vm
