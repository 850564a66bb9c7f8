#pragma once

#include "engine/Math.h"

#include <array>

namespace vm {

// The game-wide constants, in one place. Everything that sizes a saved array (inventory, bank)
// or fixes a well-known id reads it from here.
struct Global {
    // Floating combat text.
    static constexpr engine::Color CritColor{1.0f, 1.0f, 54.0f / 255.0f, 1.0f};
    static constexpr engine::Color ShieldDamageColor{78.0f / 255.0f, 78.0f / 255.0f, 78.0f / 255.0f,
                                                     1.0f};
    static constexpr engine::Color DamageColor{1.0f, 11.0f / 255.0f, 0.0f, 1.0f};
    static constexpr engine::Color DamageMPColor{3.0f / 255.0f, 81.0f / 255.0f, 178.0f / 255.0f,
                                                 1.0f};
    static constexpr engine::Color HealColor{1.0f / 255.0f, 203.0f / 255.0f, 32.0f / 255.0f, 1.0f};
    static constexpr engine::Color DamageFireColor{1.0f, 11.0f / 255.0f, 0.0f, 1.0f};
    static constexpr engine::Color DamageWaterColor{64.0f / 255.0f, 136.0f / 255.0f,
                                                    190.0f / 255.0f, 1.0f};
    static constexpr engine::Color DamageThunderColor{240.0f / 255.0f, 234.0f / 255.0f,
                                                      110.0f / 255.0f, 1.0f};
    static constexpr engine::Color DamageChaosColor{170.0f / 255.0f, 97.0f / 255.0f,
                                                    226.0f / 255.0f, 1.0f};
    static constexpr engine::Color DamageVoidColor{1.0f, 1.0f, 1.0f, 1.0f};

    // The declared level cap; no rule reads it.
    static constexpr int MaxLevel = 9999;
    // Extra skills a spell book offers after an advert, and how often a book can be amended.
    static constexpr int NumberOfBookFix = 2;
    static constexpr int NumberOfAmend = 2;
    // Seconds for one step from tile to tile.
    static constexpr float MovementSpeed = 0.3f;

    static constexpr int InventroyPageSlot = 21;
    static constexpr int InventroyPage = 5;
    static constexpr int MaxInventroySlot = InventroyPageSlot * InventroyPage;
    static constexpr int BankPageSlot = 35;
    static constexpr int BankPage = 5;
    static constexpr int MaxBankSlot = BankPageSlot * BankPage;

    // The recall item level preparation may add to the loot, and every item that counts as one.
    static constexpr int RecallItemID = 54005;
    static constexpr std::array<int, 2> RecallItemIDList = {54005, 54006};

    // The scenes by build number.
    enum class Scene { StartScene = 0, CharacterScene = 1, BattleScene = 2, LoadingScene = 3 };
};

} // namespace vm
