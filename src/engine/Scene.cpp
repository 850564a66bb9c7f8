/*
 * Keeps a table of scene builders and a queue of requested loads. The load calls look the scene up
 * at once, so an unknown one throws to the caller and queues nothing. EndOfFrame later takes the
 * queue in request order and passes each load that is due to Activate, which replaces the objects
 * and tells the listeners.
 */
#include "engine/Scene.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <algorithm>

namespace engine {

// A match on either the name or the index is enough to replace that entry in place.
void SceneManager::Register(std::string name, int buildIndex, Builder builder) {
    for (auto& e : entries_) {
        if (e.name == name || e.index == buildIndex) {
            e = Entry{std::move(name), buildIndex, std::move(builder)};
            return;
        }
    }
    entries_.push_back({std::move(name), buildIndex, std::move(builder)});
}

bool SceneManager::Has(std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.name == name; });
}

const SceneManager::Entry& SceneManager::Lookup(std::string_view name) const {
    for (auto& e : entries_) {
        if (e.name == name) {
            return e;
        }
    }
    throw std::invalid_argument("Unknown scene '" + std::string(name) + "'");
}

const SceneManager::Entry& SceneManager::Lookup(int index) const {
    for (auto& e : entries_) {
        if (e.index == index) {
            return e;
        }
    }
    throw std::invalid_argument("Unknown scene index " + std::to_string(index));
}

void SceneManager::LoadScene(std::string_view name) {
    pending_.push_back({&Lookup(name), nullptr});
}
void SceneManager::LoadScene(int buildIndex) {
    pending_.push_back({&Lookup(buildIndex), nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    pending_.push_back({&Lookup(name), op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    pending_.push_back({&Lookup(buildIndex), op});
    return op;
}

void SceneManager::EndOfFrame() {
    if (pending_.empty()) {
        return;
    }
    // The queue is emptied before anything is built, since a builder or listener may request
    // another load. That request then lands in pending_ without disturbing this loop and waits for
    // the next call.
    auto pending = std::move(pending_);
    pending_.clear();
    std::vector<Pending> keep;
    for (auto& p : pending) {
        if (p.operation) {
            p.framesWaited += 1;
            p.operation->progress = 0.9f;
            // An async load needs at least two calls: the first only raises progress to 0.9, the
            // second may activate it. While it is held back, loads queued after it go ahead.
            if (p.framesWaited < 2 || !p.operation->allowSceneActivation) {
                keep.push_back(p);
                continue;
            }
        }
        Activate(*p.entry);
        if (p.operation) {
            p.operation->progress = 1.0f;
            p.operation->isDone = true;
            p.operation->completed.Resolve();
        }
    }
    // Loads requested while activating come after the ones still waiting.
    for (auto& p : pending_) {
        keep.push_back(p);
    }
    pending_ = std::move(keep);
}

void SceneManager::Activate(const Entry& entry) {
    engine_.DestroyAllForSceneChange();
    activeName_ = entry.name;
    activeIndex_ = entry.index;
    try {
        // The scope closes with the try block, before sceneLoaded is raised. Listeners are told of
        // the scene even when its builder threw.
        Engine::BuildScope scope(engine_);
        entry.builder(engine_);
    } catch (const std::exception& e) {
        Debug::LogError("Scene '" + entry.name + "' failed to build: " + e.what());
    }
    sceneLoaded.Invoke(entry.name);
}

} // namespace engine
