/*
 * Returns a reference to one of its three arguments, without copying, so those strings must
 * outlive the use of the result.
 */
#include "data/LocalizedText.h"

#include "data/Locale.h"

namespace vm {

const std::string& LocalizedText(const std::string& en, const std::string& cn,
                                 const std::string& tw) {
    switch (Locale::Language()) {
    case Locale::ChineseTraditional:
        return tw;
    case Locale::ChineseSimplified:
        return cn;
    default:
        return en;
    }
}

} // namespace vm
