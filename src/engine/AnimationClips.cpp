/*
 * Reads the clip table from JSON, refuses content that could not play, and answers lookups by
 * character kind and entry. FromJson works in passes: it reads every kind by itself, then links
 * each to the kind it extends, then checks the chains for loops and passes the speed parameter
 * down them. A failed check throws, so a caller gets a complete table or none. The finished table
 * is handed out as const, and the sets and clips it returns are pointers into it, valid while the
 * table lives.
 */
#include "engine/AnimationClips.h"

#include "engine/Json.h"
#include "engine/Resources.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

namespace {

// Keys a content author may add anywhere for notes; the engine ignores them.
constexpr std::string_view CommentKey = "comment";

// Fails at the value of the first unknown key and lists the allowed ones, so a misspelt optional
// key such as "lop" is reported instead of being ignored.
void CheckKeys(const Json& object, std::initializer_list<std::string_view> allowed,
               const std::string& what) {
    for (const auto& [key, value] : object.Members()) {
        if (key == CommentKey) {
            continue;
        }
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            std::string list;
            for (auto a : allowed) {
                list += (list.empty() ? "" : ", ") + std::string(a);
            }
            value.Fail(what + ": unknown key \"" + key + "\" (expected " + list + ")");
        }
    }
}

// The dereference at the end relies on Fail not returning.
const Json& Required(const Json& object, std::string_view key, const std::string& what) {
    const Json* v = object.Find(key);
    if (v == nullptr) {
        object.Fail(what + ": missing the key \"" + std::string(key) + "\"");
    }
    return *v;
}

// A single number is read as a list of one, so 3 and [3] mean the same condition.
std::vector<int> ReadValues(const Json& v, const std::string& what) {
    std::vector<int> values;
    if (v.IsArray()) {
        if (v.Items().empty()) {
            v.Fail(what + ": the list of values is empty, so the clip could never play");
        }
        for (const Json& item : v.Items()) {
            values.push_back(item.AsInt());
        }
    } else {
        values.push_back(v.AsInt());
    }
    return values;
}

