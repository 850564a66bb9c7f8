#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _TTF_Font;

namespace platform {

// What to ask fontconfig for: a family (empty for any), a language the font must cover
// (empty for any, "zh-cn" for Simplified Chinese), and a weight.
struct FontQuery {
    std::string family;
    std::string language;
    bool bold = false;
};

struct FontFile {
    std::string path;
    int index = 0; // face inside a collection (.ttc)
};

// The installed font that fontconfig picks for the query, or none with the reason in *error.
// Fontconfig always offers a best match; a match that does not have the family or cover the
// language asked for counts as not found, so a missing package is reported, not papered over.
std::optional<FontFile> FindFont(const FontQuery& query, std::string* error = nullptr);

enum class FontFace { Latin, LatinBold, Chinese, ChineseBold, Count };

// The game's fonts: DejaVu Sans for Latin text and WenQuanYi Micro Hei for Chinese (which also
// covers Latin), found through fontconfig once and opened per pixel size on first use.
// SDL_ttf must be initialised while it lives.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when no font at all was found (then nothing can be drawn as text).
    bool Available() const;
    bool Has(FontFace face) const;
    // The font of the face at a pixel size (1..512), or the nearest face that exists; none
    // when there is no font at all or it fails to open.
    _TTF_Font* Get(FontFace face, int pixelSize);
    // Latin, or Chinese when the Latin font lacks a character of the text.
    FontFace FaceFor(std::string_view utf8, bool bold);
    // The text cut where its face lacks a character that the other face has (a "∙" in a
    // Chinese line, which the Chinese font does not draw): each piece in the face that draws it.
    struct Piece {
        FontFace face;
        std::string text;
    };
    std::vector<Piece> Pieces(std::string_view utf8, bool bold);
    std::size_t OpenCount() const { return open_.size(); }

private:
    struct Closer {
        void operator()(_TTF_Font* font) const;
    };
    FontFace Resolve(FontFace face) const;

    std::optional<FontFile> files_[static_cast<int>(FontFace::Count)];
    std::map<std::pair<int, int>, std::unique_ptr<_TTF_Font, Closer>> open_;
};

// Decodes one UTF-8 character at text[i], advancing i; malformed bytes read as U+FFFD.
char32_t NextCodepoint(std::string_view text, std::size_t& i);

} // namespace platform
