#pragma once

namespace vm {

// Every interface text of the game in English, Simplified and Traditional Chinese, and the
// current language (a device-language number: 10 English, 40 Simplified Chinese, 41 Traditional
// Chinese, 42 unset; any other number reads as English).
class Locale {
public:
    static constexpr int English = 10;
    static constexpr int ChineseSimplified = 40;
    static constexpr int ChineseTraditional = 41;
    static constexpr int Unset = 42;

    static int Language();
    static void SetLanguage(int language);
};

} // namespace vm
