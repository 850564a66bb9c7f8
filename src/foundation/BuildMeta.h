#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace vm {

// The build code that the start screen's version label shows after the version; kept as a
// text asset with this record as JSON.
struct BuildMeta {
    std::string buildCode;

    // The record as indented JSON, for the tool that writes the text asset.
    std::string Build() const;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(BuildMeta, buildCode)

inline std::string BuildMeta::Build() const {
    return nlohmann::json(*this).dump(4);
}

} // namespace vm
