/*
 * Turns the JSON text of the level table into rows ready for lookup: it parses the text, unwraps
 * an optional "Level" object, reads the fields and sorts by first level, an order RowIndexForLevel
 * needs because it stops at the first row that begins too late.
 */
#include "dungeon/LevelRows.h"

#include "data/DatabaseJson.h"
#include "dungeon/LevelConfigData.h"
#include "foundation/JsonText.h"

#include <algorithm>
#include <stdexcept>

namespace vm {

std::vector<LevelConfigData> ReadLevelRows(std::string_view text, const std::string& source) {
    nlohmann::json document;
    try {
        document = ParseJsonText(text, source);
    } catch (const JsonTextError& e) {
        throw std::runtime_error(e.what());
    }
    if (document.is_object() && document.contains("Level")) {
        document = std::move(document.at("Level"));
    }
    std::vector<LevelConfigData> rows;
    try {
        // A misspelt key would quietly leave its field at the default.
        json::UnknownKeyScope refuseUnknownKeys;
        json::ReadValue(document, rows);
    } catch (const json::FieldError& e) {
        throw std::runtime_error(EscapeForMessage(source) + ": " + e.what());
    }
    for (auto& row : rows) {
        row.SpecialMosterCount = static_cast<int>(row.SpeicalMonster.size());
    }
    // Rows with the same Level keep their order in the text, and the lookup then picks the last of
    // them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.Level < b.Level; });
    return rows;
}

} // namespace vm
