/*
 * Turns the canvases into one flat list of nodes, parents before children and lower canvases
 * first, and reads that list for hits, open windows and drawing. Layout rebuilds the list; drawing
 * walks it forward and hit testing backward, so what is painted last is hit first. Process and
 * BuildDrawList each lay out again before they read it, while HitTest and OpenWindows answer from
 * the last layout. Nodes hold plain pointers into the tree, so they are good only until the tree
 * changes. Layout works in reference pixels, and the scale is applied as draw commands are made.
 */
#include "engine/ui/UiSystem.h"

#include "engine/Camera.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Window.h"

#include <algorithm>

namespace engine::ui {

UiSystem& UiSystem::Of(Engine& engine) {
    if (UiSystem* ui = engine.GetSystem<UiSystem>()) {
        return *ui;
    }
    return engine.AddSystem(std::make_unique<UiSystem>());
}

// A size under 1 counts as 1, which keeps the scale above zero for the divisions in ToReference
// and referenceSize. A window of 2560 x 1080 gives min(1.33, 1) = 1 and a reference screen of 2560
// x 1080; 1280 x 720 gives 0.667 and 1920 x 1080.
void UiSystem::SetScreen(int pixelWidth, int pixelHeight) {
    screenW_ = static_cast<float>(std::max(1, pixelWidth));
    screenH_ = static_cast<float>(std::max(1, pixelHeight));
    scale_ = std::min(screenW_ / ReferenceWidth, screenH_ / ReferenceHeight);
}

void UiSystem::Register(Canvas& canvas) {
    canvases_.emplace_back(canvas);
}

void UiSystem::Unregister(Canvas& canvas) {
    // Handles that no longer refer to a canvas are swept out along with the one asked for.
    std::erase_if(canvases_, [&](const Handle<Canvas>& c) { return c.IsNone() || c == &canvas; });
}

void UiSystem::SortCanvases(std::vector<Canvas*>& sorted) const {
    sorted.clear();
    for (const auto& c : canvases_) {
        if (Canvas* canvas = c.Get(); canvas != nullptr && canvas->isActiveAndEnabled()) {
            sorted.push_back(canvas);
        }
    }
    // Canvases equal in both sorting order and order() keep the order they were registered in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->order() < b->order();
    });
}

// The target and window lists hold indices into the node list, so all three are emptied and
// refilled together.
void UiSystem::Layout() {
    nodes_.clear();
    targets_.clear();
    windows_.clear();
    Vector2 screen = referenceSize();
    SortCanvases(sorted_);
    for (Canvas* canvas : sorted_) {
        RectTransform* root = canvas->GetComponent<RectTransform>();
        if (root == nullptr) {
            continue;
        }
        Rect rect{0, 0, screen.x, screen.y};
        if (canvas->renderMode == RenderMode::WorldSpace) {
            GameObject* target = canvas->follow.Get();
            Camera* camera = Camera::main();
            // A canvas in the world with nothing to follow or no main camera gets no nodes, so
            // this frame it is neither drawn nor hit.
            if (target == nullptr || camera == nullptr) {
                continue;
            }
            Vector3 p =
                camera->WorldToScreenPoint(target->transform().position() + canvas->worldOffset);
            // The projected point is divided by the scale first; the offset is then added in
            // reference pixels, so it keeps its proportion at any window size.
            Vector2 at = ToReference({p.x, p.y}) + canvas->screenOffset;
            Vector2 size = root->sizeDelta;
            // The pivot lands on the point: a 200 x 50 root with pivot (0.5, 0.5) at (960, 540)
            // starts at (860, 515).
            rect = {at.x - size.x * root->pivot.x, at.y - size.y * root->pivot.y, size.x, size.y};
        }
        root->SetRect(rect);
        LayoutBranch(*root, root->parts(), Rect{0, 0, screen.x, screen.y}, GroupState{});
    }
}

