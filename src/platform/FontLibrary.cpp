/*
 * Finds font files through fontconfig, opens them with SDL_ttf on demand and decides which face
 * draws which text. The constructor fills files_ with one lookup per face; Get turns a face and
 * size into an open font, going through Resolve when the face is missing, and keeps it in open_.
 * FaceFor and Pieces decode text with NextCodepoint and probe those fonts for glyphs, so measuring
 * coverage can itself open a font.
 */
#include "platform/FontLibrary.h"

#include "engine/Log.h"

#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <mutex>

namespace platform {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void SetError(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

} // namespace

std::optional<FontFile> FindFont(const FontQuery& query, std::string* error) {
    if (!FcInit()) {
        SetError(error, "fontconfig could not be initialised");
        return std::nullopt;
    }
    // Fontconfig keeps its configuration until told to let go; at exit is the time.
    static std::once_flag atExit;
    // Registered once however often FindFont runs, since the constructor alone calls it for each
    // face.
    std::call_once(atExit, [] { std::atexit(FcFini); });
    FcPattern* pattern = FcPatternCreate();
    if (!query.family.empty()) {
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(query.family.c_str()));
    }
    FcLangSet* langs = nullptr;
    if (!query.language.empty()) {
        langs = FcLangSetCreate();
        FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(query.language.c_str()));
        // The pattern stores its own copy of the set, which is why langs is still destroyed
        // separately at the end.
        FcPatternAddLangSet(pattern, FC_LANG, langs);
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, query.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before the match: the first applies the user's configuration
    // rules, the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);

    std::string what = "a font";
    if (!query.family.empty()) {
        what += " of the family '" + query.family + "'";
    }
    if (!query.language.empty()) {
        what += " for the language '" + query.language + "'";
    }

    std::optional<FontFile> found;
    if (match == nullptr) {
        // substr(2) drops the leading "a ", so "a font of the family 'X'" reads "fontconfig found
        // no font of the family 'X'".
        SetError(error, "fontconfig found no " + what.substr(2));
    } else {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        FcLangSet* matchLangs = nullptr;
        int index = 0;
        bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
        if (!ok) {
            SetError(error, "fontconfig offered " + what.substr(2) + " without a file");
        }
        if (ok && !query.family.empty()) {
            // The match may list several family names (translations); any one will do.
            bool same = false;
            for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &family) == FcResultMatch;
                 ++n) {
                same = same || SameName(reinterpret_cast<const char*>(family), query.family);
            }
            if (!same) {
                ok = false;
                SetError(error, "no font of the family '" + query.family + "' is installed");
            }
        }
        if (ok && !query.language.empty()) {
            // Only an exact answer counts. A font that has the language for another territory
            // alone, say zh-tw when zh-cn is asked for, yields a different result and is turned
            // down.
            bool covers = FcPatternGetLangSet(match, FC_LANG, 0, &matchLangs) == FcResultMatch &&
                          FcLangSetHasLang(matchLangs, reinterpret_cast<const FcChar8*>(
                                                           query.language.c_str())) == FcLangEqual;
            if (!covers) {
                ok = false;
                SetError(error, "no installed font covers the language '" + query.language + "'");
            }
        }
        if (ok) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // file points into match, so the path is copied into the result before the pattern is
            // destroyed below.
            found = FontFile{reinterpret_cast<const char*>(file), index};
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    if (langs != nullptr) {
        FcLangSetDestroy(langs);
    }
    return found;
}

void FontLibrary::Closer::operator()(_TTF_Font* font) const {
    TTF_CloseFont(font);
}

FontLibrary::FontLibrary() {
    // The order must follow the FontFace enumerators, because the loop index serves both this
    // table and files_.
    const FontQuery queries[] = {
        {"DejaVu Sans", "", false},
        {"DejaVu Sans", "", true},
        {"", "zh-cn", false},
        {"", "zh-cn", true},
    };
    for (int i = 0; i < static_cast<int>(FontFace::Count); ++i) {
        std::string error;
        files_[i] = FindFont(queries[i], &error);
        // A missing bold face passes without a warning, as Resolve can put the regular one in its
        // place.
        if (!files_[i] && !queries[i].bold) {
            engine::Debug::LogWarning("Fonts: " + error +
                                      " (install fonts-dejavu-core and fonts-wqy-microhei)");
        }
    }
    if (!Available()) {
        engine::Debug::LogError("Fonts: no font was found; no text will be shown");
    }
}

FontLibrary::~FontLibrary() = default;

bool FontLibrary::Available() const {
    return files_[0] || files_[2];
}

bool FontLibrary::Has(FontFace face) const {
    return files_[static_cast<int>(face)].has_value();
}

FontFace FontLibrary::Resolve(FontFace face) const {
    // Bold falls back to the regular face (drawn bold by SDL_ttf), a script to the other one.
    static constexpr FontFace order[4][4] = {
        {FontFace::Latin, FontFace::Chinese, FontFace::LatinBold, FontFace::ChineseBold},
        {FontFace::LatinBold, FontFace::Latin, FontFace::ChineseBold, FontFace::Chinese},
        {FontFace::Chinese, FontFace::ChineseBold, FontFace::Latin, FontFace::LatinBold},
        {FontFace::ChineseBold, FontFace::Chinese, FontFace::LatinBold, FontFace::Latin},
    };
    for (FontFace f : order[static_cast<int>(face)]) {
        if (Has(f)) {
            return f;
        }
    }
    // With no face present the request comes back unchanged; its files_ slot is empty, which Get
    // reports as null.
    return face;
}

