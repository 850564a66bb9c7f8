#pragma once

// The scene's labels read the same tags as the interface: one reader, in the engine.
#include "engine/ui/RichText.h"

namespace platform {

using engine::ui::NamedColor;
using engine::ui::ParseRichText;
using engine::ui::StripRichText;
using engine::ui::TextLine;
using engine::ui::TextSpan;

} // namespace platform
