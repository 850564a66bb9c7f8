#pragma once

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "foundation/Global.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {
struct AudioClip;
class IRandomSource;
} // namespace engine

namespace vm {

struct ExtraStats;
struct ItemConfigData;
struct ItemDynamicData;
enum class UIItemSubType;

// Game-wide helpers.
class Utils {
public:
    // The chance roll of every percentage test: true when value is not 0 and value >= r for a
    // uniform integer r in [0, max). So v in 1..max-1 succeeds with (v + 1) / max, max - 1 and
    // above always, 0 never. Percentages use max 100, drop rates max 10000.
    static bool TakeChance(int value, int max);
    // The same roll drawn from another stream (the looks stream for a purely visual chance).
    static bool TakeChance(int value, int max, engine::IRandomSource& source);

    // --- Scene changes and objects from templates (UtilsScenes.cpp) --------------------------

    // Every change of scene but the first goes through the loading scene: it is told the scene
    // and the message to show, and loaded by a plain load.
    static void LoadScene(Global::Scene scene, const std::string& message);
    // Back to town: unless keepSave, the run ends first (deleted and saved as none).
    static void GoTown(bool keepSave);
    // Into the battle scene for the 0-based level, preparing it first when asked (a resumed
    // run enters its saved level); the loading scene shows "Level 3" for level 2.
    static void GoBattleScene(int level, bool needToPrepare);

    // A new object of the template at a resource path, under `parent` when one is given (its
    // local position kept); an unknown path is a MissingResourceError naming it.
    static engine::GameObject& Instantiate(std::string_view path,
                                           engine::Transform* parent = nullptr);
    // The same, then placed at a world position.
    static engine::GameObject& Instantiate(std::string_view path, engine::Transform* parent,
                                           engine::Vector3 position);
    // A resource of type T by path (audio clips).
    template <class T>
    static T Instantiate(std::string_view path);

    // A new empty object carrying a new T, named after T.
    template <class T>
    static engine::GameObject& GetSkillObject() {
        auto& object = engine::CreateObject(engine::TypeName(typeid(T)));
        object.AddComponent<T>();
        return object;
    }

    // --- Item and attribute texts (UtilsTexts.cpp) --------------------------------------------

    // The rich-text colours of attribute lines.
    static constexpr std::string_view Red = "#DD2D4A";
    static constexpr std::string_view Purple = "#BCBEFF";
    static constexpr std::string_view Green = "#96E072";
    static constexpr std::string_view Blue = "#4392F1";
    static constexpr std::string_view Orange = "#F26419";
    static constexpr std::string_view Gold = "#F6AE2D";
    // Attributes that hurt their bearer when positive: red when positive, blue when negative.
    static constexpr std::array<std::string_view, 2> NerfKeys = {"PhyDmgIncreasePct",
                                                                 "MagDmgIncreasePct"};
    // Steal attributes: green when positive.
    static constexpr std::array<std::string_view, 8> GreenClassKeys = {
        "PhyLifeSteal", "PhyLifeStealPct", "MagLifeSteal", "MagLifeStealPct",
        "PhyMPSteal",   "PhyMPStealPct",   "MagMPSteal",   "MagMPStealPct"};
    // HP recovery: gold when positive.
    static constexpr std::array<std::string_view, 2> GoalClassKeys = {"HPRecover", "HPRecoverPct"};

    // The localised name of an item kind; the empty text for kinds without one.
    static std::string ItemSubTypeName(UIItemSubType type);
    // One coloured line per non-zero attribute, in the order of the stat keys:
    // "<color=#4392F1>∙ Max HP Pct +10%</color>", lines joined by "\n"; with insertFirstNewLine
    // the text also begins with one. No attribute gives the empty text.
    static std::string FormatExtraDisplay(const ExtraStats& extra, bool insertFirstNewLine);

    // A new spell-book record of the book row (none for no book): up to numberOfSkillToPick
    // prepared skills and up to two advert skills, drawn by weight from the book's list, each
    // skill at most once. A book with an empty list gives a record without lists.
    static std::shared_ptr<ItemDynamicData> CreateBook(const ItemConfigData* book,
                                                       int numberOfSkillToPick);
};

template <>
engine::AudioClip Utils::Instantiate<engine::AudioClip>(std::string_view path);

} // namespace vm