TTF_Font* FontLibrary::Get(FontFace face, int pixelSize) {
    FontFace real = Resolve(face);
    const auto& file = files_[static_cast<int>(real)];
    if (!file) {
        return nullptr;
    }
    // Clamped before the key is made, so requests for 600 and 512 pixels share one font object.
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The key is the face asked for: a bold face that fell back to regular gets its own
    // emboldened font object.
    auto key = std::make_pair(static_cast<int>(face), pixelSize);
    auto it = open_.find(key);
    if (it != open_.end()) {
        return it->second.get();
    }
    TTF_Font* font = TTF_OpenFontIndex(file->path.c_str(), pixelSize, file->index);
    if (font == nullptr) {
        engine::Debug::LogError("Fonts: cannot open '" + file->path + "': " + TTF_GetError());
        // The failure is remembered as a null entry: later calls with the same key return null
        // from the cache instead of trying the file and logging again.
        open_.emplace(key, nullptr);
        return nullptr;
    }
    bool wantBold = face == FontFace::LatinBold || face == FontFace::ChineseBold;
    bool isBold = real == FontFace::LatinBold || real == FontFace::ChineseBold;
    // Emboldens only when a bold request ended on a regular file; a real bold file would otherwise
    // be thickened twice.
    if (wantBold && !isBold) {
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // open_ owns the font from here on. Entries are not erased while the library lives, so the raw
    // pointer handed out stays valid until its destruction.
    open_.emplace(key, std::unique_ptr<TTF_Font, Closer>(font));
    return font;
}

FontFace FontLibrary::FaceFor(std::string_view utf8, bool bold) {
    FontFace latin = bold ? FontFace::LatinBold : FontFace::Latin;
    FontFace chinese = bold ? FontFace::ChineseBold : FontFace::Chinese;
    // Any size would do for the probe, since the glyphs a font file provides do not depend on it;
    // 16 is used here and in Pieces so that they share cached fonts.
    TTF_Font* font = Get(latin, 16);
    // A non-null font is not enough: without a Latin file, Get may have fallen back to a Chinese
    // one, and the Has checks catch that.
    if (font == nullptr || !(Has(FontFace::Latin) || Has(FontFace::LatinBold))) {
        return chinese;
    }
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = NextCodepoint(utf8, i);
        // Control characters such as line breaks have no glyph to look for and must not push the
        // text to the Chinese face. Empty text stays Latin.
        if (c >= 0x20 && !TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) {
            return chinese;
        }
    }
    return latin;
}

std::vector<FontLibrary::Piece> FontLibrary::Pieces(std::string_view utf8, bool bold) {
    const FontFace face = FaceFor(utf8, bold);
    const bool chinese = face == FontFace::Chinese || face == FontFace::ChineseBold;
    const FontFace other = chinese ? (bold ? FontFace::LatinBold : FontFace::Latin)
                                   : (bold ? FontFace::ChineseBold : FontFace::Chinese);
    TTF_Font* mine = Get(face, 16);
    // Has is asked first because Get would otherwise fall back, possibly to the very font already
    // in mine, and the comparison would mean nothing.
    TTF_Font* theirs = Has(other) ? Get(other, 16) : nullptr;
    std::vector<Piece> pieces;
    // With a single usable font there is nothing to choose between, so the whole text becomes one
    // piece, even when it is empty.
    if (mine == nullptr || theirs == nullptr) {
        pieces.push_back({face, std::string(utf8)});
        return pieces;
    }
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const char32_t c = NextCodepoint(utf8, i);
        const auto code = static_cast<Uint32>(c);
        // A character that neither font provides stays with the main face, so it does not cause a
        // cut.
        const bool borrowed =
            c >= 0x20 && !TTF_GlyphIsProvided32(mine, code) && TTF_GlyphIsProvided32(theirs, code);
        const FontFace use = borrowed ? other : face;
        // Neighbours with the same face share a piece: if only the middle character of "A∙B" is
        // borrowed, three pieces result.
        if (pieces.empty() || pieces.back().face != use) {
            pieces.push_back({use, std::string()});
        }
        // The original bytes are copied, not the decoded value, so the pieces joined in order give
        // back the text exactly, malformed bytes included.
        pieces.back().text.append(utf8.substr(start, i - start));
    }
    return pieces;
}

// Needs i < text.size() on entry, and advances i by at least one, which is what ends the loops of
// the callers.
char32_t NextCodepoint(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) {
        return static_cast<unsigned char>(text[k]);
    };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // The lead byte's high bits give the number of continuation bytes. For C3 A9, C3 >> 5 is 6, so
    // extra is 1; the mask 0x1F leaves 3, and (3 << 6) | 0x29 gives U+00E9, with i moved by 2.
    int extra = (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Skips the lead byte alone, so the byte that broke the sequence is decoded afresh on
            // the next call.
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

} // namespace platform
