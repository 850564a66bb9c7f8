#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine::ui {

// Its children are pages; only the active one is shown.
class Pagination : public Component {
public:
    Pagination() { SkipFrameHooks(); }

    Event<int> onPageChanged;

    int pageCount() const;
    int activePage() const { return active_; }
    // Out-of-range pages are refused (false) and nothing changes.
    bool SetPage(int page);
    bool NextPage() { return SetPage(active_ + 1); }
    bool PreviousPage() { return SetPage(active_ - 1); }
    // Shows the active page again after pages were added or removed.
    void Refresh();

    void Awake() override { Refresh(); }

private:
    int active_ = 0;
};

} // namespace engine::ui
