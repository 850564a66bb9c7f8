#pragma once

#include "engine/Event.h"
#include "engine/Promise.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// The progress of an asynchronous scene load. progress rises to 0.9 while loading and holds
// there until allowSceneActivation is true; the scene is then built at the end of a frame,
// progress becomes 1, isDone true and `completed` resolves.
class AsyncOperation {
public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    Promise<void> completed;
};

// Scenes are builder functions registered by name and build index. Loading a scene destroys
// every object that is not kept across loads and runs the builder; the objects it creates wake
// up (Awake, OnEnable) once the whole scene exists.
class SceneManager {
public:
    using Builder = std::function<void(Engine&)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}

    void Register(std::string name, int buildIndex, Builder builder);
    bool Has(std::string_view name) const;

    // Takes effect at the end of the current frame. An unknown scene is an error that names it.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    const std::string& activeSceneName() const { return activeName_; }
    int activeSceneIndex() const { return activeIndex_; }

    // Raised after a scene has been built, with its name.
    Event<const std::string&> sceneLoaded;

private:
    friend class Engine;

    struct Entry {
        std::string name;
        int index;
        Builder builder;
    };
    struct Pending {
        const Entry* entry;
        std::shared_ptr<AsyncOperation> operation;
        int framesWaited = 0;
    };

    const Entry& Lookup(std::string_view name) const;
    const Entry& Lookup(int index) const;
    // Called by the engine at the end of every frame.
    void EndOfFrame();
    void Activate(const Entry& entry);

    Engine& engine_;
    std::vector<Entry> entries_;
    std::vector<Pending> pending_;
    std::string activeName_;
    int activeIndex_ = -1;
};

} // namespace engine
