/*
 * Helpers that turn hex digits or plain text into the engine's bytes.
 */
#pragma once

#include "engine/Services.h"

#include <cstdint>
#include <string>

namespace testing_support {

// "0c60c8..." as bytes.
inline engine::Bytes FromHex(const std::string& hex) {
    engine::Bytes bytes;
    // Two digits make one byte, so "0c60" gives 12 and 96.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

inline engine::Bytes FromText(const std::string& text) {
    return engine::Bytes(text.begin(), text.end());
}

} // namespace testing_support
