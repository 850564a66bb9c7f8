/*
 * Measures styled text, wraps it to a width and writes it back as tagged text. WrapRichText has
 * Pieces cut each line into parts that stay whole, places them one after another by the width the
 * measurer reports, and joins neighbours of equal style again. Decode is the shared step that
 * walks UTF-8 by code point, so cuts and widths follow characters and not bytes. ToRichText is
 * separate and turns finished lines into one string.
 */
#include "engine/ui/TextMeasurer.h"

#include <cstdio>

namespace engine::ui {

namespace {

// The code point at text[i] and its length in bytes; a broken sequence reads as one byte.
std::pair<char32_t, std::size_t> Decode(std::string_view text, std::size_t i) {
    auto b = static_cast<unsigned char>(text[i]);
    // The top bits of the first byte give the length of the sequence: 110 means two bytes, 1110
    // three and 11110 four. A stray continuation byte falls to the last case.
    std::size_t len = b < 0x80           ? 1
                      : (b >> 5) == 0x6  ? 2
                      : (b >> 4) == 0xE  ? 3
                      : (b >> 3) == 0x1E ? 4
                                         : 1;
    // The bounds test stops a sequence cut off at the end of the text from being read past it.
    if (len == 1 || i + len > text.size()) {
        return {b, 1};
    }
    // The mask drops the length bits and each later byte adds six. For E4 B8 AD the value goes
    // from 4 to 0x138 to 0x4E2D.
    char32_t c = b & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len; ++k) {
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    return {c, len};
}

// The smallest unit that wrapping keeps together. `span` is an index into the line's spans, from
// which the style is looked up.
struct Piece {
    std::size_t span;
    std::string text;
    bool space; // ends in white space that a break may drop
};

// A space stays at the end of its word: "ab cd" gives "ab " and "cd". Of two spaces in a row, the
// second becomes a piece of its own.
std::vector<Piece> Pieces(const TextLine& line) {
    std::vector<Piece> pieces;
    for (std::size_t s = 0; s < line.spans.size(); ++s) {
        std::string_view t = line.spans[s].text;
        std::string word;
        auto flush = [&](bool space) {
            if (!word.empty()) {
                pieces.push_back({s, word, space});
                word.clear();
            }
        };
        for (std::size_t i = 0; i < t.size();) {
            auto [c, len] = Decode(t, i);
            if (IsWideCodePoint(c)) {
                // The word collected so far must go out first, or the wide character would
                // overtake it.
                flush(false);
                pieces.push_back({s, std::string(t.substr(i, len)), false});
            } else {
                word.append(t.substr(i, len));
                if (c == ' ') {
                    flush(true);
                }
            }
            i += len;
        }
        // Ending the word with its span gives each piece exactly one style.
        flush(false);
    }
    return pieces;
}

} // namespace

// Pieces uses this to find break points and FixedWidthTextMeasurer to pick the width, so changing
// a range moves both.
bool IsWideCodePoint(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

float FixedWidthTextMeasurer::Width(std::string_view text, float size, bool /*bold*/) const {
    float w = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto [c, len] = Decode(text, i);
        // At size 20, "ab" is 10 + 10 = 20 wide, the same as a single wide character.
        w += IsWideCodePoint(c) ? size : size * 0.5f;
        i += len;
    }
    return w;
}

std::vector<TextLine> WrapRichText(const std::vector<TextLine>& lines, float width, float size,
                                   const ITextMeasurer& measurer) {
    if (width <= 0) {
        return lines;
    }
    std::vector<TextLine> out;
    for (const TextLine& line : lines) {
        const auto& spans = line.spans;
        // Each input line starts an output line, even without spans, so blank lines survive.
        out.emplace_back();
        float used = 0;
        for (Piece& piece : Pieces(line)) {
            const TextSpan& style = spans[piece.span];
            float pieceSize = style.size > 0 ? style.size : size;
            float w = measurer.Width(piece.text, pieceSize, style.bold);
            // The `used > 0` test lets a piece wider than the limit stand first on a line instead
            // of breaking forever. At size 10 with fixed widths and a limit of 50, "hello " takes
            // 30 and "world" 25, so 55 forces a break.
            if (used > 0 && used + w > width) {
                // The space that ended the last line is not drawn.
                auto& last = out.back().spans;
                if (!last.empty() && !last.back().text.empty() && last.back().text.back() == ' ') {
                    last.back().text.pop_back();
                }
                out.emplace_back();
                used = 0;
                if (piece.text.find_first_not_of(' ') == std::string::npos) {
                    continue; // the space at the break is not drawn either
                }
            }
            used += w;
            auto& cur = out.back().spans;
            // Pieces cut from one span come together again here, which keeps the number of spans
            // low.
            if (!cur.empty() && cur.back().color == style.color &&
                cur.back().colored == style.colored && cur.back().bold == style.bold &&
                cur.back().size == style.size) {
                cur.back().text += piece.text;
            } else {
                TextSpan span = style;
                span.text = piece.text;
                cur.push_back(std::move(span));
            }
        }
    }
    return out;
}

std::string ToRichText(const std::vector<TextLine>& lines, Color base) {
    std::string out;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) {
            out += '\n';
        }
        for (const TextSpan& span : lines[l].spans) {
            std::string open, close;
            // Text in the base colour gets no tag, since the renderer draws it that way already.
            if (span.colored && !(span.color == base)) {
                open += "<color=" + span.color.ToHex() + ">";
                // Each closing tag goes in front of the earlier ones, so tags close in the reverse
                // of the order they opened.
                close = "</color>" + close;
            }
            if (span.bold) {
                open += "<b>";
                close = "</b>" + close;
            }
            if (span.size > 0) {
                char buf[32];
                // %g drops needless zeros: 20 becomes "<size=20>" and 12.5 becomes "<size=12.5>".
                std::snprintf(buf, sizeof buf, "<size=%g>", static_cast<double>(span.size));
                open += buf;
                close = "</size>" + close;
            }
            out += open + span.text + close;
        }
    }
    return out;
}

} // namespace engine::ui
