#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Text and binary assets by resource path ("Data/database", "Texts/Disclaimer_en"), read from
// the asset root. Paths come from data, so they are resolved inside the root only: absolute
// paths, ".." and anything that leaves the root are refused. Tests can put assets in memory.
class Resources {
public:
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    // The file behind a resource path, trying the path itself and then with the extensions
    // .txt, .json and .bytes; none when there is no such file or the path is not allowed.
    static std::optional<std::filesystem::path> Resolve(std::string_view path);
    // True when the path is a relative path that stays inside the root.
    static bool IsSafePath(std::string_view path);

    // The bytes of an asset; none when it is missing or the path is refused.
    static std::optional<std::string> LoadText(std::string_view path);
    // Like LoadText, but a missing asset is a MissingResourceError naming the path.
    static std::string LoadTextOrThrow(std::string_view path);

    // In-memory assets take precedence over files; for tests and generated content.
    static void AddText(std::string path, std::string content);
    static void ClearMemory();
};

} // namespace engine
