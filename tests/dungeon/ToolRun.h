#pragma once

// Runs a content tool of this build in a process of its own and collects what it printed.

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testing_support {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

// `tool` of the build's bin folder with `args` (quoted by the caller as a shell would need),
// started by `runner` when one is given (a command that runs the tool as another user).
inline ToolRun RunTool(const std::string& tool, const std::string& args,
                       const std::string& runner = "") {
    // Tests run in parallel processes: each run writes its errors to a file of its own.
    std::string errFile = ::testing::TempDir() + tool + "_stderr_XXXXXX";
    const int fd = mkstemp(errFile.data());
    if (fd < 0) {
        ADD_FAILURE() << "cannot make a file for the tool's errors";
        return {};
    }
    close(fd);
    const std::string command = (runner.empty() ? "" : runner + " ") + std::string(VM_BIN_DIR) +
                                "/" + tool + " " + args + " 2>'" + errFile + "'";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start " << command;
        std::remove(errFile.c_str());
        return run;
    }
    char buffer[65536];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    std::remove(errFile.c_str());
    return run;
}

// Runs `tool` as RunTool does and reads the one line of JSON it prints, failing the test when it
// does not exit with 0 or prints anything else.
inline nlohmann::json RunToolForJson(const std::string& tool, const std::string& args) {
    auto run = RunTool(tool, args);
    EXPECT_EQ(run.exitCode, 0) << tool << " " << args << ": " << run.err;
    auto lines = run.Lines();
    if (lines.size() != 1) {
        ADD_FAILURE() << tool << " " << args << " printed " << run.out;
        return nlohmann::json::object();
    }
    return nlohmann::json::parse(lines[0]);
}

} // namespace testing_support
