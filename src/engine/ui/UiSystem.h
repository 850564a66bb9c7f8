#pragma once

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/TextMeasurer.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine::ui {

class RectTransform;
struct ElementParts;
class Label;
class Window;

// The interface of one engine: its canvases, their layout at the window's size, the pointer and
// keyboard events (before the components' Update, so the game reads what the interface took),
// and the draw list the platform paints after the scene.
class UiSystem : public EngineSystem {
public:
    static constexpr float ReferenceWidth = 1920;
    static constexpr float ReferenceHeight = 1080;

    // The engine's interface, made on first use.
    static UiSystem& Of(Engine& engine);

    // The window's drawable size in pixels (HiDPI included): the scale follows the shorter
    // side relative to the reference, so the layout keeps its proportions at any size.
    void SetScreen(int pixelWidth, int pixelHeight);
    float scale() const { return scale_; }
    // The screen in reference pixels (1920 x 1080 or wider / taller).
    Vector2 referenceSize() const { return {screenW_ / scale_, screenH_ / scale_}; }
    int pixelWidth() const { return static_cast<int>(screenW_); }
    int pixelHeight() const { return static_cast<int>(screenH_); }
    Vector2 ToReference(Vector2 pixels) const { return pixels / scale_; }

    // The platform's measurer; a fixed-width one until it sets its own.
    void SetTextMeasurer(const ITextMeasurer* measurer) { measurer_ = measurer; }
    const ITextMeasurer& textMeasurer() const { return measurer_ ? *measurer_ : fixed_; }

    EventSystem& events() { return events_; }
    const EventSystem& events() const { return events_; }

    // Places every element of every active canvas.
    void Layout();
    // Lays out and turns the canvases into commands in window pixels.
    void BuildDrawList(DrawList& out);

    // The top-most raycast target under a point (reference pixels) that nothing blocks; none
    // also when a modal window hides what is there.
    struct Hit {
        GameObject* object = nullptr;
        bool overUi = false; // a target, or a modal window, is under the point
    };
    Hit HitTest(Vector2 position) const;
    // The open windows, bottom first.
    std::vector<Window*> OpenWindows() const;

    void PreUpdate(Engine& engine) override;

    // Runs the events of one frame from `input` (what PreUpdate does with the engine's input).
    void Process(InputState& input, float unscaledDelta);

private:
    friend class Canvas;
    void AddBacking(DrawList& out, const Label& label, const std::string& wrapped, const Rect& rect,
                    const Rect& clip, float alpha) const;
    void AddHoverTip(DrawList& out, const HoverTip& tip) const;
    // The size of a text (rich text allowed) at a font size, in reference pixels.
    Vector2 TextExtent(std::string_view text, float fontSize, bool bold) const;
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    struct Node {
        RectTransform* rect;
        Rect clip;
        GroupState group;
        std::size_t end; // one past the last node of this one's branch
        bool raycastTarget;
        Window* window;
    };
    void LayoutBranch(RectTransform& element, const ElementParts& parts, const Rect& clip,
                      GroupState group);
    // Into a list kept between frames, so that a frame allocates nothing for it.
    void SortCanvases(std::vector<Canvas*>& sorted) const;

    std::vector<Handle<Canvas>> canvases_;
    long long nextOrder_ = 0;
    float screenW_ = ReferenceWidth, screenH_ = ReferenceHeight, scale_ = 1;
    const ITextMeasurer* measurer_ = nullptr;
    FixedWidthTextMeasurer fixed_;
    EventSystem events_;
    std::vector<Node> nodes_;
    std::vector<Canvas*> sorted_;
    // The nodes a pointer can hit and the nodes that are windows, in tree order: a hit test and
    // the open windows are asked for every frame, and most of the tree is neither.
    std::vector<std::size_t> targets_;
    std::vector<std::size_t> windows_;
};

} // namespace engine::ui
