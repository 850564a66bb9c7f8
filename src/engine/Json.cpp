/*
 * Turns JSON text into a tree of values by recursive descent and reads that tree back with checked
 * accessors. Parsing runs over one cursor (offset, line, column) that only Advance moves; each
 * Parse function starts on the first character of its construct and leaves the cursor just past
 * the last, while callers skip the white space between. Every parsed value is stamped with its
 * position and shares one source name, so a later wrong-type read can still name the spot. Errors
 * leave as JsonError exceptions, so no partial tree reaches the caller.
 */
#include "engine/Json.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Deep enough for any content file, shallow enough that hostile input cannot exhaust the stack.
constexpr int MaxDepth = 200;
} // namespace

class JsonParser {
public:
    // Copies the source name into a shared string that the values keep alive after the parser is
    // gone. The text is only viewed, so it must outlive the parse.
    JsonParser(std::string_view text, std::string_view source)
        : text_(text), source_(std::make_shared<const std::string>(source)) {}

    Json ParseDocument() {
        // A byte-order mark is tolerated: editors on some systems write one.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
            Advance(3);
        }
        SkipSpace();
        Json value = ParseValue(0);
        SkipSpace();
        if (pos_ < text_.size()) {
            Fail("unexpected text after the end of the document");
        }
        return value;
    }

