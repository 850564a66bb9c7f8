#pragma once

// A small game database for tests: the least that passes the check of DataManager::Build
// (default skills and items, the five grades, the three jobs, one level row, the FRESH shop
// row). Tests add or change what their case needs, then build it.

#include "data/DataManager.h"

#include <nlohmann/json.hpp>

namespace testing_support {

nlohmann::json MinimalDatabaseJson();

// A spell-book item row (53301) offering the four skills of the minimal database, equally weighted.
nlohmann::json SpellBookItemJson();

// FromJson of the document, then Build.
vm::DataManager BuildDatabase(const nlohmann::json& document);

} // namespace testing_support
