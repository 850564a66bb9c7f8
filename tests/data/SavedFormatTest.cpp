// Saved files written by the game before the field lists were shared between reader and writer
// must read the same and be written back byte for byte; a record without the parts that make it
// one is refused, naming the part.

#include "data/CharacterDynamicData.h"
#include "data/GameData.h"
#include "data/GameSettings.h"
#include "data/JsonFields.h"
#include "dungeon/DungeonData.h"
#include "foundation/SaveRecords.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

using nlohmann::json;

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(VM_SOURCE_DIR) + "/tests/data/fixtures/" + name);
    EXPECT_TRUE(in) << name;
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    while (!s.empty() && s.back() == '\n') {
        s.pop_back();
    }
    return s;
}

// The record's text after reading it and writing it again.
template <class T>
std::string Rewritten(const std::string& text) {
    return vm::RecordText(json::parse(text).get<T>());
}

// The message of reading `j` as a T, or "" when it reads.
template <class T>
std::string ErrorOf(const json& j) {
    try {
        j.get<T>();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

struct Format {
    const char* file;
    std::function<std::string(const std::string&)> rewrite;
    std::function<std::string(const json&)> error;
};

const Format Formats[] = {
    {"saved_run.json", Rewritten<vm::DungeonData>, ErrorOf<vm::DungeonData>},
    {"saved_player.json", Rewritten<vm::CharacterDynamicData>, ErrorOf<vm::CharacterDynamicData>},
    {"saved_account.json", Rewritten<vm::GameData>, ErrorOf<vm::GameData>},
    {"saved_settings.json", Rewritten<vm::GameSettings>, ErrorOf<vm::GameSettings>},
};

const Format& FormatOf(const std::string& file) {
    for (const auto& f : Formats) {
        if (file == f.file) {
            return f;
        }
    }
    throw std::logic_error("no format " + file);
}

TEST(SavedFormat, TodaysFilesReadAndWriteBackByteForByte) {
    for (const auto& f : Formats) {
        std::string text = Fixture(f.file);
        ASSERT_FALSE(text.empty()) << f.file;
        EXPECT_EQ(f.rewrite(text), text) << f.file;
    }
}

TEST(SavedFormat, ARecordWithoutItsPartsIsRefusedNamingThePart) {
    struct Case {
        const char* file;
        // A JSON pointer to the object that loses `key`; the message must name `path`.
        const char* object;
        const char* key;
        const char* path;
    };
    const Case cases[] = {
        {"saved_run.json", "", "mapData", "mapData"},
        {"saved_run.json", "", "playerData", "playerData"},
        {"saved_run.json", "/mapData", "roomWidth", "roomWidth"},
        {"saved_run.json", "/mapData", "map", "'map'"},
        {"saved_run.json", "/enemyData/0", "CharacterId", "enemyData[0].CharacterId"},
        {"saved_run.json", "/playerData/Inventroy/0", "ItemConfigId",
         "playerData.Inventroy[0].ItemConfigId"},
        {"saved_run.json", "/playerData/Skills/0", "SkillId", "playerData.Skills[0].SkillId"},
        {"saved_run.json", "/mapData/fogIndex/0", "index", "fogIndex.index"},
        {"saved_player.json", "", "Job", "Job"},
        {"saved_player.json", "/Status/0", "StatusId", "Status[0].StatusId"},
        {"saved_account.json", "", "gold", "gold"},
        {"saved_account.json", "", "bank", "bank"},
    };
    for (const auto& c : cases) {
        const Format& f = FormatOf(c.file);
        json record = json::parse(Fixture(c.file));
        json& object = record[json::json_pointer(c.object)];
        ASSERT_TRUE(object.is_object() && object.contains(c.key)) << c.file << c.object;
        // A misspelt key is as absent as a missing one.
        object[std::string(c.key) + "_"] = object[c.key];
        object.erase(c.key);
        std::string message = f.error(record);
        EXPECT_NE(message.find(c.path), std::string::npos)
            << c.file << " without " << c.object << "/" << c.key << ": '" << message << "'";
    }
    EXPECT_FALSE(FormatOf("saved_run.json").error(json::object()).empty()) << "{} is no run";
    EXPECT_EQ(FormatOf("saved_settings.json").error(json::object()), "")
        << "every setting has its default";
}

} // namespace
