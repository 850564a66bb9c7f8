#include "engine/Look.h"

namespace engine {

namespace {
// A list kept by the looks themselves so that the renderer never walks the whole scene. A
// look that leaves only clears its slot; the list closes the gaps when it is next read, or once
// they are half of it, so that unloading a level of thousands of tiles stays linear.
struct LookList {
    std::vector<Look*> looks;
    std::size_t gaps = 0;
    std::vector<Look::Change> changes;
    bool overflowed = false;
};
// With no renderer reading them (tests, headless runs) the changes must not pile up forever.
constexpr std::size_t MaximumChanges = 1u << 16;

void Note(LookList& list, const Look* look, bool drawing) {
    if (list.overflowed) {
        return;
    }
    if (list.changes.size() >= MaximumChanges) {
        list.changes.clear();
        list.overflowed = true;
        return;
    }
    list.changes.push_back({look, drawing});
}
LookList& List() {
    static LookList list;
    return list;
}
} // namespace

void Look::CloseGaps() {
    auto& list = List();
    std::size_t out = 0;
    for (Look* look : list.looks) {
        if (look != nullptr) {
            look->listIndex_ = out;
            list.looks[out++] = look;
        }
    }
    list.looks.resize(out);
    list.gaps = 0;
}

const std::vector<Look*>& Look::Drawn() {
    auto& list = List();
    if (list.gaps > 0) {
        CloseGaps();
    }
    return list.looks;
}

std::size_t Look::Slots() {
    return List().looks.size();
}

bool Look::TakeChanges(std::vector<Change>& out) {
    auto& list = List();
    bool complete = !list.overflowed;
    out.insert(out.end(), list.changes.begin(), list.changes.end());
    list.changes.clear();
    list.overflowed = false;
    return complete;
}

void Look::OnEnable() {
    if (!listed_) {
        auto& list = List();
        listIndex_ = list.looks.size();
        list.looks.push_back(this);
        listed_ = true;
        Note(list, this, true);
    }
}

void Look::OnDisable() {
    if (listed_) {
        auto& list = List();
        list.looks[listIndex_] = nullptr;
        ++list.gaps;
        listed_ = false;
        Note(list, this, false);
        // With no renderer reading the list (a headless run) nobody else closes the gaps: once
        // they are half of it, they are closed here, which keeps leaving linear overall.
        if (list.gaps > 64 && list.gaps * 2 > list.looks.size()) {
            CloseGaps();
        }
    }
}

Look::~Look() {
    OnDisable();
}

} // namespace engine