private:
    [[noreturn]] void Fail(const std::string& message) const { FailAt(line_, column_, message); }
    [[noreturn]] void FailAt(int line, int column, const std::string& message) const {
        throw JsonError(*source_ + ":" + std::to_string(line) + ":" + std::to_string(column) +
                        ": " + message);
    }

    bool AtEnd() const { return pos_ >= text_.size(); }
    // Yields '\0' at the end, so callers can compare characters without a bounds check; '\0'
    // matches none of the characters they look for.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    // Counts bytes, not letters: a two-byte UTF-8 character moves the column by 2. It stops at the
    // end of the text even when n asks for more.
    void Advance(std::size_t n = 1) {
        for (std::size_t i = 0; i < n && pos_ < text_.size(); ++i) {
            if (text_[pos_] == '\n') {
                ++line_;
                column_ = 1;
            } else {
                ++column_;
            }
            ++pos_;
        }
    }

    void SkipSpace() {
        while (!AtEnd()) {
            char c = Peek();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return;
            }
            Advance();
        }
    }

    static std::string Describe(char c) {
        if (c == '\0') {
            return "the end of the text";
        }
        // Plain char may be signed, so bytes from 0x80 up would compare as negative without the
        // cast. Bytes that are not printable ASCII are shown by number.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            return "a byte " + std::to_string(static_cast<unsigned char>(c));
        }
        return std::string("'") + c + "'";
    }

    // Call this before consuming anything: it stamps the cursor's present position as the place
    // where the value begins.
    Json Start(Json::Type type) const {
        Json v;
        v.type_ = type;
        v.source_ = source_;
        v.line_ = line_;
        v.column_ = column_;
        return v;
    }

    // The outermost value has depth 0 and each array or object adds 1, so 201 nested arrays pass
    // and a value inside the innermost one, at depth 201, fails. The check runs before any further
    // recursion.
    Json ParseValue(int depth) {
        if (depth > MaxDepth) {
            Fail("the document nests deeper than " + std::to_string(MaxDepth) + " levels");
        }
        char c = Peek();
        switch (c) {
        case '{':
            return ParseObject(depth);
        case '[':
            return ParseArray(depth);
        case '"': {
            Json v = Start(Json::Type::String);
            v.string_ = ParseString();
            return v;
        }
        case 't':
            return ParseWord("true", Json::Type::Bool, true);
        case 'f':
            return ParseWord("false", Json::Type::Bool, false);
        case 'n':
            return ParseWord("null", Json::Type::Null, false);
        default:
            if (c == '-' || (c >= '0' && c <= '9')) {
                return ParseNumber();
            }
            Fail("expected a value, found " + Describe(c));
        }
    }

    Json ParseWord(std::string_view word, Json::Type type, bool value) {
        Json v = Start(type);
        // Compares just the length of the word. For "trueish" this succeeds, and the leftover
        // "ish" is rejected by the caller, which expects a separator, a closing bracket or the end
        // of the document.
        if (text_.substr(pos_, word.size()) != word) {
            Fail("expected a value, found " + Describe(Peek()));
        }
        Advance(word.size());
        v.bool_ = value;
        return v;
    }

    // Walks the JSON number grammar first, then converts exactly the span it walked. The walk
    // enforces rules that std::from_chars does not, such as no leading zeros and a digit after the
    // point.
    Json ParseNumber() {
        Json v = Start(Json::Type::Number);
        std::size_t start = pos_;
        // Consumes a run of digits and returns its length; 0 tells the caller that a required
        // digit is missing.
        auto digits = [this] {
            std::size_t n = 0;
            while (Peek() >= '0' && Peek() <= '9') {
                Advance();
                ++n;
            }
            return n;
        };
        if (Peek() == '-') {
            Advance();
        }
        // A leading 0 must be the whole integer part: 0.5 and 0e1 pass, 01 fails.
        if (Peek() == '0') {
            Advance();
            if (Peek() >= '0' && Peek() <= '9') {
                Fail("a number may not start with 0");
            }
        } else if (digits() == 0) {
            Fail("expected a digit, found " + Describe(Peek()));
        }
        if (Peek() == '.') {
            Advance();
            if (digits() == 0) {
                Fail("expected a digit after the decimal point, found " + Describe(Peek()));
            }
        }
        if (Peek() == 'e' || Peek() == 'E') {
            Advance();
            if (Peek() == '+' || Peek() == '-') {
                Advance();
            }
            if (digits() == 0) {
                Fail("expected a digit in the exponent, found " + Describe(Peek()));
            }
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        auto [end, ec] = std::from_chars(first, last, v.number_);
        // Catches numbers that do not fit a double, such as 1e999. The cursor is already past the
        // number, so the error uses the start position saved in v.
        if (ec == std::errc::result_out_of_range ||
            (ec == std::errc() && !std::isfinite(v.number_))) {
            FailAt(v.line_, v.column_,
                   "the number " + std::string(first, last) + " is out of range");
        }
        if (ec != std::errc() || end != last) {
            FailAt(v.line_, v.column_, "malformed number " + std::string(first, last));
        }
        return v;
    }

    // Expects the cursor just after the 'u' and consumes four digits, most significant first: 00e9
    // gives 14 * 16 + 9 = 233.
    unsigned ParseHex4() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            char c = Peek();
            unsigned d;
            if (c >= '0' && c <= '9') {
                d = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                d = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                d = static_cast<unsigned>(c - 'A' + 10);
            } else {
                Fail("expected four hexadecimal digits after \\u, found " + Describe(c));
            }
            value = value * 16 + d;
            Advance();
        }
        return value;
    }

    // Writes one code point as one to four bytes: a lead byte holding the top bits, then six bits
    // per following byte. For 0xE9 that is 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. ParseString
    // has already ruled out lone surrogates, and a pair yields at most 0x10FFFF.
    static void AppendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Reads both string values and object keys, starting on the opening quote and returning the
    // text with its escapes decoded. The start is remembered because an unclosed string is noticed
    // only at the end of the text, far from the cause.
    std::string ParseString() {
        int line = line_, column = column_;
        Advance(); // opening quote
        std::string out;
        while (true) {
            if (AtEnd()) {
                FailAt(line, column, "the string that starts here is not closed");
            }
            char c = Peek();
            if (c == '"') {
                Advance();
                return out;
            }
            // The cast keeps UTF-8 bytes from 0x80 up out of this test; they are copied unchanged
            // below. A raw line break inside a string is refused here.
            if (static_cast<unsigned char>(c) < 0x20) {
                Fail("a control character must be escaped inside a string");
            }
            if (c != '\\') {
                out += c;
                Advance();
                continue;
            }
            Advance();
            char e = Peek();
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                Advance();
                unsigned cp = ParseHex4();
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (Peek() != '\\' || pos_ + 1 >= text_.size() || text_[pos_ + 1] != 'u') {
                        Fail("a high surrogate must be followed by a low surrogate");
                    }
                    Advance(2);
                    unsigned low = ParseHex4();
                    if (low < 0xDC00 || low > 0xDFFF) {
                        Fail("a high surrogate must be followed by a low surrogate");
                    }
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    Fail("a low surrogate without a high one");
                }
                AppendUtf8(out, cp);
                continue; // ParseHex4 has advanced past the digits
            }
            default:
                // Also reached when the text ends right after the backslash; '?' then stands in
                // for the absent character.
                Fail("unknown escape \\" + std::string(1, e == '\0' ? '?' : e));
            }
            // Steps past the letter of a one-character escape.
            Advance();
        }
    }

    // An empty array is settled before the loop, so inside it a value must follow each comma: in
    // "[1,]" ParseValue meets ']' and fails.
    Json ParseArray(int depth) {
        Json v = Start(Json::Type::Array);
        Advance(); // [
        SkipSpace();
        if (Peek() == ']') {
            Advance();
            return v;
        }
        while (true) {
            SkipSpace();
            v.items_.push_back(ParseValue(depth + 1));
            SkipSpace();
            if (Peek() == ',') {
                Advance();
                continue;
            }
            if (Peek() == ']') {
                Advance();
                return v;
            }
            Fail("expected ',' or ']' in the array, found " + Describe(Peek()));
        }
    }

    // Follows the same scheme as ParseArray, with a key and a colon before each value. A trailing
    // comma fails because the loop then demands a quoted key.
    Json ParseObject(int depth) {
        Json v = Start(Json::Type::Object);
        Advance(); // {
        SkipSpace();
        if (Peek() == '}') {
            Advance();
            return v;
        }
        while (true) {
            SkipSpace();
            if (Peek() != '"') {
                Fail("expected a key in quotes, found " + Describe(Peek()));
            }
            // Saved before ParseString moves the cursor, so that a duplicate is reported at the
            // second key itself.
            int keyLine = line_, keyColumn = column_;
            std::string key = ParseString();
            for (const auto& m : v.members_) {
                if (m.first == key) {
                    FailAt(keyLine, keyColumn, "the key \"" + key + "\" appears twice");
                }
            }
            SkipSpace();
            if (Peek() != ':') {
                Fail("expected ':' after the key \"" + key + "\", found " + Describe(Peek()));
            }
            Advance();
            SkipSpace();
            // std::move is only a cast here; the key is moved when the pair is built, after
            // ParseValue has returned. If ParseValue throws, no member is added.
            v.members_.emplace_back(std::move(key), ParseValue(depth + 1));
            SkipSpace();
            if (Peek() == ',') {
                Advance();
                continue;
            }
            if (Peek() == '}') {
                Advance();
                return v;
            }
            Fail("expected ',' or '}' in the object, found " + Describe(Peek()));
        }
    }

    std::string_view text_;
    std::shared_ptr<const std::string> source_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
};

