/*
 * Checks how raw SDL events and scripted input become the touches and mouse buttons that a game
 * reads once per frame. Input arrives between frames, and runtime.Step turns it into one phase per
 * finger and one-frame edges for buttons. A test therefore queues events or starts a script,
 * steps, and reads the static Input functions. The fixture owns the runtime and the input system
 * that stand behind those functions, and the last test runs without them.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlEvents.h"

using namespace engine;

namespace {

using P = TouchPhase;

class InputTest : public ::testing::Test {
protected:
    // The screen size is static and the pixel checks depend on it; after a reset it is 1080 x
    // 1920.
    void SetUp() override { Screen::Reset(); }
    /// Steps one frame and returns the phases of finger 0 ... as seen by the game.
    std::vector<P> StepPhases() {
        runtime.Step(1.0f / 60.0f);
        std::vector<P> out;
        for (const Touch& t : Input::touches()) out.push_back(t.phase);
        return out;
    }
    // The order matters: the input system is created after the runtime and destroyed before it.
    Runtime runtime;
    InputSystem input;
};

}  // namespace

TEST_F(InputTest, ScriptedTouchesGoThroughEveryPhase) {
    struct Case {
        const char* name;
        void (*script)(ScriptedInput&);
        // A script's frame 0 is seen by the first step after Start, so the entry at index n
        // belongs to the script's frame n. An empty entry means that no touch is left.
        std::vector<std::vector<P>> frames;  // touches seen in frames 0, 1, 2...
    } cases[] = {
        {"tap with no move",
         [](ScriptedInput& s) {
             s.Tap(0, {100, 200});
         },
         {{P::Began}, {P::Ended}, {}}},
        {"hold",
         [](ScriptedInput& s) {
             // A hold from frame 1 for 3 frames is down in frame 1, still in frames 2 and 3, and
             // lifts in frame 4.
             s.Hold(1, {5, 5}, 3);
         },
         {{}, {P::Began}, {P::Stationary}, {P::Stationary}, {P::Ended}, {}}},
        {"drag",
         [](ScriptedInput& s) {
             // Two steps give two moves, and the lift takes a frame of its own after the last one.
             s.Drag(0, {0, 0}, {30, 0}, 2);
         },
         {{P::Began}, {P::Moved}, {P::Moved}, {P::Ended}, {}}},
        {"move to the same spot is stationary",
         [](ScriptedInput& s) {
             s.Press(0, {7, 7}).Move(1, {7, 7}).Release(2);
         },
         {{P::Began}, {P::Stationary}, {P::Ended}}},
        {"cancel",
         [](ScriptedInput& s) {
             s.Press(0, {1, 1}).Cancel(1);
         },
         {{P::Began}, {P::Canceled}, {}}},
        // Down and up in the same gap between frames still shows both edges.
        {"press and release in one frame",
         [](ScriptedInput& s) {
             // The lift is held back until the next frame, so code that waits for Began never
             // misses a quick tap.
             s.Press(0, {1, 1}).Release(0);
         },
         {{P::Began}, {P::Ended}, {}}},
        {"pinch",
         [](ScriptedInput& s) {
             s.Pinch(0, {500, 500}, 100, 300, 2);
         },
         {{P::Began, P::Began}, {P::Moved, P::Moved}, {P::Moved, P::Moved}, {P::Ended, P::Ended}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInput script;
        c.script(script);
        // Each case begins with no finger down, because the case before it was stepped until its
        // last touch had ended.
        ASSERT_TRUE(script.Start());
        for (size_t f = 0; f < c.frames.size(); ++f) EXPECT_EQ(StepPhases(), c.frames[f]) << "frame " << f;
        EXPECT_TRUE(script.finished());
    }
}

TEST_F(InputTest, DeltasPositionsAndFingerIds) {
    ScriptedInput script;
    // The last argument is the script's own name for a finger. It need not equal the fingerId the
    // game sees: finger 2 below gets id 0.
    script.Press(0, {100, 100}, 0)
        .Move(1, {130, 90}, 0)
        .Press(1, {400, 400}, 1)
        .Release(2, 0)
        .Press(3, {9, 9}, 2);
    script.Start();
    StepPhases();
    StepPhases();
    ASSERT_EQ(Input::touchCount(), 2);
    // The delta covers one frame: from (100, 100) to (130, 90).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, -10));
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(130, 90));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    StepPhases();
    EXPECT_EQ(Input::GetTouch(0).phase, P::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(130, 90));  // lifts where it was
    StepPhases();
    // The freed id 0 goes to the next finger down.
    ASSERT_EQ(Input::touchCount(), 2);
    // The new finger stands second in the list yet has id 0, so a position in the list must not be
    // used as a finger id.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(5).phase, P::Canceled);  // out of range reads as a cancelled touch
}

TEST_F(InputTest, MultiTouchOffKeepsOnlyTheFirstFinger) {
    Input::SetMultiTouchEnabled(false);
    ScriptedInput script;
    // The second finger goes down and moves while the first stays still. Neither may add a touch
    // or move the first, so frame 1 reads as one stationary touch.
    script.Press(0, {1, 1}, 0).Press(0, {2, 2}, 1).Move(1, {5, 5}, 1);
    script.Start();
    EXPECT_EQ(StepPhases(), std::vector<P>{P::Began});
    EXPECT_EQ(StepPhases(), std::vector<P>{P::Stationary});
}

TEST_F(InputTest, SdlFingerEventsBecomeTouchesInPixelsFromTheBottomLeft) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = 77;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.25f;
    SdlEvents::Dispatch(e);
    // A mouse-synthesised finger must not add a second pointer.
    SDL_Event fake = e;
    fake.tfinger.touchId = SDL_MOUSE_TOUCHID;
    SdlEvents::Dispatch(fake);
    runtime.Step(1.0f / 60.0f);
    ASSERT_EQ(Input::touchCount(), 1);
    // SDL gives fractions measured from the top left. On 1080 x 1920 that is 0.25 * 1080 = 270
    // across, and (1 - 0.25) * 1920 = 1440 up from the bottom.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(270, 1440));
    EXPECT_TRUE(Input::touchSupported());

    // The event is reused with the same touch and finger ids, which is how the lift finds its
    // finger.
    e.type = SDL_FINGERUP;
    SdlEvents::Dispatch(e);
    runtime.Step(1.0f / 60.0f);
    EXPECT_EQ(Input::GetTouch(0).phase, P::Ended);
}

TEST_F(InputTest, MouseButtonsHaveOneFrameEdges) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    SDL_Event touchMouse = down;
    touchMouse.button.which = SDL_TOUCH_MOUSEID;
    SdlEvents::Dispatch(touchMouse);  // a finger pretending to be the mouse is ignored
    SdlEvents::Dispatch(down);
    SdlEvents::Dispatch(up);  // a click quicker than a frame

    runtime.Step(1.0f / 60.0f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The button is already up by now, but the frame that shows the press also reads as held; the
    // release edge waits for the next frame.
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    // The window counts y from the top, so 20 becomes 1920 - 20 = 1900.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(10, 1900));
    runtime.Step(1.0f / 60.0f);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    runtime.Step(1.0f / 60.0f);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    // The mouse does not show up as a touch.
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ScriptedMouseDrivesTheLeftButton) {
    ScriptedInput script(ScriptedInput::Device::Mouse);
    script.Drag(0, {10, 10}, {50, 10}, 1);
    script.Start();
    runtime.Step(1.0f / 60.0f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Scripted positions are already measured from the bottom left, so they come back without the
    // flip that SDL events get.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(10, 10));
    runtime.Step(1.0f / 60.0f);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(50, 10));
    runtime.Step(1.0f / 60.0f);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, FocusLossReleasesEverything) {
    ScriptedInput script;
    script.Press(0, {1, 1});
    script.Start();
    runtime.Step(1.0f / 60.0f);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SdlEvents::Dispatch(e);
    // Losing focus reads as Canceled, not Ended, so a game can tell it from a real lift and need
    // not treat it as a tap.
    EXPECT_EQ(StepPhases(), std::vector<P>{P::Canceled});
    EXPECT_EQ(StepPhases(), std::vector<P>{});
}

// Uses no fixture, so there is no input system: reads must give idle values, even for a button
// number out of range, and a script must refuse to start.
TEST(InputWithoutSystem, ReadsAsIdle) {
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(99));
    ScriptedInput script;
    EXPECT_FALSE(script.Start());
}
