/*
 * Checks how a looks file in JSON becomes the table behind Looks::Find, and how an entry of that
 * table becomes components and child objects on a game object. The table is static and shared by
 * the tests, so both fixtures load it in SetUp and clear it in TearDown. LooksTest uses a small
 * text whose styles, palettes and piece numbers can be followed by hand. ShippedLooks loads the
 * game's file and checks rules its content must keep, among them that the walls agree with
 * DungeonResource.
 */
#include "foundation/Looks.h"

#include "dungeon/DungeonResource.h"
#include "engine/Look.h"
#include "engine/Templates.h"
#include "support/Harness.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using vm::Looks;
using vm::LooksError;

// "boss" builds on "disc": it overrides the size and inherits the outline. A colour that starts
// with $ is taken from the palette of the map type, so the two floors and two walls are made once
// for Crypt and once for Cave. Pieces are numbered from 1 in list order, as Floor1 and Dungeon01.
// A wall type is either a string of open sides or an object that can also override the base.
const char* Fixture = R"({
  "sortingLayers": ["Floor", "Wall", "Character"],
  "styles": {
    "disc": {"shape": "disc", "size": 0.8, "layer": "Character", "outline": "#FFFFFF", "outlineWidth": 0.05},
    "boss": {"style": "disc", "size": 1.2, "parts": [{"name": "Crown", "offset": [0, 0.6], "shape": "glyph", "glyph": "C"}]}
  },
  "looks": {
    "Character/Player": {"style": "disc", "fill": "#2B6CD6", "glyph": "@"},
    "Character/Ogre": {"style": "boss", "fill": "#9E1F1B", "glyph": "O"}
  },
  "mapTypes": {
    "Crypt": {"floor": "#333333", "wall": "#111111", "rim": "#999999"},
    "Cave": {"floor": "#443322", "wall": "#221100", "rim": "#AA8855"}
  },
  "mapPieces": {
    "floors": [{"fill": "$floor"}, {"fill": "$floor", "glyph": "."}],
    "walls": {"base": {"shape": "wall", "fill": "$wall", "outline": "$rim", "layer": "Wall"},
              "types": ["R", {"open": "", "fill": "#000000"}]}
  }
})";

class LooksTest : public ::testing::Test {
protected:
    testing_support::EngineFixture fx;
    void SetUp() override { Looks::Load(Fixture); }
    void TearDown() override { Looks::Clear(); }
};

TEST_F(LooksTest, MapPiecesAreMadeForEveryMapTypeWithItsPalette) {
    // The types keep the order of the file; sorted by name, Cave would come first.
    EXPECT_EQ(Looks::MapTypes(), (std::vector<std::string>{"Crypt", "Cave"}));
    const auto* wall = Looks::Find("Map/Cave/Dungeon01");
    ASSERT_NE(wall, nullptr);
    // The shape called "wall" in the file is LookShape::Block.
    EXPECT_EQ(wall->look.shape, engine::LookShape::Block);
    EXPECT_EQ(wall->look.fillColor, *engine::Color::FromHex("#221100"));
    EXPECT_EQ(wall->look.openEdges, vm::WallEdge::Right);
    EXPECT_EQ(wall->look.sortingLayer, Looks::SortingLayer("Wall"));
    const auto* solid = Looks::Find("Map/Crypt/Dungeon02");
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->look.openEdges, 0);
    // The type's own fill replaces the base's $wall, which would be #111111 for Crypt.
    EXPECT_EQ(solid->look.fillColor, engine::Color::black());
    ASSERT_NE(Looks::Find("Map/Crypt/Floor/Floor2"), nullptr);
    EXPECT_EQ(Looks::Find("Map/Crypt/Floor/Floor2")->look.text, ".");
    // The text lists two floors, so there must be no third.
    EXPECT_EQ(Looks::Find("Map/Crypt/Floor/Floor3"), nullptr);
}

TEST_F(LooksTest, StylesAndPartsBecomeComponentsAndChildren) {
    auto& ogre = fx.engine().CreateObject("Ogre");
    engine::Look& look = Looks::Apply(ogre, "Character/Ogre");
    EXPECT_EQ(look.shape, engine::LookShape::Disc);
    // The 1.2 of "boss" wins over the 0.8 of "disc", and a single number counts for both
    // directions. The outline width checked below is given in "disc" alone and so has to be
    // inherited.
    EXPECT_EQ(look.size, (engine::Vector2{1.2f, 1.2f}));
    EXPECT_EQ(look.text, "O");
    EXPECT_FLOAT_EQ(look.outlineWidth, 0.05f);
    auto* crown = ogre.transform().Find("Crown");
    ASSERT_NE(crown, nullptr);
    auto* crownLook = crown->gameObject().GetComponent<engine::Look>();
    ASSERT_NE(crownLook, nullptr);
    EXPECT_EQ(crownLook->text, "C");
    // The part names no layer in the file and gets that of its owner; the higher order then puts
    // it in front within the layer.
    EXPECT_EQ(crownLook->sortingLayer, look.sortingLayer);
    EXPECT_GT(crownLook->sortingOrder, look.sortingOrder);
    // The two numbers of an offset end up in x and z, and y stays 0.
    EXPECT_EQ(crown->localPosition(), (engine::Vector3{0, 0, 0.6f}));
    // Applying again reuses what is there.
    Looks::Apply(ogre, "Character/Ogre");
    EXPECT_EQ(ogre.transform().childCount(), 1);
    EXPECT_EQ(ogre.GetComponents<engine::Look>().size(), 1u);
}

