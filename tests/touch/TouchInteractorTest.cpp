/*
 * Plays scripted finger and mouse input through the engine's runtime and checks which events a
 * touch interactor raises in each frame. A test adds an interactor with Make, which hooks a
 * logging handler to its events, then starts a script and calls Run, which steps the runtime and
 * cuts the shared log into one list per frame. A script has to be started before Run, because its
 * frame numbers count from that start. The later tests swap in the mouse-driven simulator and
 * expect the same event words from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "input/SwipeDirection.h"
#include "input/TouchInteractor.h"
#include "input/TouchSimulator.h"

using namespace TouchSystem;
using engine::ScriptedInput;
using engine::Touch;
using engine::TouchPhase;

namespace {

using Frame = std::vector<std::string>;

// Each word begins with "swipe", which the swipe-only test below relies on to pick these entries
// out of the log. A value outside the switch comes out as "?" and so fails a comparison visibly.
const char* Name(SwipeDirection d) {
    switch (d) {
        case SwipeDirection::Up:
            return "swipe up";
        case SwipeDirection::Down:
            return "swipe down";
        case SwipeDirection::Right:
            return "swipe right";
        case SwipeDirection::Left:
            return "swipe left";
    }
    return "?";
}

/// Writes every event of an interactor as one word, in the order raised.
void Record(TouchInteractor& t, Frame& log, bool subscribeBegin = true) {
    // The begin handler is optional because the interactor behaves differently without one: no
    // swipe is reported then. Each handler holds a reference to the log, so Run can clear and
    // refill the same vector between frames.
    if (subscribeBegin) t.OnTouchBeginEvent += [&log](const Touch&) { log.push_back("begin"); };
    t.OnTouchMovedEvent += [&log](const Touch&) { log.push_back("moved"); };
    t.OnTouchStationaryEvent += [&log](const Touch&) { log.push_back("stationary"); };
    t.OnTouchEndedEvent += [&log](const Touch&) { log.push_back("ended"); };
    t.OnTouchCanceledEvent += [&log](const Touch&) { log.push_back("canceled"); };
    t.OnWaitingForTouch += [&log] { log.push_back("wait"); };
    t.TouchDetected += [&log] { log.push_back("detected"); };
    t.OnSwipeEvent += [&log](SwipeDirection d) { log.push_back(Name(d)); };
}

class TouchTest : public ::testing::Test {
protected:
    // The screen state is static and would otherwise carry over from one test to the next.
    void SetUp() override { engine::Screen::Reset(); }

    template <typename T>
    T* Make(bool subscribeBegin = true) {
        // T has to be TouchInteractor or a class derived from it, since Record takes that base.
        // Recording starts after AddComponent returns, so anything raised while the component is
        // being added is not logged.
        T* t = engine::GameObject::Create("TouchSystem")->AddComponent<T>();
        Record(*t, log, subscribeBegin);
        return t;
    }
    /// The events of each of the next `frames` frames.
    std::vector<Frame> Run(int frames) {
        std::vector<Frame> out;
        for (int i = 0; i < frames; ++i) {
            // Clearing before the step leaves only this frame's events in the copy; a silent frame
            // gives an empty list. The runtime is not reset, so a second Run carries on where the
            // first stopped.
            log.clear();
            runtime.Step(1.0f / 60.0f);
            out.push_back(log);
        }
        return out;
    }

    // Declared before the input system, so it is constructed first and destroyed last.
    engine::Runtime runtime;
    engine::InputSystem input;
    Frame log;
};

}  // namespace

TEST(SwipeDirectionTest, TheSignOfTheHorizontalTravelDecides) {
    // There is no minimum distance: half a pixel to the right is already a swipe, and only equal
    // positions give no direction.
    EXPECT_EQ(DetectSwipe(100.0f, 100.5f), SwipeDirection::Right);
    EXPECT_EQ(DetectSwipe(100.0f, 99.0f), SwipeDirection::Left);
    EXPECT_EQ(DetectSwipe(100.0f, 100.0f), std::nullopt);
    // Pins the numeric values, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(SwipeDirection::Right), 2);
    EXPECT_EQ(static_cast<int>(SwipeDirection::Left), 3);
}

TEST_F(TouchTest, EachPhaseRaisesItsEvents) {
    // One interactor serves all the cases, so each script has to end with the finger lifted or
    // cancelled, or its touch would leak into the next case.
    Make<TouchInteractor>();
    struct Case {
        const char* name;
        void (*script)(ScriptedInput&);
        std::vector<Frame> frames;
    } cases[] = {
        {"no finger down", [](ScriptedInput&) {}, {{"wait"}, {"wait"}}},
        {"tap with no move",
         [](ScriptedInput& s) {
             // The frame of the release raises "ended" together with "wait", not "detected": a
             // lifted finger already counts as no touch.
             s.Tap(0, {100, 200});
         },
         {{"begin", "detected"}, {"ended", "wait"}, {"wait"}}},
        {"hold",
         [](ScriptedInput& s) {
             // A hold of 3 begins in frame 0, is stationary in frames 1 and 2 and ends in frame 3.
             s.Hold(0, {5, 5}, 3);
         },
         {{"begin", "detected"}, {"stationary", "detected"}, {"stationary", "detected"}, {"ended", "wait"}}},
        {"drag right swipes once",
         [](ScriptedInput& s) {
             // Three moving frames lie between press and release, and only the first of them
             // carries the swipe.
             s.Drag(0, {10, 10}, {70, 10}, 3);
         },
         {{"begin", "detected"},
          {"moved", "swipe right", "detected"},
          {"moved", "detected"},
          {"moved", "detected"},
          {"ended", "wait"}}},
        {"cancel",
         [](ScriptedInput& s) {
             s.Press(0, {1, 1}).Cancel(1);
         },
         {{"begin", "detected"}, {"canceled", "wait"}, {"wait"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script per case restarts the frame count at 0, although the runtime keeps running.
        ScriptedInput script;
        c.script(script);
        ASSERT_TRUE(script.Start());
        EXPECT_EQ(Run(static_cast<int>(c.frames.size())), c.frames);
    }
}

TEST_F(TouchTest, OnlyTheFirstMovingFrameDecidesTheSwipe) {
    Make<TouchInteractor>();
    struct Case {
        const char* name;
        void (*script)(ScriptedInput&);
        std::vector<std::string> swipes;
    } cases[] = {
        {"one pixel left",
         [](ScriptedInput& s) {
             // The move from x 50 to 49 settles it as left; the later jump to 400 no longer
             // matters.
             s.Press(0, {50, 50}).Move(1, {49, 50}).Move(2, {400, 50}).Release(3);
         },
         {"swipe left"}},
        {"vertical first, then far sideways",
         [](ScriptedInput& s) {
             // The first move changes only y, so horizontal travel is 0 and no swipe is raised.
             // That also uses up the decision, so moving to x 500 later adds none.
             s.Press(0, {50, 50}).Move(1, {50, 90}).Move(2, {500, 90}).Release(3);
         },
         {}},
        {"tap",
         [](ScriptedInput& s) {
             s.Tap(0, {50, 50});
         },
         {}},
        {"each touch gets its own decision",
         [](ScriptedInput& s) {
             // The first drag occupies frames 0 to 2 and the second frames 4 to 6, so both fit in
             // the eight frames run below.
             s.Drag(0, {50, 50}, {90, 50}, 1);
             s.Drag(4, {90, 50}, {10, 50}, 1);
         },
         {"swipe right", "swipe left"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInput script;
        c.script(script);
        ASSERT_TRUE(script.Start());
        std::vector<std::string> swipes;
        for (const Frame& f : Run(8))
            for (const std::string& e : f)
                if (e.rfind("swipe", 0) == 0) swipes.push_back(e);
        EXPECT_EQ(swipes, c.swipes);
    }
}

TEST_F(TouchTest, WithoutABeginSubscriberNoSwipeOpens) {
    Make<TouchInteractor>(/*subscribeBegin=*/false);
    ScriptedInput script;
    script.Drag(0, {10, 10}, {90, 10}, 2);
    script.Start();
    auto frames = Run(4);
    // Frame 1 is the first moving frame, where "swipe right" would stand if begin had a
    // subscriber.
    EXPECT_EQ(frames[1], (Frame{"moved", "detected"}));
}

