#pragma once

#include <string>

namespace vm {

// The text of a three-language record field in the current language: Traditional Chinese gives
// the "Tw" text, Simplified Chinese the "Cn" text, any other language the English one.
const std::string& LocalizedText(const std::string& en, const std::string& cn,
                                 const std::string& tw);

} // namespace vm
