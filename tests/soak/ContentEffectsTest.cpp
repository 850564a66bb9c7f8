// What the scripted player met on its first floors: a status row whose effect had no look, so
// that applying the status logged "Unknown template" instead of showing it. Every effect a skill
// or status row names must have a look, from which its template is made.

#include "foundation/Looks.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

TEST(ContentEffects, EverySkillAndStatusEffectHasALook) {
    const std::filesystem::path content = std::filesystem::path(VM_SOURCE_DIR) / "content";
    std::ifstream looks(content / "looks.json");
    std::ostringstream text;
    text << looks.rdbuf();
    vm::Looks::Load(text.str());
    const struct {
        const char* table;
        std::vector<const char*> fields;
    } tables[] = {
        {"Status", {"Animation"}},
        {"Skill", {"EffectAnimation", "HitAnimation", "ChannlingAnimation"}},
    };
    for (const auto& table : tables) {
        for (const auto& row :
             ReadJson(content / "database" / (std::string(table.table) + ".json"))) {
            for (const char* field : table.fields) {
                const std::string path = row.value(field, std::string{});
                if (path.rfind("FX/", 0) == 0) {
                    EXPECT_NE(vm::Looks::Find(path), nullptr)
                        << table.table << " " << row.value("ID", 0) << " " << field << ": " << path;
                }
            }
        }
    }
    vm::Looks::Clear();
}

} // namespace