TEST_F(TouchTest, OutOfRangeIndexesReadAsCanceledAtTheOrigin) {
    TouchInteractor* t = Make<TouchInteractor>();
    ScriptedInput script;
    script.Hold(0, {300, 400}, 5);
    script.Start();
    Run(2);
    EXPECT_EQ(t->TouchCount(), 1);
    EXPECT_EQ(t->GetTouchState(0), TouchPhase::Stationary);
    EXPECT_EQ(t->GetTouchPosition(0), glm::vec2(300, 400));
    // Only index 0 exists here. An index past the end or below zero gives a fixed answer instead
    // of reading the list.
    EXPECT_EQ(t->GetTouchState(5), TouchPhase::Canceled);
    EXPECT_EQ(t->GetTouchPosition(5), glm::vec2(0.0f));
    EXPECT_EQ(t->GetTouchState(-1), TouchPhase::Canceled);
}

TEST_F(TouchTest, TheSimulatorTurnsTheMouseIntoTheSameEvents) {
    TouchSimulator* sim = Make<TouchSimulator>();
    ScriptedInput mouse(ScriptedInput::Device::Mouse);
    // The press waits until frame 1 so that frame 0 shows the idle mouse. Frame 3 repeats the
    // position of frame 2, which makes it stationary.
    mouse.Press(1, {100, 100}).Move(2, {160, 100}).Move(3, {160, 100}).Release(4);
    ASSERT_TRUE(mouse.Start());
    std::vector<Frame> expected = {
        {"canceled", "wait"},  // an idle mouse is a cancelled touch, every frame
        {"begin", "detected"},      {"moved", "swipe right", "detected"},
        {"stationary", "detected"}, {"ended", "wait"},
        {"canceled", "wait"},
    };
    EXPECT_EQ(Run(static_cast<int>(expected.size())), expected);
    EXPECT_EQ(sim->TouchCount(), 1);
}

