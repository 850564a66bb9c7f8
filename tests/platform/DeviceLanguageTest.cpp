/*
 * Runs rows of LC_ALL, LC_MESSAGES and LANG values through platform::LanguageFromLocale and
 * compares the language it picks. The values go in as arguments, so the locale of the machine
 * running the test plays no part. A mismatch prints its three inputs, which identify the row.
 */
#include "platform/LinuxDevice.h"

#include <gtest/gtest.h>
#include <string>

using engine::SystemLanguage;

// The first non-empty value settles the result even when it is not Chinese. With en_GB.UTF-8 in
// LC_ALL, the zh_CN.UTF-8 and zh_TW.UTF-8 behind it are not consulted and English is expected.
TEST(DeviceLanguage, TheFirstSetLocaleVariableChoosesTheLanguage) {
    const auto S = SystemLanguage::ChineseSimplified;
    const auto T = SystemLanguage::ChineseTraditional;
    const auto E = SystemLanguage::English;
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        SystemLanguage expected;
    } cases[] = {
        // The regions and scripts, with and without a code set.
        {"", "", "zh_CN.UTF-8", S},
        {"", "", "zh_SG", S},
        {"", "", "zh_Hans", S},
        {"", "", "zh-Hans-CN", S},
        {"", "", "zh_TW.UTF-8", T},
        {"", "", "zh_HK.BIG5-HKSCS", T},
        {"", "", "zh_MO", T},
        {"", "", "zh_Hant", T},
        {"", "", "zh-Hant-TW", T},
        {"", "", "zh_CN.GB18030@stroke", S},
        // The script wins over the region.
        {"", "", "zh_Hans_HK", S},
        {"", "", "zh_Hant_CN", T},
        // Everything else is English.
        {"", "", "zh", E},
        {"", "", "zh_US.UTF-8", E},
        {"", "", "en_US.UTF-8", E},
        {"", "", "fr_TW", E},
        {"", "", "C", E},
        {"", "", "POSIX", E},
        {"", "", "", E},
        {"", "", "zhx_CN", E},
        {"", "", "zh_CNX", E},
        {"", "", "en_US.UTF-8@Hant", E},
        // Order: LC_ALL, then LC_MESSAGES, then LANG; an empty variable is an unset one.
        {"zh_TW.UTF-8", "zh_CN.UTF-8", "en_US.UTF-8", T},
        {"en_GB.UTF-8", "zh_CN.UTF-8", "zh_TW.UTF-8", E},
        {"", "zh_CN.UTF-8", "zh_TW.UTF-8", S},
        {"", "en_US.UTF-8", "zh_TW.UTF-8", E},
        {"", "", "zh_HK", T},
    };
    for (const auto& c : cases) {
        // A failed EXPECT does not leave the loop, so one run shows all the rows that disagree.
        EXPECT_EQ(platform::LanguageFromLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
            << "LC_ALL=" << c.lcAll << " LC_MESSAGES=" << c.lcMessages << " LANG=" << c.lang;
    }
}
