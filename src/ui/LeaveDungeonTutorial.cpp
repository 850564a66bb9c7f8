/*
 * Registers a template that builds a one-button message window and picks its text by language.
 * Nothing is built at registration: the stored function runs when the template is instantiated,
 * fills the new object and shows the window. The OK button and the window's confirm and cancel
 * handlers share one closure, which destroys the whole object.
 */
#include "ui/LeaveDungeonTutorial.h"

#include "data/Locale.h"
#include "data/LocalizedText.h"
#include "data/WindowParts.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"

#include <memory>

namespace vm {

const std::string& LeaveDungeonTutorial::Message() {
    // The texts are static because the method returns a reference, which has to stay valid after
    // the call.
    static const std::string en =
        "The way down never ends. To bring your gold and your finds home, read a "
        "<color=#E8B04A>Recall</color> scroll: it opens a portal back to town. Some floors also "
        "offer the town at their exit.";
    static const std::string cn = "向下的路没有尽头。想把金币和战利品带回家，就读一张<color="
                                  "#E8B04A>回城</color>卷轴：它会打开一道回城的传送门。有些楼层"
                                  "的出口也可以直接回城。";
    static const std::string tw = "向下的路沒有盡頭。想把金幣和戰利品帶回家，就讀一張<color="
                                  "#E8B04A>回城</color>卷軸：它會打開一道回城的傳送門。有些樓層"
                                  "的出口也可以直接回城。";
    return LocalizedText(en, cn, tw);
}

void LeaveDungeonTutorial::RegisterTemplate(engine::Templates& templates,
                                            const engine::ui::Theme& theme) {
    // The stored function can run long after this call, so it holds its own copy of the theme
    // rather than the caller's reference.
    auto t = std::make_shared<const engine::ui::Theme>(theme);
    templates.Register(TemplatePath, [t](engine::GameObject& object) {
        using namespace window_parts;
        object.name = ObjectName;
        auto& holder = object.AddComponent<engine::ui::RectTransform>();
        holder.Stretch();
        auto& panel = Panel(holder, "LeaveDungeonTutorialPanel", {760, 340}, *t);
        auto& message = Line(panel, "Message", Message(), 30, t->fontBody, *t, 190);
        message.wrap = true;
        // A handle rather than a reference, so a close that comes after the object is gone finds
        // null and does nothing.
        engine::Handle<engine::GameObject> self(object);
        auto close = [self] {
            if (engine::GameObject* o = self.Get()) {
                o->engine().Destroy(*o);
            }
        };
        auto& ok = AddButton(panel, "OK", Locale::EndingButtonText(), {0.5f, 1}, {0, -24}, *t);
        ok.onClick.Add(close);
        auto* window = panel.gameObject().GetComponent<engine::ui::Window>();
        window->onConfirm = close;
        window->onCancel = close;
        window->Show();
    });
}

} // namespace vm
