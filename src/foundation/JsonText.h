#pragma once

// The one way the game parses a JSON text with nlohmann's reader: nesting is bounded first
// (InputChecks.h), so that no copy, comparison, writer or reader of the value recurses deeper
// than that, and a failure names the text and where in it.

#include "foundation/InputChecks.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vm {

// A text that is not JSON, or nests too deeply: "Level.json: line 3, column 9: ...".
class JsonTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `text` parsed as one JSON value (nlohmann::json or nlohmann::ordered_json). `source` names
// the text in the message: a file, a record key.
template <class Json = nlohmann::json>
Json ParseJsonText(std::string_view text, std::string_view source, int maxDepth = MaxJsonDepth) {
    const std::string name = EscapeForMessage(source);
    if (std::string where = FindOverDeepJson(text, maxDepth); !where.empty()) {
        throw JsonTextError(name + ": " + where + ": the text nests deeper than " +
                            std::to_string(maxDepth) + " levels of arrays and objects");
    }
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw JsonTextError(name + ": not valid JSON: " + EscapeForMessage(e.what()));
    }
}

} // namespace vm
