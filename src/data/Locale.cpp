#include "data/Locale.h"

namespace vm {

namespace {
// Until the settings are loaded, texts come in Traditional Chinese.
int currentLanguage = Locale::ChineseTraditional;
} // namespace

int Locale::Language() { return currentLanguage; }
void Locale::SetLanguage(int language) { currentLanguage = language; }

} // namespace vm
