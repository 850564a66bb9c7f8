#include "dungeon/ToolRun.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

const std::string Committed =
    std::string(VM_SOURCE_DIR) + "/tests/dungeon/fixtures/seed-catalog.txt";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A unified diff of the committed catalog against the fresh one, for the failure message.
std::string UnifiedDiff(const std::string& fresh) {
    std::string freshFile = ::testing::TempDir() + "seed-catalog_XXXXXX";
    const int fd = mkstemp(freshFile.data());
    if (fd < 0) {
        return "(cannot write the fresh catalog to show a diff)";
    }
    close(fd);
    std::ofstream(freshFile, std::ios::binary) << fresh;
    const std::string command =
        "diff -u --label committed --label fresh '" + Committed + "' '" + freshFile + "' 2>&1";
    std::string diff;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            diff.append(buffer, n);
        }
        pclose(pipe);
    }
    std::remove(freshFile.c_str());
    return diff.empty() ? "(no diff tool to show the difference)" : diff;
}

// Every packaged level row with the catalog's seeds, line for line as committed. A change of the
// generator or of the level rows fails here until the catalog is regenerated on purpose.
TEST(SeedCatalog, TheGeneratorMakesTheCommittedLevels) {
    testing_support::ToolRun run = testing_support::RunTool("levelgen", "--catalog");
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    const std::string committed = ReadAll(Committed);
    ASSERT_FALSE(committed.empty()) << "no committed catalog at " << Committed;
    if (run.out != committed) {
        ADD_FAILURE() << "The levels differ from the committed seed catalog:\n"
                      << UnifiedDiff(run.out)
                      << "\nIf the change is meant, regenerate the catalog with\n"
                         "    make seed-catalog\n"
                         "look at the diff, and commit tests/dungeon/fixtures/seed-catalog.txt "
                         "with the change.";
    }
}

} // namespace