// The result owns its strings and shares the source name, so neither argument needs to live on
// after the call.
Json Json::Parse(std::string_view text, std::string_view source) {
    return JsonParser(text, source).ParseDocument();
}

// The names carry their article so that they fit into "expected a number, found a string".
const char* Json::TypeName(Type type) {
    switch (type) {
    case Type::Null:
        return "null";
    case Type::Bool:
        return "a boolean";
    case Type::Number:
        return "a number";
    case Type::String:
        return "a string";
    case Type::Array:
        return "an array";
    case Type::Object:
        return "an object";
    }
    return "?";
}

std::string Json::Where() const {
    // A value that was default-constructed rather than parsed has no source, so there is no
    // position to report.
    if (!source_) {
        return "json";
    }
    return *source_ + ":" + std::to_string(line_) + ":" + std::to_string(column_);
}

void Json::Fail(const std::string& message) const {
    throw JsonError(Where() + ": " + message);
}

namespace {
// Being [[noreturn]], it lets the accessors read their field straight after the type check without
// an else branch.
[[noreturn]] void WrongType(const Json& v, Json::Type wanted) {
    v.Fail(std::string("expected ") + Json::TypeName(wanted) + ", found " +
           Json::TypeName(v.type()));
}
} // namespace

bool Json::AsBool() const {
    if (type_ != Type::Bool) {
        WrongType(*this, Type::Bool);
    }
    return bool_;
}

double Json::AsNumber() const {
    if (type_ != Type::Number) {
        WrongType(*this, Type::Number);
    }
    return number_;
}

int Json::AsInt() const {
    double n = AsNumber();
    // The range is tested before the cast because converting a double outside the range of int is
    // undefined behaviour. 3.0 passes and gives 3; 3.5 differs from its floor and fails.
    if (n != std::floor(n) || n < std::numeric_limits<int>::min() ||
        n > std::numeric_limits<int>::max()) {
        Fail("expected a whole number within the range of int");
    }
    return static_cast<int>(n);
}

float Json::AsFloat() const {
    double n = AsNumber();
    // Compared as double, before narrowing: 1e39 fails, while 0.1 passes and is rounded to the
    // nearest float.
    if (std::fabs(n) > std::numeric_limits<float>::max()) {
        Fail("the number is too large for single precision");
    }
    return static_cast<float>(n);
}

const std::string& Json::AsString() const {
    if (type_ != Type::String) {
        WrongType(*this, Type::String);
    }
    return string_;
}

// The reference points into this value, so it is valid only while the value exists and is not
// assigned to.
const std::vector<Json>& Json::Items() const {
    if (type_ != Type::Array) {
        WrongType(*this, Type::Array);
    }
    return items_;
}

const std::vector<Json::Member>& Json::Members() const {
    if (type_ != Type::Object) {
        WrongType(*this, Type::Object);
    }
    return members_;
}

// Returns a pointer into members_, owned by this value. Keys are unique in a parsed object, so the
// first match is the only one.
const Json* Json::Find(std::string_view key) const {
    if (type_ != Type::Object) {
        return nullptr;
    }
    for (const auto& m : members_) {
        if (m.first == key) {
            return &m.second;
        }
    }
    return nullptr;
}

const Json& Json::At(std::string_view key) const {
    // Checked here because Find answers null for a non-object too, which would be misreported as a
    // missing key.
    if (type_ != Type::Object) {
        WrongType(*this, Type::Object);
    }
    if (const Json* v = Find(key)) {
        return *v;
    }
    // The position in the message is that of the object, since an absent key has none.
    Fail("missing the key \"" + std::string(key) + "\"");
}

} // namespace engine
