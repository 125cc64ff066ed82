#pragma once
#include "input/TouchInteractor.h"

namespace TouchSystem {

/// Plays the game with the mouse where there is no touch screen: the left button becomes finger 0.
/// While the engine reports real or scripted touches they are passed through instead, so a
/// finger is never seen twice.
class TouchSimulator : public TouchInteractor {
public:
    static constexpr const char* kLogName = "TouchSystem.TouchSimulator";

    /// Always 1 while simulating: an idle mouse reads as one Canceled touch.
    int TouchCount() const override;
    std::vector<engine::Touch> Touches() const override;
    engine::Touch GetTouch(int index) const override;
    /// The mouse position for any index while simulating.
    glm::vec2 GetTouchPosition(int index) const override;

    void Update() override;
    /// Puts the simulated touch back to Canceled once every update of the frame has seen it.
    void LateUpdate() override;

    /// The next simulated touch given the mouse this frame; `touch` is last frame's touch.
    static engine::Touch Simulate(const engine::Touch& touch, glm::vec2 mouse, bool pressed, bool released,
                                  bool held);

private:
    bool Simulating() const { return !_passThrough; }

    engine::Touch _tempTouch{};
    bool _passThrough = false;  // the engine has touches of its own this frame
};

}  // namespace TouchSystem
