/*
 * Two single-pass text scans: one rewrites control bytes as visible escapes, the other tracks
 * bracket depth with a counter instead of recursion, so its own stack use does not grow with the
 * nesting it measures.
 */
#include "foundation/InputChecks.h"

namespace vm {

std::string EscapeForMessage(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        // Compared as an unsigned byte, so UTF-8 bytes from 0x80 up are copied unchanged; byte
        // 0x1b becomes \x1b.
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

std::string FindOverDeepJson(std::string_view text, int maxDepth) {
    int depth = 0;
    std::size_t line = 1;
    std::size_t lineStart = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        }
        if (inString) {
            if (c == '\\') {
                ++i; // the escaped character never ends the string
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                return "line " + std::to_string(line) + ", column " +
                       std::to_string(i - lineStart + 1);
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closer at depth 0 is ignored; a negative depth would let later nesting pass
            // the limit.
            --depth;
        }
    }
    return {};
}

} // namespace vm