TEST_F(LooksTest, TemplatesAreRegisteredForLooksWithoutOne) {
    // Registered before RegisterTemplates runs, which fills in just the paths that have no
    // template yet.
    fx.engine().templates().Register("Character/Player",
                                     [](engine::GameObject& o) { o.tag = "Player"; });
    Looks::RegisterTemplates(fx.engine().templates());
    auto& wall = fx.engine().templates().Instantiate("Map/Crypt/Dungeon01");
    EXPECT_NE(wall.GetComponent<engine::Look>(), nullptr);
    auto& player = fx.engine().templates().Instantiate("Character/Player");
    EXPECT_EQ(player.tag, "Player"); // the game's own template is kept
    // The loaded text does have a look for the player, so finding none here shows that the game's
    // template was left as it was, not extended.
    EXPECT_EQ(player.GetComponent<engine::Look>(), nullptr);
    auto& other = fx.engine().CreateObject("X");
    try {
        Looks::Apply(other, "Character/Nobody");
        // Reached if Apply returns without throwing. FAIL leaves the test by a return, so the
        // catch below does not see it.
        FAIL();
    } catch (const engine::MissingResourceError& e) {
        EXPECT_NE(std::string(e.what()).find("Character/Nobody"), std::string::npos);
    }
}

TEST_F(LooksTest, ABadFileNamesTheEntryAndFieldAndKeepsTheOldLooks) {
    struct Case {
        const char* json;
        // Looked for anywhere in the message, so the wording around it is free to change.
        const char* mentions;
    };
    // "#12345" is one digit short, and "$wall" stands in an ordinary look, where no map type
    // supplies a palette. In the last row the palette exists but is empty; the error names the
    // finished path, with the map type in it, because the same piece may be fine for another type.
    const Case cases[] = {
        {"[1]", "not a JSON object"},
        {"{", "not valid JSON"},
        {R"({"looks": {"A": {"fill": "#12345"}}})", "'A' field 'fill'"},
        {R"({"looks": {"A": {"shape": "blob"}}})", "unknown shape"},
        {R"({"looks": {"A": {"layer": "Sky"}}})", "not a sorting layer"},
        {R"({"looks": {"A": {"colour": "#FFFFFF"}}})", "'A' field 'colour': unknown field"},
        {R"({"looks": {"A": {"style": "nope"}}})", "no such style"},
        {R"({"looks": {"A": {"fill": "$wall"}}})", "outside a map piece"},
        {R"({"looks": {"A": {"open": "U X"}}})", "'A' field 'open'"},
        {R"({"mapTypes": {"Crypt": {}}, "mapPieces": {"floors": [{"fill": "$floor"}]}})",
         "'Map/Crypt/Floor/Floor1' field 'fill': the palette has no colour 'floor'"},
    };
    for (const auto& c : cases) {
        try {
            Looks::Load(c.json);
            // ADD_FAILURE lets the loop go on, so one text that is wrongly accepted does not hide
            // the rows after it.
            ADD_FAILURE() << c.json;
        } catch (const LooksError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    // None of the texts above defines this path, so it must still come from Fixture. A Load that
    // emptied the table before it had read the new file to the end would fail here.
    EXPECT_NE(Looks::Find("Character/Player"), nullptr);
}

TEST(WallEdges, NamesBecomeBits) {
    EXPECT_EQ(vm::ParseWallEdges(""), 0);
    // The eight names together fill the eight bits: 255.
    EXPECT_EQ(vm::ParseWallEdges("U UL L DL D DR R UR"), 255);
    // Spaces merely separate names, also when doubled or at the ends.
    EXPECT_EQ(vm::ParseWallEdges(" L  R "), vm::WallEdge::Left | vm::WallEdge::Right);
    EXPECT_FALSE(vm::ParseWallEdges("u"));
    // A name is matched whole and in capitals: "UU" is not U given twice.
    EXPECT_FALSE(vm::ParseWallEdges("UU"));
}

// The game's own looks file.
class ShippedLooks : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/looks.json");
        std::stringstream text;
        // A file that does not open leaves the text empty, and it is then Load that has to refuse
        // it.
        text << in.rdbuf();
        Looks::Load(text.str());
    }
    void TearDown() override { Looks::Clear(); }
};

TEST_F(ShippedLooks, EveryMapTypeHasItsFloorsAndWalls) {
    ASSERT_GE(Looks::MapTypes().size(), 4u);
    for (const auto& type : Looks::MapTypes()) {
        for (int f = 1; f <= 19; ++f) {
            EXPECT_NE(Looks::Find("Map/" + type + "/Floor/Floor" + std::to_string(f)), nullptr)
                << type << f;
        }
        for (int t = 1; t <= 47; ++t) {
            char name[16];
            // Wall numbers have two digits, as in Dungeon07, while the floor numbers above are not
            // padded.
            std::snprintf(name, sizeof name, "Dungeon%02d", t);
            EXPECT_NE(Looks::Find("Map/" + type + "/" + name), nullptr) << type << name;
        }
        // The upper end is fixed as well: a 48th wall type in the file fails the test.
        EXPECT_EQ(Looks::Find("Map/" + type + "/Dungeon48"), nullptr);
    }
    for (const char* path :
         {"Character/Player", "MapObject/Door/Door01", "FX/Star", "FX/TileTarget", "UI/DamageText",
          "Character/MapItem/WarFog", "Character/MapItem/Trap"}) {
        EXPECT_NE(Looks::Find(path), nullptr) << path;
    }
}

TEST_F(ShippedLooks, AWallsRimsAreExactlyItsSidesThatFaceFloor) {
    // For every neighbourhood that has a wall type, the type's look shows a rim on each side
    // that is floor there, and on no side that is wall.
    constexpr std::uint8_t Sides =
        vm::WallEdge::Up | vm::WallEdge::Down | vm::WallEdge::Left | vm::WallEdge::Right;
    // Counts the neighbourhoods really compared. Without the total at the end, a MatchWallType
    // that found no type would let the test pass.
    int typed = 0;
    // Each value is one arrangement of the eight neighbours, with a bit set where there is wall.
    // The comparison needs these bits in the same order as those of vm::WallEdge.
    for (unsigned walls = 0; walls < 256; ++walls) {
        int type = vm::Korvo::DungeonResource::MatchWallType(walls);
        if (type < 0) {
            continue;
        }
        ++typed;
        char name[32];
        std::snprintf(name, sizeof name, "Map/Crypt/Dungeon%02d", type);
        const auto* look = Looks::Find(name);
        ASSERT_NE(look, nullptr) << name;
        // The complement within one byte: walls 0xF0 gives floor 0x0F.
        auto floor = static_cast<std::uint8_t>(~walls & 0xFF);
        // The four straight sides have to match exactly, in both directions.
        EXPECT_EQ(look->look.openEdges & Sides, floor & Sides) << name << " for " << walls;
        // Corners are held less strictly: an open corner needs floor there, but a corner with
        // floor may stay closed.
        EXPECT_EQ(look->look.openEdges & ~floor, 0) << name << " for " << walls;
    }
    EXPECT_EQ(typed, 161);
}

TEST_F(ShippedLooks, BossesAreLargerThanEnemiesAndWearACrown) {
    const auto* boss = Looks::Find("Character/Ogre");
    const auto* enemy = Looks::Find("Character/Rat");
    const auto* player = Looks::Find("Character/Player");
    // Ends the test if a path is absent, since the pointers are followed from here on.
    ASSERT_TRUE(boss && enemy && player);
    EXPECT_GT(boss->look.size.x, enemy->look.size.x);
    ASSERT_EQ(boss->parts.size(), 1u);
    EXPECT_EQ(boss->parts[0].name, "Crown");
    EXPECT_NE(enemy->look.fillColor, player->look.fillColor);
    EXPECT_NE(enemy->look.text, player->look.text); // not by colour alone
    // The player's @ is a part of its own, drawn over every effect and mark.
    ASSERT_EQ(player->parts.size(), 1u);
    EXPECT_EQ(player->parts[0].look.text, "@");
    EXPECT_EQ(player->parts[0].look.sortingLayer, Looks::SortingLayer("Overlay"));
    for (const auto& path : Looks::Paths()) {
        const auto* entry = Looks::Find(path);
        // An entry passes if its layer is lower, or if the layer is the same and its order lower;
        // an equal order fails, as it would not settle which is in front. The player's own look is
        // exempt, recognised by its address, so Find has to return the same entry for the same
        // path.
        EXPECT_TRUE(entry->look.sortingLayer < player->parts[0].look.sortingLayer ||
                    (entry->look.sortingLayer == player->parts[0].look.sortingLayer &&
                     entry->look.sortingOrder < player->parts[0].look.sortingOrder) ||
                    entry == player)
            << path << " is drawn over the @";
    }
}

} // namespace