TEST_F(TouchTest, TheSimulatedTouchCarriesPositionAndDelta) {
    Touch idle;
    Touch began = TouchSimulator::Simulate(idle, {10, 20}, true, false, true);
    EXPECT_EQ(began.phase, TouchPhase::Began);
    EXPECT_EQ(began.position, glm::vec2(10, 20));
    // The delta is the new position minus the previous touch's: 25 - 10 = 15 and 15 - 20 = -5.
    Touch moved = TouchSimulator::Simulate(began, {25, 15}, false, false, true);
    EXPECT_EQ(moved.phase, TouchPhase::Moved);
    EXPECT_EQ(moved.deltaPosition, glm::vec2(15, -5));
    // This literal rounds to the next float above 25, so an exact comparison would report a move;
    // the positions are compared with a tolerance.
    Touch still = TouchSimulator::Simulate(moved, {25.000001f, 15}, false, false, true);
    EXPECT_EQ(still.phase, TouchPhase::Stationary);
    Touch ended = TouchSimulator::Simulate(still, {30, 30}, false, true, false);
    EXPECT_EQ(ended.phase, TouchPhase::Ended);
    EXPECT_EQ(ended.position, glm::vec2(30, 30));
    // The position follows the mouse from (25, 15) to (30, 30), yet the delta of an ended touch is
    // zero.
    EXPECT_EQ(ended.deltaPosition, glm::vec2(0.0f));
    // Button up: the touch is left as it was.
    EXPECT_EQ(TouchSimulator::Simulate(idle, {5, 5}, false, false, false).phase, TouchPhase::Canceled);
}

TEST_F(TouchTest, TheSimulatorDoesNotDoubleARealOrScriptedTouch) {
    TouchSimulator* sim = Make<TouchSimulator>();
    ScriptedInput finger;
    finger.Tap(0, {200, 300});
    ScriptedInput mouse(ScriptedInput::Device::Mouse);
    mouse.Tap(0, {50, 50});  // at the same moment as the finger
    ASSERT_TRUE(finger.Start());
    ASSERT_TRUE(mouse.Start());
    // Both devices press and release in the same frames, so a doubled touch would show as a second
    // "begin" or "ended".
    auto frames = Run(2);
    EXPECT_EQ(frames[0], (Frame{"begin", "detected"}));
    EXPECT_EQ(frames[1], (Frame{"ended", "wait"}));
    EXPECT_EQ(Run(1)[0], (Frame{"canceled", "wait"}));  // back to the mouse once the finger is gone
    EXPECT_EQ(sim->TouchCount(), 1);
}

TEST_F(TouchTest, InitializeTouchSystemBindsTheDesktopSource) {
    engine::Container container;
    TouchInteractor* t = TouchInteractor::InitializeTouchSystem(container);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->gameObject().name(), "TouchInteractor");
    EXPECT_EQ(container.TryResolve<TouchInteractor>(), t);
    // The container hands it out under the base type, while the object itself is the mouse-driven
    // simulator.
    EXPECT_NE(dynamic_cast<TouchSimulator*>(t), nullptr);
}
