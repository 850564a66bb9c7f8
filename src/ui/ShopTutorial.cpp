/*
 * Builds a panel with a localized message and two buttons, shows it as a window and returns its
 * object. Both buttons, confirm and cancel share one closure that hides and destroys the panel;
 * the shop button then also runs the caller's callback.
 */
#include "ui/ShopTutorial.h"

#include "data/Locale.h"
#include "data/LocalizedText.h"
#include "data/WindowParts.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"

#include <string>

namespace vm {

const std::string& ShopTutorial::Message() {
    // Static storage lets the returned reference stay valid after the call ends.
    static const std::string en =
        "Gold you bring home is not for hoarding. Spend it in the "
        "<color=#E8B04A>Masteries</color> of the shop: every rank stays with you, run after run.";
    static const std::string cn = "带回来的金币不是用来攒的。去商店的<color=#E8B04A>专精</"
                                  "color>里花掉它：每一级都会永远跟着你，一趟又一趟。";
    static const std::string tw = "帶回來的金幣不是拿來存的。去商店的<color=#E8B04A>專精</"
                                  "color>裡花掉它：每一級都會一直跟著你，一趟又一趟。";
    return LocalizedText(en, cn, tw);
}

engine::GameObject& ShopTutorial::Create(engine::ui::RectTransform& parent,
                                         const engine::ui::Theme& theme,
                                         const std::function<void()>& openShop) {
    using namespace window_parts;
    // Wide enough to cover the row of jobs it opens over.
    auto& panel = Panel(parent, ObjectName, {900, 360}, theme);
    auto& message = Line(panel, "Message", Message(), 30, theme.fontBody, theme, 170);
    message.wrap = true;
    // The callbacks run after this function has returned, so they hold a handle: once the panel is
    // gone, Get() gives null and a repeated close does nothing.
    engine::Handle<engine::GameObject> self(panel.gameObject());
    auto close = [self] {
        if (engine::GameObject* o = self.Get()) {
            o->GetComponent<engine::ui::Window>()->Hide();
            o->engine().Destroy(*o);
        }
    };
    auto& ok = AddButton(panel, "OK", Locale::OK, {0.5f, 1}, {-100, -24}, theme);
    ok.onClick.Add(close);
    auto& shop = AddButton(panel, "Shop", Locale::Temporary, {0.5f, 1}, {100, -24}, theme);
    // Copies openShop, since the caller's function may be gone by the click. An empty one makes
    // this button just close.
    shop.onClick.Add([close, openShop] {
        close();
        if (openShop) {
            openShop();
        }
    });
    auto* window = panel.gameObject().GetComponent<engine::ui::Window>();
    // Confirming does not open the shop.
    window->onConfirm = close;
    window->onCancel = close;
    window->Show();
    return panel.gameObject();
}

} // namespace vm
