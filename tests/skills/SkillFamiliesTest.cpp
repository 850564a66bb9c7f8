#include "data/KnownClasses.h"
#include "skills/SkillClasses.h"

#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string Join(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// Every class the database may name has a family that makes it. While the families are being
// filled the missing ones are only listed; once they are all in, one missing is a fault.
TEST(ClassFamilies, EveryKnownClassIsMadeByAFamily) {
    const std::vector<std::string> skills = vm::SkillClassRegistry().Unregistered();
    const std::vector<std::string> statuses = vm::StatusClassRegistry().Unregistered();
    if (!vm::AllClassFamiliesComplete) {
        std::cout << "[ classes  ] skill classes without a family yet (" << skills.size()
                  << "): " << Join(skills) << "\n[ classes  ] status classes without a family yet ("
                  << statuses.size() << "): " << Join(statuses) << "\n";
        return;
    }
    EXPECT_TRUE(skills.empty()) << "skill classes without a family: " << Join(skills);
    EXPECT_TRUE(statuses.empty()) << "status classes without a family: " << Join(statuses);
}

TEST(ClassFamilies, EveryRegisteredClassMakesAnObject) {
    for (std::string_view name : vm::KnownSkillClasses()) {
        if (vm::SkillClassRegistry().Has(name)) {
            EXPECT_NE(vm::SkillClassRegistry().Create(name), nullptr) << name;
        }
    }
    for (std::string_view name : vm::KnownStatusClasses()) {
        if (vm::StatusClassRegistry().Has(name)) {
            EXPECT_NE(vm::StatusClassRegistry().Create(name), nullptr) << name;
        }
    }
    // A name the database never gives is refused, not made.
    EXPECT_THROW(vm::SkillClassRegistry().Create("NoSuchSkill"), vm::UnknownClassError);
}

} // namespace
