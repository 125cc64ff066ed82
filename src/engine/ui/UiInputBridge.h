#pragma once
#include "engine/core/Runtime.h"

namespace engine::ui {

class UiSystem;

/// Hands the frame's touches (or, without touches, the primary mouse button) to the UI's event
/// system. Create it after the InputSystem so it reads the input of the same frame.
class UiInputBridge : public EngineSystem {
public:
    explicit UiInputBridge(UiSystem& ui);
    ~UiInputBridge() override;
    UiInputBridge(const UiInputBridge&) = delete;
    UiInputBridge& operator=(const UiInputBridge&) = delete;

    void BeginFrame() override;

    /// Pointer id the mouse uses, apart from every finger id.
    static constexpr int kMousePointer = -1;

private:
    UiSystem& _ui;
    bool _mouseDown = false;
};

}  // namespace engine::ui
