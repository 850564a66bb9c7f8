/*
 * Loads assets by relative path, first from an in-memory map and then from files under a root
 * directory. LoadText drives the lookup: on a miss in memory it calls Resolve, which vets the path
 * with IsSafePath and then tests the candidates on disk. The root and the map live in one shared
 * state with a mutex, which is released before any file is touched.
 */
#include "engine/Resources.h"

#include "engine/Templates.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace engine {

namespace {
struct ResourceState {
    std::mutex mutex;
    // Fixed at first use: a later change of the working directory does not move the root.
    std::filesystem::path root = std::filesystem::current_path() / "assets";
    std::map<std::string, std::string, std::less<>> memory;
};
ResourceState& State() {
    static ResourceState state;
    return state;
}
} // namespace

void Resources::SetRoot(std::filesystem::path root) {
    std::lock_guard lock(State().mutex);
    State().root = std::move(root);
}

const std::filesystem::path& Resources::Root() {
    return State().root;
}

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    std::filesystem::path p{std::string(path)};
    // A Windows path such as "C:x" has a root name without being absolute, hence both tests.
    if (p.is_absolute() || p.has_root_name()) {
        return false;
    }
    for (const auto& part : p) {
        // Only a whole ".." component is refused: "a..b" passes, while "a/../b" fails although it
        // would stay inside.
        if (part == "..") {
            return false;
        }
    }
    return true;
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path) {
    if (!IsSafePath(path)) {
        return std::nullopt;
    }
    std::filesystem::path root;
    {
        std::lock_guard lock(State().mutex);
        root = State().root;
    }
    std::error_code ec;
    auto canonicalRoot = std::filesystem::weakly_canonical(root, ec);
    for (const char* ext : {"", ".txt", ".json", ".bytes"}) {
        // The extension is appended, not substituted: "a.b" is tried as "a.b", then "a.b.txt" and
        // so on. The first match wins.
        auto candidate = root / (std::string(path) + ext);
        if (!std::filesystem::is_regular_file(candidate, ec)) {
            continue;
        }
        // A symbolic link inside the root must not lead out of it.
        auto real = std::filesystem::weakly_canonical(candidate, ec);
        if (ec) {
            continue;
        }
        // Both sides are canonical, so a root that is itself a link still matches. With root
        // /g/assets, a file at /g/x gives "../x" and is skipped.
        auto rel = real.lexically_relative(canonicalRoot);
        if (rel.empty() || *rel.begin() == "..") {
            continue;
        }
        return real;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    {
        std::lock_guard lock(State().mutex);
        // Matches the exact key, with no extensions tried: text added as "a.txt" is not found as
        // "a".
        auto it = State().memory.find(path);
        if (it != State().memory.end()) {
            return it->second;
        }
    }
    auto file = Resolve(path);
    if (!file) {
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // An empty file yields an empty string, not a missing asset.
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string Resources::LoadTextOrThrow(std::string_view path) {
    auto text = LoadText(path);
    if (!text) {
        throw MissingResourceError(IsSafePath(path)
                                       ? "Missing resource '" + std::string(path) + "'"
                                       : "Resource path not allowed: '" + std::string(path) + "'");
    }
    return *text;
}

void Resources::AddText(std::string path, std::string content) {
    std::lock_guard lock(State().mutex);
    State().memory[std::move(path)] = std::move(content);
}

void Resources::ClearMemory() {
    std::lock_guard lock(State().mutex);
    State().memory.clear();
}

} // namespace engine
