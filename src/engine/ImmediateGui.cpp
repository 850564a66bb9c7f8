#include "engine/ImmediateGui.h"

namespace engine {

namespace {
// The GUI is drawn on the main thread only.
ImmediateGui* current = nullptr;
} // namespace

ImmediateGui* ImmediateGui::Current() {
    return current;
}

ImmediateGui::Scope::Scope(ImmediateGui& gui) : previous_(current) {
    current = &gui;
}

ImmediateGui::Scope::~Scope() {
    current = previous_;
}

} // namespace engine
