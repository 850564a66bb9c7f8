#pragma once

// The seed catalog: every level row of the packaged database generated with a few fixed seeds,
// one line a level. A committed copy sits beside the tests, so that any change of the generator
// or of the content shows as a diff to look at and commit on purpose.

#include "dungeon/LevelConfigData.h"

#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

namespace levelgen {

// The seeds every row is generated with.
inline constexpr std::uint64_t CatalogSeeds[] = {1, 2, 3};

// Writes one line per row and seed to `out`, rows in their order. A row that cannot be generated
// gets a line saying why and makes the result false; the other rows are still written.
bool WriteCatalog(const std::vector<vm::LevelConfigData>& rows,
                  std::span<const std::uint64_t> seeds, std::ostream& out);

} // namespace levelgen
