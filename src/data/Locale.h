#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vm {

// Every interface text of the game in English, Simplified and Traditional Chinese, and the
// current language (a device-language number: 10 English, 40 Simplified Chinese, 41 Traditional
// Chinese, 42 unset; any other number reads as English).
//
// Each text key is a static function of the same name (`Locale::InventoryIsFull()`), and the same
// names look texts up at run time (`GetValueByKey("ExtraMaxHP")`), since stat keys, skill factor
// names and job names arrive as data. Texts are chosen at every call, never kept, so a label
// filled after a change of language shows the new language.
class Locale {
public:
    static constexpr int English = 10;
    static constexpr int ChineseSimplified = 40;
    static constexpr int ChineseTraditional = 41;
    static constexpr int Unset = 42;

    static int Language();
    static void SetLanguage(int language);

#define VM_LOCALE_KEY(key) static std::string key();
#include "data/LocaleTable.inc"
#undef VM_LOCALE_KEY

    // The text of the key named exactly `key` (case-sensitive); none for a name that is no key.
    static std::optional<std::string> GetValueByKey(std::string_view key);

    // Every key, in table order (the stat keys first, in the order of the stat bag).
    static std::span<const std::string_view> Keys();

    // Whichever of the three texts the current language reads, for the few texts that are no
    // keys of the table.
    static std::string Choose(std::string_view english, std::string_view simplified,
                              std::string_view traditional);
};

} // namespace vm
