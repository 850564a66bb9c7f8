#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Json;

// A named moment of a clip ("Hit" at 0.35 s).
struct AnimationEvent {
    std::string name;
    float time = 0;
};

// One clip: its length in seconds, whether it repeats, and its events in time order. `when`
// narrows the clip to animator states in which every listed integer parameter holds one of the
// listed values (the "Action" number of an attack, the "Weapon" pose).
struct AnimationClip {
    std::string name; // "<kind>/<entry>" or "<kind>/<entry>#<variant>", for logs
    float length = 0;
    bool loop = false;
    std::vector<AnimationEvent> events;
    std::vector<std::pair<std::string, std::vector<int>>> when;
};

// The clips of one character kind, by the trigger or bool that enters them. An entry holds one
// or more variants; the first whose conditions hold is played.
class AnimationClipSet {
public:
    const std::string& kind() const { return kind_; }
    // The float parameter that scales playback ("AnimationSpeed"); empty for none.
    const std::string& speedParameter() const { return speedParameter_; }

    // The clip for an entry given the animator's integer parameters; none when the entry is
    // missing (here and in the kinds this one extends) or no variant's conditions hold.
    template <class GetInt>
    const AnimationClip* Find(std::string_view entry, const GetInt& getInt) const {
        for (const AnimationClipSet* set = this; set != nullptr; set = set->base_) {
            auto it = set->entries_.find(entry);
            if (it == set->entries_.end()) {
                continue;
            }
            for (const AnimationClip& clip : it->second) {
                bool matches = true;
                for (const auto& [parameter, values] : clip.when) {
                    int value = getInt(parameter);
                    bool any = false;
                    for (int v : values) {
                        any = any || v == value;
                    }
                    matches = matches && any;
                }
                if (matches) {
                    return &clip;
                }
            }
            return nullptr;
        }
        return nullptr;
    }
    bool Has(std::string_view entry) const;
    // Every entry name of this kind and the kinds it extends.
    std::vector<std::string> Entries() const;
    // The variants of an entry as this kind defines it (not the kinds it extends).
    const std::vector<AnimationClip>* Variants(std::string_view entry) const;

private:
    friend class AnimationClipTable;

    std::string kind_;
    std::string speedParameter_;
    std::string extends_;
    const AnimationClipSet* base_ = nullptr;
    std::map<std::string, std::vector<AnimationClip>, std::less<>> entries_;
};

// Per character kind, the clips its animator plays: read from the content file "clips.json".
// The whole table is checked when it is read; a bad one is a JsonError naming the spot.
class AnimationClipTable {
public:
    AnimationClipTable() = default;
    AnimationClipTable(const AnimationClipTable&) = delete;
    AnimationClipTable& operator=(const AnimationClipTable&) = delete;

    static std::shared_ptr<const AnimationClipTable> Parse(std::string_view text,
                                                           std::string_view source);
    static std::shared_ptr<const AnimationClipTable> FromJson(const Json& document);
    // Reads a resource ("clips"); a missing one is a MissingResourceError naming the path.
    static std::shared_ptr<const AnimationClipTable> Load(std::string_view resourcePath);

    const AnimationClipSet* Find(std::string_view kind) const;
    std::vector<std::string> Kinds() const;

private:
    std::map<std::string, std::unique_ptr<AnimationClipSet>, std::less<>> kinds_;
};

} // namespace engine
