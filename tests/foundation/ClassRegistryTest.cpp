#include "foundation/ClassRegistry.h"

#include "data/KnownClasses.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

using vm::ClassRegistry;
using vm::UnknownClassError;

namespace {

// Stand-ins for the skill and status interfaces and a few of their classes.
struct IAct {
    virtual ~IAct() = default;
    virtual std::string Name() const = 0;
};
struct IMark {
    virtual ~IMark() = default;
    virtual int Turns() const = 0;
};
struct FireBall : IAct {
    std::string Name() const override { return "FireBall"; }
};
struct Heal : IAct {
    int uses = 0;
    std::string Name() const override { return "Heal"; }
};
struct QreenZone : IMark {
    int Turns() const override { return 3; }
};

// The names must be in the known lists, or the constructor itself would throw. "QreenZone" is
// spelled as in the status list.
struct Registries {
    ClassRegistry<IAct> acts{"skill", vm::KnownSkillClasses()};
    ClassRegistry<IMark> marks{"status", vm::KnownStatusClasses()};
    Registries() {
        acts.Register<FireBall>("FireBall");
        acts.Register<Heal>("Heal");
        marks.Register<QreenZone>("QreenZone");
    }
};

} // namespace

TEST(ClassRegistry, MakesANewObjectOfTheClassOfThatExactName) {
    Registries r;
    auto first = r.acts.Create("Heal");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "Heal");
    // Changes the first object so that a cached or shared instance would show 5 instead of 0 in
    // the second.
    static_cast<Heal&>(*first).uses = 5;
    auto second = r.acts.Create("Heal");
    EXPECT_NE(first.get(), second.get()) << "every call makes a new object";
    EXPECT_EQ(static_cast<Heal&>(*second).uses, 0);
    EXPECT_EQ(r.marks.Create("QreenZone")->Turns(), 3);

    // Lookup neither folds case nor trims blanks, and the empty string gets the same error as
    // other names without a factory.
    for (const char* name : {"heal", "Fireball", "HEAL", " Heal", "Heal ", "", "Poison"}) {
        try {
            r.acts.Create(name);
            ADD_FAILURE() << "made a skill of '" << name << "'";
        } catch (const UnknownClassError& e) {
            EXPECT_EQ(std::string(e.what()), "No skill class is named '" + std::string(name) + "'");
        }
    }
}

TEST(ClassRegistry, RefusesNamesTheGameDoesNotKnowAndSecondFactories) {
    Registries r;
    // "QreenZone" is a known status name, yet the skill registry refuses it because it knows just
    // its own list. "FireBall" is known but already has a factory.
    const struct {
        const char* name;
        const char* message;
    } refused[] = {
        {"Fireball", "'Fireball' is not a known skill class"},
        {"GreenZone", "'GreenZone' is not a known skill class"},
        {"QreenZone", "'QreenZone' is not a known skill class"},
        {"FireBall", "The skill class 'FireBall' is registered twice"},
    };
    for (const auto& c : refused) {
        try {
            r.acts.Register<FireBall>(c.name);
            ADD_FAILURE() << "registered " << c.name;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A null factory is refused at registration, and the refused call leaves no entry behind.
    EXPECT_THROW(r.acts.Register("Thunder", nullptr), std::invalid_argument);
    EXPECT_FALSE(r.acts.Has("Thunder"));

    // What is still to be registered, in the order of the known names.
    std::array<std::string_view, 3> names = {"Alpha", "Beta", "Gamma"};
    ClassRegistry<IAct> small("skill", names);
    small.Register("Beta", [] { return std::make_unique<FireBall>(); });
    EXPECT_EQ(small.Unregistered(), (std::vector<std::string>{"Alpha", "Gamma"}));
    // The two are FireBall and Heal from Registries; the refused calls above have not changed the
    // count.
    EXPECT_EQ(r.acts.Unregistered().size(), vm::KnownSkillClasses().size() - 2);
}

TEST(ClassRegistry, ANameOfAnotherKindGivesNoneAndAnUnknownNameFails) {
    Registries r;
    using vm::StringExtensions::ToObject;
    // The first registry is the wanted kind and the later ones are other kinds. A name found in
    // another kind gives null, while a name found in none throws. So "QreenZone" gives null when
    // marks is passed and throws when it is left out.
    EXPECT_EQ(ToObject("FireBall", r.acts, r.marks)->Name(), "FireBall");
    EXPECT_EQ(ToObject("QreenZone", r.acts, r.marks), nullptr) << "a status is no skill";
    EXPECT_EQ(ToObject("Heal", r.marks, r.acts), nullptr) << "a skill is no status";
    EXPECT_THROW(ToObject("Nothing", r.acts, r.marks), UnknownClassError);
    EXPECT_THROW(ToObject("QreenZone", r.acts), UnknownClassError) << "no other kind given";
}