// Expects the element's own rectangle to be set already, since children resolve against it. The
// group state comes by value, so what a CanvasGroup changes here reaches this branch and not its
// siblings.
void UiSystem::LayoutBranch(RectTransform& element, const ElementParts& parts, const Rect& clip,
                            GroupState group) {
    GameObject& object = element.gameObject();
    std::size_t index = nodes_.size();
    bool target = false;
    for (const Graphic* g : parts.graphics) {
        target = target || (g->raycastTarget && g->enabled());
    }
    if (const CanvasGroup* cg = parts.group) {
        // The inherited state is dropped before this group's own values go in. Under a parent at
        // alpha 0.5, a group at 0.5 ends at 0.25, or at 0.5 when it ignores its parents.
        if (cg->ignoreParentGroups) {
            group = GroupState{};
        }
        group.alpha *= cg->alpha;
        group.interactable = group.interactable && cg->interactable;
        group.blocksRaycasts = group.blocksRaycasts && cg->blocksRaycasts;
    }
    Window* window = parts.window;
    bool hasLayout = !parts.layouts.empty();
    // The node goes in before its children so that it is painted under them. It carries the clip
    // of its ancestors; a clip of its own layouts applies to its children alone.
    nodes_.push_back({&element, clip, group, 0, target, window});
    if (target && group.blocksRaycasts) {
        targets_.push_back(index);
    }
    if (window != nullptr) {
        windows_.push_back(index);
    }

    Rect childClip = clip;
    const auto& children = object.transform().children();
    if (hasLayout) {
        // What the groups place this frame is theirs; the rest goes back to its anchors.
        for (Transform* child : children) {
            if (auto* c = child->gameObject().GetComponent<RectTransform>()) {
                c->drivenByLayout = false;
            }
        }
        for (ILayoutElement* layout : parts.layouts) {
            layout->ArrangeChildren(element, *this);
            if (layout->ClipsChildren()) {
                // Intersecting means a nested clip can narrow the visible area but never widen it.
                childClip = childClip.Intersect(element.rect());
            }
        }
    }
    for (Transform* child : children) {
        GameObject& c = child->gameObject();
        if (!c.activeSelf()) {
            continue;
        }
        RectTransform* rect = c.GetComponent<RectTransform>();
        // The walk stops at a child without a RectTransform, so elements further below it are not
        // placed either.
        if (rect == nullptr) {
            continue;
        }
        if (!hasLayout) {
            // Nothing here drives it (a group it sat under before may have gone).
            rect->drivenByLayout = false;
        }
        const ElementParts& childParts = rect->parts();
        // A rectangle given by a group's ArrangeChildren is kept; otherwise the anchors decide.
        // The child's own layouts may then adjust it, and it is stored before the grandchildren
        // are resolved against it.
        Rect r = rect->drivenByLayout ? rect->rect() : rect->Resolve(element.rect());
        for (ILayoutElement* layout : childParts.layouts) {
            layout->AdjustRect(*rect, r, *this);
        }
        rect->SetRect(r);
        LayoutBranch(*rect, childParts, childClip, group);
    }
    // The end of the branch is known only now. The node is reached by index because the pushes in
    // between may have moved the vector's storage.
    nodes_[index].end = nodes_.size();
}

UiSystem::Hit UiSystem::HitTest(Vector2 position) const {
    // An index past the last node stands for no modal window.
    std::size_t modal = nodes_.size();
    for (std::size_t w = windows_.size(); w-- > 0;) {
        const Window* window = nodes_[windows_[w]].window;
        // A window that fades out is still a node, but Hide has already marked it closed, so it
        // stops blocking what lies behind at once.
        if (window->modal && window->IsOpen()) {
            modal = windows_[w];
            break;
        }
    }
    bool hasModal = modal < nodes_.size();
    for (std::size_t t = targets_.size(); t-- > 0;) {
        std::size_t i = targets_[t];
        // Targets are in ascending order, so the first one below the modal window ends the search.
        // With the modal at 6 and targets 2, 6 and 8, the walk tries 8, then 6, and stops at 2.
        if (hasModal && i < modal) {
            break; // behind the modal window
        }
        const Node& node = nodes_[i];
        // The clip is tested too, so the part of an element cut off by a clipping parent cannot be
        // hit.
        if (node.clip.Contains(position) && node.rect->rect().Contains(position)) {
            return {&node.rect->gameObject(), true};
        }
    }
    return {nullptr, hasModal};
}

std::vector<Window*> UiSystem::OpenWindows() const {
    std::vector<Window*> open;
    for (std::size_t i : windows_) {
        Window* w = nodes_[i].window;
        if (w->IsOpen()) {
            open.push_back(w);
        }
    }
    return open;
}

void UiSystem::PreUpdate(Engine& engine) {
    Process(Input::State(), engine.clock().unscaledDeltaTime);
}

void UiSystem::Process(InputState& input, float unscaledDelta) {
    // Layout comes first so that the events hit test against the tree as it stands this frame.
    Layout();
    events_.Process(*this, input, unscaledDelta);
}