AnimationClip ReadClip(const Json& v, const std::string& name) {
    if (!v.IsObject()) {
        v.Fail(name + ": a clip is an object with \"length\" and \"events\"");
    }
    CheckKeys(v, {"when", "length", "loop", "events"}, name);
    AnimationClip clip;
    clip.name = name;
    const Json& length = Required(v, "length", name);
    clip.length = length.AsFloat();
    // Written as "not greater" so that NaN is refused too. Playback of a loop takes the length off
    // the elapsed time once a round, which would get nowhere with a length of 0.
    if (!(clip.length > 0) || !std::isfinite(clip.length)) {
        length.Fail(name + ": the length must be a positive number of seconds");
    }
    if (const Json* loop = v.Find("loop")) {
        clip.loop = loop->AsBool();
    }
    if (const Json* when = v.Find("when")) {
        for (const auto& [parameter, values] : when->Members()) {
            if (parameter.empty()) {
                values.Fail(name + ": a condition needs a parameter name");
            }
            clip.when.emplace_back(parameter, ReadValues(values, name + " when " + parameter));
        }
        if (clip.when.empty()) {
            when->Fail(name +
                       ": \"when\" lists no condition; leave it out for a clip that always plays");
        }
    }
    if (const Json* events = v.Find("events")) {
        for (const Json& e : events->Items()) {
            if (!e.IsObject()) {
                e.Fail(name + ": an event is an object with \"name\" and \"time\"");
            }
            CheckKeys(e, {"name", "time"}, name);
            AnimationEvent event;
            event.name = Required(e, "name", name).AsString();
            if (event.name.empty()) {
                e.At("name").Fail(name + ": an event needs a name");
            }
            const Json& time = Required(e, "time", name);
            event.time = time.AsFloat();
            // Both ends count as inside: in a clip of 1.2 s an event at 0 or at 1.2 is accepted
            // and one at 1.3 is refused. The negated test also catches NaN.
            if (!(event.time >= 0) || event.time > clip.length) {
                time.Fail(name + ": the event \"" + event.name + "\" at " +
                          std::to_string(event.time) + " s lies outside the clip (0 to " +
                          std::to_string(clip.length) + " s)");
            }
            clip.events.push_back(std::move(event));
        }
        // Playback fires events in list order, so they must be sorted by time; the stable sort
        // leaves events of the same time in the order of the file.
        std::stable_sort(
            clip.events.begin(), clip.events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return clip;
}

} // namespace

bool AnimationClipSet::Has(std::string_view entry) const {
    for (const AnimationClipSet* set = this; set != nullptr; set = set->base_) {
        if (set->entries_.find(entry) != set->entries_.end()) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> AnimationClipSet::Entries() const {
    std::set<std::string> names;
    // The set drops names that a kind redefines from its base and puts the result in alphabetical
    // order.
    for (const AnimationClipSet* set = this; set != nullptr; set = set->base_) {
        for (const auto& [name, variants] : set->entries_) {
            names.insert(name);
        }
    }
    return {names.begin(), names.end()};
}

// Null means this kind does not define the entry itself; a kind it extends may still have it,
// which Has would tell.
const std::vector<AnimationClip>* AnimationClipSet::Variants(std::string_view entry) const {
    auto it = entries_.find(entry);
    return it == entries_.end() ? nullptr : &it->second;
}

std::shared_ptr<const AnimationClipTable> AnimationClipTable::Parse(std::string_view text,
                                                                    std::string_view source) {
    return FromJson(Json::Parse(text, source));
}

std::shared_ptr<const AnimationClipTable> AnimationClipTable::FromJson(const Json& document) {
    auto table = std::make_shared<AnimationClipTable>();
    if (!document.IsObject()) {
        document.Fail("the clip table is an object of character kinds");
    }
    // Remembers where each "extends" stands, so that the later passes can report a bad one at its
    // place. The pointers lead into the document, which outlives this call.
    std::map<std::string, const Json*> extendsAt;
    for (const auto& [kind, body] : document.Members()) {
        if (kind == CommentKey) {
            continue;
        }
        if (!body.IsObject()) {
            body.Fail(kind + ": a character kind is an object with \"clips\"");
        }
        CheckKeys(body, {"extends", "speedParameter", "clips"}, kind);
        auto set = std::make_unique<AnimationClipSet>();
        set->kind_ = kind;
        if (const Json* speed = body.Find("speedParameter")) {
            set->speedParameter_ = speed->AsString();
        }
        if (const Json* base = body.Find("extends")) {
            set->extends_ = base->AsString();
            extendsAt[kind] = base;
        }
        const Json* clips = body.Find("clips");
        // A kind may leave out its clips only when it extends another and so has some to inherit.
        if (clips == nullptr && set->extends_.empty()) {
            body.Fail(kind + ": a character kind needs \"clips\" (or \"extends\" another kind)");
        }
        if (clips != nullptr) {
            for (const auto& [entry, value] : clips->Members()) {
                if (entry == CommentKey) {
                    continue;
                }
                std::string name = kind + "/" + entry;
                std::vector<AnimationClip> variants;
                if (value.IsArray()) {
                    if (value.Items().empty()) {
                        value.Fail(name + ": an entry needs at least one clip");
                    }
                    for (std::size_t i = 0; i < value.Items().size(); ++i) {
                        const Json& item = value.Items()[i];
                        // The first variant whose conditions hold is played, so one without
                        // conditions catches everything and must come last. An attack may list a
                        // clip for Action 1, one for Action 2 and then a plain one, but not the
                        // plain one first.
                        if (!variants.empty() && variants.back().when.empty()) {
                            item.Fail(
                                name +
                                ": this clip can never play, the one before it has no \"when\"");
                        }
                        variants.push_back(ReadClip(item, name + "#" + std::to_string(i + 1)));
                    }
                } else {
                    variants.push_back(ReadClip(value, name));
                }
                set->entries_.emplace(entry, std::move(variants));
            }
        }
        table->kinds_.emplace(kind, std::move(set));
    }
    // Resolve "extends" now that every kind is known, refusing chains that loop.
    for (auto& [kind, set] : table->kinds_) {
        if (set->extends_.empty()) {
            continue;
        }
        // Looked up after all kinds are read, so a kind may extend one that stands later in the
        // file.
        auto base = table->kinds_.find(set->extends_);
        if (base == table->kinds_.end()) {
            extendsAt[kind]->Fail(kind + ": extends the unknown kind \"" + set->extends_ + "\"");
        }
        // A raw pointer is enough: both sets belong to this table, and each has its own
        // allocation, so neither moves when the map grows.
        set->base_ = base->second.get();
    }
    for (auto& [kind, set] : table->kinds_) {
        // Follows the chain and fails on the first set met twice; a kind that extends itself is
        // caught on the second step. Lookups follow base_ until it is null and would not end on a
        // loop.
        std::set<const AnimationClipSet*> seen;
        for (const AnimationClipSet* s = set.get(); s != nullptr; s = s->base_) {
            if (!seen.insert(s).second) {
                extendsAt[kind]->Fail(kind + ": the kinds it extends form a loop");
            }
        }
        if (set->speedParameter_.empty()) {
            // Takes the nearest speed parameter up the chain, so playback can read it from the set
            // without a walk. If A extends B, B extends C and only C names one, A and B both end
            // up with it. This walk ends because the chain has just been checked.
            for (const AnimationClipSet* s = set->base_; s != nullptr; s = s->base_) {
                if (!s->speedParameter_.empty()) {
                    set->speedParameter_ = s->speedParameter_;
                    break;
                }
            }
        }
    }
    return table;
}

std::shared_ptr<const AnimationClipTable> AnimationClipTable::Load(std::string_view resourcePath) {
    std::string text = Resources::LoadTextOrThrow(resourcePath);
    // The path goes along as the source, so that a parse error can name it.
    return Parse(text, std::string(resourcePath));
}

// Null for an unknown kind. The caller must hold the table for as long as it uses the set.
const AnimationClipSet* AnimationClipTable::Find(std::string_view kind) const {
    auto it = kinds_.find(kind);
    return it == kinds_.end() ? nullptr : it->second.get();
}

std::vector<std::string> AnimationClipTable::Kinds() const {
    std::vector<std::string> kinds;
    for (const auto& [kind, set] : kinds_) {
        kinds.push_back(kind);
    }
    return kinds;
}

} // namespace engine
