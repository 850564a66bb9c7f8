/*
 * Shows one child at a time as a page by switching the children's active flags.
 */
#include "engine/ui/Pagination.h"

#include "engine/GameObject.h"

namespace engine::ui {

int Pagination::pageCount() const {
    return transform().childCount();
}

bool Pagination::SetPage(int page) {
    if (page < 0 || page >= pageCount()) {
        return false;
    }
    bool changed = page != active_;
    active_ = page;
    // Pages switch before the event fires, so listeners see the new one. Choosing the current page
    // again refreshes it and returns true without an event.
    Refresh();
    if (changed) {
        onPageChanged(page);
    }
    return true;
}

void Pagination::Refresh() {
    int count = pageCount();
    if (active_ >= count) {
        // If pages were removed, the last remaining one is shown, without an event.
        active_ = count > 0 ? count - 1 : 0;
    }
    for (int i = 0; i < count; ++i) {
        transform().GetChild(i).gameObject().SetActive(i == active_);
    }
}

} // namespace engine::ui
