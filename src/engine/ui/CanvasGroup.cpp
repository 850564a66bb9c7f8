/*
 * Folds the canvas groups from an object up through its ancestors into one state: alphas multiply,
 * so 0.5 inside 0.5 gives 0.25, and one false flag is enough to clear it.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/GameObject.h"

namespace engine::ui {

GroupState GroupStateOf(const GameObject& object) {
    std::vector<const CanvasGroup*> groups;
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        if (const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>()) {
            groups.push_back(g);
            // This group has already been added; the ones above it are left out.
            if (g->ignoreParentGroups) {
                break;
            }
        }
    }
    GroupState state;
    for (const CanvasGroup* g : groups) {
        state.alpha *= g->alpha;
        state.interactable = state.interactable && g->interactable;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
    }
    return state;
}

} // namespace engine::ui
