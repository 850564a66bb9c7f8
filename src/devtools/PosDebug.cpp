/*
 * Draws one button each GUI pass and, when it is pressed, logs both positions of the target.
 */
#include "devtools/PosDebug.h"

#include "engine/GameObject.h"
#include "engine/ImmediateGui.h"
#include "engine/Log.h"

#include <cstdio>
#include <string>

namespace vm {

namespace {

std::string Text(engine::Vector3 v) {
    char buffer[96];
    // snprintf cuts the text at 95 characters plus the terminator, so huge coordinates shorten the
    // line instead of overrunning the buffer.
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x),
                  static_cast<double>(v.y), static_cast<double>(v.z));
    return buffer;
}

} // namespace

void PosDebug::OnGUI() {
    engine::ImmediateGui* gui = engine::ImmediateGui::Current();
    if (gui == nullptr || !gui->ButtonAt({1215, 310, 100, 30}, "Show Pos")) {
        return;
    }
    if (engine::GameObject* object = target.Get()) {
        engine::Debug::Log("position: " + Text(object->transform().position()));
        engine::Debug::Log("localPosition: " + Text(object->transform().localPosition()));
    }
}

} // namespace vm