namespace {

Rect Scaled(const Rect& r, float s) {
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Color WithAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// What AddImage needs of a picture, apart from any component, so that a dragged picture takes the
// same path as an Image. The glyph is borrowed and must outlive the call.
struct Shape {
    Color color;
    Color tint = Color::white();
    ImageShape shape = ImageShape::Fill;
    float frameWidth = 2;
    float fillAmount = 1;
    FillDirection fillDirection = FillDirection::Horizontal;
    const std::string* glyph = nullptr;
    Color glyphColor;
};

Shape ShapeOf(const Image& i) {
    // The values are matched by position and must follow the order of Shape's fields.
    return {i.DrawnColor(), i.tint,          i.shape,  i.frameWidth,
            i.fillAmount,   i.fillDirection, &i.glyph, i.glyphColor};
}

// The rectangle comes in reference pixels and is scaled here, while the clip must already be in
// window pixels.
void AddImage(DrawList& out, const Shape& image, Rect rect, const Rect& clip, float alpha,
              float scale) {
    Color color = WithAlpha(image.color, alpha);
    // The glyph is sized and centred on the whole rectangle, however little of it is filled.
    Rect full = rect;
    float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (fill < 1) {
        if (image.fillDirection == FillDirection::Horizontal) {
            rect.width *= fill;
        } else {
            // Keeps the edge at y + height in place: y 10, height 100 and a fill of 0.25 give y 85
            // and height 25, both ending at 110.
            rect.y += rect.height * (1 - fill);
            rect.height *= fill;
        }
    }
    // An invisible or empty box adds no command, yet its glyph below may still be drawn.
    if (color.a > 0 && rect.width > 0 && rect.height > 0) {
        DrawCommand cmd;
        cmd.rect = Scaled(rect, scale);
        cmd.clip = clip;
        cmd.color = color;
        cmd.shape = image.shape;
        cmd.lineWidth = std::max(1.0f, image.frameWidth * scale);
        out.commands.push_back(std::move(cmd));
    }
    if (image.glyph != nullptr && !image.glyph->empty()) {
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Text;
        cmd.rect = Scaled(full, scale);
        cmd.clip = clip;
        cmd.color = {image.glyphColor.r * image.tint.r, image.glyphColor.g * image.tint.g,
                     image.glyphColor.b * image.tint.b, image.glyphColor.a * image.tint.a * alpha};
        cmd.text = *image.glyph;
        cmd.fontSize = std::min(full.width, full.height) * 0.55f * scale;
        cmd.align = TextAlign::Center;
        out.commands.push_back(std::move(cmd));
    }
}

} // namespace

Vector2 UiSystem::TextExtent(std::string_view text, float fontSize, bool bold) const {
    // Its widest line across, its lines' height down.
    float width = 0;
    int lines = 0;
    const std::string plain = StripRichText(text);
    // The comparison includes the end, so an empty text counts as one line and a trailing newline
    // adds an empty one: "a\n" makes two lines.
    for (std::size_t start = 0; start <= plain.size();) {
        std::size_t end = plain.find('\n', start);
        if (end == std::string::npos) {
            end = plain.size();
        }
        width =
            std::max(width, textMeasurer().Width(std::string_view(plain).substr(start, end - start),
                                                 fontSize, bold));
        ++lines;
        start = end + 1;
    }
    return {width, static_cast<float>(lines) * textMeasurer().LineHeight(fontSize)};
}

void UiSystem::AddBacking(DrawList& out, const Label& label, const std::string& wrapped,
                          const Rect& rect, const Rect& clip, float alpha) const {
    // The text's own extent, laid as the text is (centred on the rectangle's height, aligned
    // along it).
    const Vector2 extent = TextExtent(wrapped, label.fontSize, label.bold);
    const float width = extent.x, height = extent.y;
    const float padX = label.fontSize * 0.35f, padY = label.fontSize * 0.12f;
    // A word too long to wrap can be wider than the label; the backing then stops at the label's
    // width plus the padding. At font size 20 the side padding is 7, so a text 100 wide gets a
    // backing of 114.
    const float w = std::min(width + 2 * padX, rect.width + 2 * padX);
    const float x = label.alignment == TextAlign::Left    ? rect.x - padX
                    : label.alignment == TextAlign::Right ? rect.xMax() + padX - w
                                                          : rect.x + (rect.width - w) / 2;
    const float y = rect.y + rect.height / 2 - height / 2 - padY;
    DrawCommand cmd;
    cmd.rect = Scaled({x, y, w, height + 2 * padY}, scale_);
    cmd.clip = clip;
    cmd.color = WithAlpha(label.backing, alpha * label.tint.a);
    out.commands.push_back(std::move(cmd));
}

void UiSystem::AddHoverTip(DrawList& out, const HoverTip& tip) const {
    const float pad = tip.fontSize * 0.5f;
    const Vector2 size = TextExtent(tip.text, tip.fontSize, false) + Vector2{2 * pad, 2 * pad};
    const Vector2 screen = referenceSize();
    // Right of what it tells about, or left where the screen ends; never off the screen.
    float x = tip.beside.xMax() + 8;
    // On a screen 1920 wide, a tip of 300 beside an element at x 1700 and 100 wide would run from
    // 1808 to 2108, so it moves left to 1392.
    if (x + size.x > screen.x) {
        x = tip.beside.x - 8 - size.x;
    }
    // The inner max keeps the upper bound from falling below zero, which clamp does not allow; a
    // tip larger than the screen starts at 0.
    x = std::clamp(x, 0.0f, std::max(0.0f, screen.x - size.x));
    const float y = std::clamp(tip.beside.y, 0.0f, std::max(0.0f, screen.y - size.y));
    const Rect box{x, y, size.x, size.y};
    const Rect all = Scaled({0, 0, screen.x, screen.y}, scale_);
    DrawCommand back;
    back.rect = Scaled(box, scale_);
    back.clip = all;
    back.color = tip.panel;
    out.commands.push_back(back);
    DrawCommand frame = back;
    frame.color = tip.frame;
    frame.shape = ImageShape::Frame;
    frame.lineWidth = std::max(1.0f, scale_);
    out.commands.push_back(frame);
    DrawCommand text;
    text.kind = DrawCommand::Kind::Text;
    text.rect = Scaled(box.Inset(pad), scale_);
    text.clip = all;
    text.color = tip.text_;
    text.text = tip.text;
    text.fontSize = tip.fontSize * scale_;
    text.align = TextAlign::Left;
    out.commands.push_back(std::move(text));
}

void UiSystem::BuildDrawList(DrawList& out) {
    // Laid out again because the tree may have changed since the events of this frame were
    // processed.
    Layout();
    out.Clear();
    for (const Node& node : nodes_) {
        float alpha = node.group.alpha;
        // Only this node is skipped. Its children carry their own combined alpha, and one whose
        // group ignores its parents can still show.
        if (alpha <= 0.001f) {
            continue;
        }
        Rect clip = Scaled(node.clip, scale_);
        Rect rect = node.rect->rect();
        // Children have nodes of their own and may reach outside their parent, so they are tested
        // separately.
        if (!rect.Overlaps(node.clip)) {
            continue;
        }
        for (const Graphic* c : node.rect->parts().graphics) {
            if (!c->enabled()) {
                continue;
            }
            if (const auto* image = dynamic_cast<const Image*>(c)) {
                AddImage(out, ShapeOf(*image), rect, clip, alpha, scale_);
            } else if (const auto* label = dynamic_cast<const Label*>(c)) {
                Color color = WithAlpha(label->DrawnColor(), alpha);
                if (color.a <= 0 || label->text.empty()) {
                    continue;
                }
                const std::string& wrapped = label->Wrapped(textMeasurer(), rect.width, scale_);
                // The backing is measured from the same wrapped lines as the text and added before
                // it, so it lies underneath.
                if (label->backing.a > 0) {
                    AddBacking(out, *label, wrapped, rect, clip, alpha);
                }
                DrawCommand cmd;
                cmd.kind = DrawCommand::Kind::Text;
                cmd.rect = Scaled(rect, scale_);
                cmd.clip = clip;
                cmd.color = color;
                cmd.text = wrapped;
                cmd.fontSize = label->fontSize * scale_;
                cmd.bold = label->bold;
                cmd.align = label->alignment;
                cmd.outline = label->outline;
                cmd.outlineColor = WithAlpha(label->outlineColor, alpha);
                out.commands.push_back(std::move(cmd));
            }
        }
    }
    // Comes after all nodes, so the tip covers every canvas. It is left out once its owner is gone
    // or while something is dragged.
    if (events_.hoverTip && !events_.hoverTip->owner.IsNone() && events_.dragged() == nullptr) {
        AddHoverTip(out, *events_.hoverTip);
    }
    if (events_.dragImage && events_.dragged() != nullptr) {
        const DragImage& d = *events_.dragImage;
        Shape image;
        image.color = d.color;
        image.glyph = &d.glyph;
        image.glyphColor = d.glyphColor;
        // The dragged picture is centred on its position, added last so it lies on top, and
        // clipped by the screen alone.
        Rect rect{d.position.x - d.size.x / 2, d.position.y - d.size.y / 2, d.size.x, d.size.y};
        Vector2 screen = referenceSize();
        AddImage(out, image, rect, Scaled({0, 0, screen.x, screen.y}, scale_), 0.85f, scale_);
    }
}

} // namespace engine::ui
