#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A malformed document or a value of the wrong kind. The message starts with "source:line:column"
// so that whoever edits the file finds the spot.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A small JSON document model for the engine's own content files (the game's records use their
// own library). Objects keep their members in file order; a key may appear only once.
class Json {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, Json>;

    Json() = default;

    // Parses a whole document; anything but white space after the value is an error.
    // `source` names the text in messages ("clips.json").
    static Json Parse(std::string_view text, std::string_view source = "json");

    Type type() const { return type_; }
    bool IsNull() const { return type_ == Type::Null; }
    bool IsBool() const { return type_ == Type::Bool; }
    bool IsNumber() const { return type_ == Type::Number; }
    bool IsString() const { return type_ == Type::String; }
    bool IsArray() const { return type_ == Type::Array; }
    bool IsObject() const { return type_ == Type::Object; }

    // Typed reads; a value of another kind is a JsonError naming where it stands.
    bool AsBool() const;
    double AsNumber() const;
    // A number that is a whole value within the range of int.
    int AsInt() const;
    float AsFloat() const;
    const std::string& AsString() const;
    const std::vector<Json>& Items() const;
    const std::vector<Member>& Members() const;

    // The member with that key, or none (also none when this is not an object).
    const Json* Find(std::string_view key) const;
    // The member with that key; a missing one is a JsonError.
    const Json& At(std::string_view key) const;

    // Where the value starts in its document, for messages: "clips.json:12:7".
    std::string Where() const;
    // A JsonError whose message is Where() + ": " + message.
    [[noreturn]] void Fail(const std::string& message) const;

    static const char* TypeName(Type type);

private:
    friend class JsonParser;

    Type type_ = Type::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<Json> items_;
    std::vector<Member> members_;
    std::shared_ptr<const std::string> source_;
    int line_ = 0;
    int column_ = 0;
};

} // namespace engine
