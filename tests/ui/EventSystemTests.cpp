/*
 * Feeds pointer input to the UI event system over small scenes of canvases, images and overlay
 * buttons, and checks which object receives which events in what order. Handler components append
 * "object:event" lines to one global log, which is cleared before each test and again between the
 * steps of a test. Simple presses go through Tap; longer gestures are sent phase by phase to
 * ProcessPointer, with the same pointer id from Began to Ended so that the steps belong to one
 * press. The last tests put the developer overlay in front of the canvases, where a click is read
 * back by calling the button again.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DevOverlay.h"

namespace uitest {
namespace {

// Global because the handlers are components that hold no link to the running test. Entries pile
// up until someone clears them.
std::vector<std::string> g_log;

/// Logs every pointer event it gets as "object:event".
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // Only the object's name tells the entries apart, so recorders within one test need different
    // names.
    void Note(const char* what) { g_log.push_back(gameObject().name() + ":" + what); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begindrag"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("enddrag"); }
};

// Takes clicks and nothing else, so hovering, pressing and dragging leave no entry of its own, and
// a drag that starts on it can go to a parent that handles drags.
class ClickOnly : public Component, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override { g_log.push_back(gameObject().name() + ":click"); }
};

class EventSystemTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The log outlives the fixture, so entries of the previous test would still be in it.
        g_log.clear();
    }
    // The position is the centre of the target: the default size at (500, 500) covers 400 to 600
    // on both axes. The image gives the pointer something to hit, and the recorder reports what
    // arrives.
    RectTransform* Target(RectTransform* parent, const char* name, glm::vec2 pos,
                          glm::vec2 size = {200, 200}) {
        RectTransform* rt = Child(parent, name, {0, 0}, size, pos);
        ImageOn(rt);
        rt->gameObject().AddComponent<Recorder>();
        return rt;
    }
    // Keeps the order of the log, so a test that only cares about clicks can ignore the enter,
    // down, up and exit entries around them.
    std::vector<std::string> Clicks() const {
        std::vector<std::string> out;
        for (auto& s : g_log)
            if (s.ends_with(":click")) out.push_back(s);
        return out;
    }
    EventSystem& events() { return ui->eventSystem(); }
};

using Log = std::vector<std::string>;

TEST_F(EventSystemTest, TopMostTargetWins) {
    Target(root(), "Under", {500, 500});
    Target(root(), "Over", {550, 550});  // later sibling: drawn on top
    // Under spans 400 to 600 and Over 450 to 650, so this point lies in both, while (420, 420)
    // further down lies in Under alone.
    Tap({560, 560});
    EXPECT_EQ(g_log, (Log{"Over:enter", "Over:down", "Over:up", "Over:click", "Over:exit"}));
    g_log.clear();
    Tap({420, 420});  // only the lower one is there
    EXPECT_EQ(Clicks(), Log{"Under:click"});
}

TEST_F(EventSystemTest, HigherSortingOrderCanvasWinsWhateverItsCreationOrder) {
    GameObject* popupGo = CreateUiObject("Popups");
    Canvas* popups = popupGo->AddComponent<Canvas>();
    popups->sortingOrder = 5;
    ui->LayoutAll();
    Target(RectOf(*popupGo), "Popup", {500, 500});
    Target(root(), "Hud", {500, 500});  // created later, but on the lower canvas
    Tap({510, 510});
    EXPECT_EQ(Clicks(), Log{"Popup:click"});
    g_log.clear();
    // Only the order value changes, and the very next tap obeys it: the root canvas now sorts
    // above the popups.
    popups->sortingOrder = -1;
    Tap({510, 510});
    EXPECT_EQ(Clicks(), Log{"Hud:click"});
}

TEST_F(EventSystemTest, PointerFallsThroughWhatDoesNotTakeIt) {
    Target(root(), "Back", {500, 500});
    RectTransform* front = Target(root(), "Front", {500, 500});
    struct Case {
        const char* name;
        std::function<void(bool)> block;  // true: front takes the pointer
    };
    // The cases share this image and this group. Each one switches its own setting off and then on
    // again, so the next case starts with Front taking the pointer.
    Image* img = front->gameObject().GetComponent<Image>();
    CanvasGroup* group = front->gameObject().AddComponent<CanvasGroup>();
    const Case cases[] = {
        {"raycastTarget", [&](bool on) { img->raycastTarget = on; }},
        {"blocksRaycasts", [&](bool on) { group->blocksRaycasts = on; }},
        {"disabled graphic", [&](bool on) { img->SetEnabled(on); }},
        {"inactive object", [&](bool on) { front->gameObject().SetActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        c.block(false);
        Tap({510, 510});
        EXPECT_EQ(Clicks(), Log{"Back:click"});
        // This point is outside both targets, which span 400 to 600, so it stays false whatever
        // Front does.
        EXPECT_FALSE(events().IsPointerOverGameObjectAt({100, 100}));
        c.block(true);
        g_log.clear();
        Tap({510, 510});
        EXPECT_EQ(Clicks(), Log{"Front:click"});
    }
}

TEST_F(EventSystemTest, GroupBlocksRaycastsAppliesToChildrenUnlessIgnored) {
    RectTransform* panel = Child(root(), "Panel", {0, 0}, {1080, 1920}, {540, 960});
    // The panel has no image, so it can't take the tap itself; what is tested is that its setting
    // reaches the child.
    panel->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    RectTransform* inner = Target(panel, "Inner", {500, 500});
    Tap({510, 510});
    EXPECT_TRUE(Clicks().empty());
    auto* own = inner->gameObject().AddComponent<CanvasGroup>();
    // Cuts the child off from the panel's group, so only its own group counts, and that one lets
    // it take the pointer.
    own->ignoreParentGroups = true;
    Tap({510, 510});
    EXPECT_EQ(Clicks(), Log{"Inner:click"});
}

TEST_F(EventSystemTest, ClickBubblesToTheNearestHandlerAbove) {
    RectTransform* button = Child(root(), "Button", {0, 0}, {300, 100}, {300, 300});
    ImageOn(button);
    button->gameObject().AddComponent<ClickOnly>();
    // Anchored to the middle of the button, so the tap at (300, 300) hits the icon first. The icon
    // has no handler, and the click climbs to its parent.
    RectTransform* icon = Child(button, "Icon", {0.5f, 0.5f}, {50, 50});
    ImageOn(icon);
    Tap({300, 300});
    EXPECT_EQ(g_log, Log{"Button:click"});
}

TEST_F(EventSystemTest, SmallMoveStillClicksPastThresholdDrags) {
    Target(root(), "T", {500, 500}, {400, 400});
    events().ProcessPointer(0, {500, 500}, PointerPhase::Began);
    // A move of (5, 3) is about 5.8 pixels, which stays below the drag threshold, so the release
    // still counts as a click.
    events().ProcessPointer(0, {505, 503}, PointerPhase::Moved);
    events().ProcessPointer(0, {505, 503}, PointerPhase::Ended);
    EXPECT_EQ(Clicks(), Log{"T:click"});

    g_log.clear();
    events().ProcessPointer(0, {500, 500}, PointerPhase::Began);
    events().ProcessPointer(0, {540, 500}, PointerPhase::Moved);
    events().ProcessPointer(0, {540, 500}, PointerPhase::Stationary);  // no movement: no drag event
    events().ProcessPointer(0, {560, 500}, PointerPhase::Moved);
    events().ProcessPointer(0, {560, 500}, PointerPhase::Ended);
    // The move to 540 raises both "begindrag" and the first "drag", and the move to 560 raises the
    // second. The release sends "up" before "enddrag", and there is no click because a drag had
    // begun.
    EXPECT_EQ(g_log,
              (Log{"T:enter", "T:down", "T:begindrag", "T:drag", "T:drag", "T:up", "T:enddrag", "T:exit"}));
}

TEST_F(EventSystemTest, DragInsideAParentReleasesTheChildButton) {
    RectTransform* list = Target(root(), "List", {540, 960}, {800, 800});
    RectTransform* button = Child(list, "Button", {0.5f, 0.5f}, {200, 100});
    ImageOn(button);
    button->gameObject().AddComponent<ClickOnly>();
    events().ProcessPointer(0, {540, 960}, PointerPhase::Began);
    // The button spans x 440 to 640, so the pointer is still on it after this move. The click is
    // lost because the list starts dragging, not because the pointer left the button.
    events().ProcessPointer(0, {600, 960}, PointerPhase::Moved);
    events().ProcessPointer(0, {540, 960}, PointerPhase::Ended);  // back over the button: still no click
    EXPECT_TRUE(Clicks().empty());
    // The list also logs other events on the way, so only the presence of the drag's end is
    // checked.
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "List:enddrag"), g_log.end());
}

TEST_F(EventSystemTest, SlidingOffAndReleasingElsewhereIsNoClick) {
    Target(root(), "Button", {300, 300});
    Target(root(), "Other", {900, 300});
    events().ProcessPointer(0, {300, 300}, PointerPhase::Began);
    // Button ends at x 400 and Other starts at 800, so this point is over neither and Button gets
    // its exit here.
    events().ProcessPointer(0, {700, 300}, PointerPhase::Moved);
    events().ProcessPointer(0, {900, 300}, PointerPhase::Ended);
    EXPECT_TRUE(Clicks().empty());
    EXPECT_EQ(g_log[0], "Button:enter");
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "Button:exit"), g_log.end());
    // The release happens over Other, but "up" still goes to the object that was pressed. A click
    // needs press and release on the same target, so neither gets one.
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "Button:up"), g_log.end());
}

TEST_F(EventSystemTest, PointerOverUiAndMouseHover) {
    Target(root(), "T", {500, 500});
    events().ProcessPointer(7, {100, 1500}, PointerPhase::Began);
    EXPECT_FALSE(events().IsPointerOverGameObject(7));
    events().ProcessPointer(7, {100, 1500}, PointerPhase::Ended);
    events().ProcessPointer(3, {500, 500}, PointerPhase::Began);
    EXPECT_TRUE(events().IsPointerOverGameObject(3));
    // The call without an id is not tied to pointer 0: it is true while pointer 3 rests on the
    // target.
    EXPECT_TRUE(events().IsPointerOverGameObject());
    events().ProcessPointer(3, {500, 500}, PointerPhase::Ended);
    EXPECT_FALSE(events().IsPointerOverGameObject());

    g_log.clear();  // a mouse moving without a button only hovers
    // No Began came before this for id -1, so the moves raise enter and exit but no press or drag.
    events().ProcessPointer(-1, {500, 500}, PointerPhase::Moved);
    events().ProcessPointer(-1, {10, 10}, PointerPhase::Moved);
    EXPECT_EQ(g_log, (Log{"T:enter", "T:exit"}));
}

class SelfDestroyer : public Component, public IPointerDownHandler, public IPointerClickHandler {
public:
    // Left empty on purpose: implementing the interface is enough to make this object a receiver
    // of the press.
    void OnPointerDown(PointerEventData&) override {}
    // This destroys the component whose method is running, so nothing after the call may touch its
    // members.
    void OnPointerClick(PointerEventData&) override { DestroyImmediate(&gameObject()); }
};

TEST_F(EventSystemTest, HandlerDestroyingItsObjectIsSafe) {
    RectTransform* rt = Child(root(), "Doomed", {0, 0}, {200, 200}, {500, 500});
    ImageOn(rt);
    rt->gameObject().AddComponent<SelfDestroyer>();
    // Added after the destroyer, so the same object has a second click handler whose turn may come
    // once the object is already gone.
    rt->gameObject().AddComponent<Recorder>();
    Tap({500, 500});
    EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
    // Nothing is asserted here: the point is that a tap on the same spot runs through without
    // using the destroyed object.
    Tap({500, 500});
}

TEST_F(EventSystemTest, DevOverlayButtonTakesThePointerFromCanvases) {
    Target(root(), "Under", {500, 500});
    glm::vec4 rect{400, 400, 200, 200};
    // The call both declares the button for this frame and reports a click on it. No pointer has
    // been sent yet, so the answer is false. The rectangle is corner and size, covering 400 to
    // 600.
    EXPECT_FALSE(DevOverlay::Button(rect, "Close"));
    ui->EndFrame();  // the button is now part of the overlay's hit area
    Tap({500, 500});
    EXPECT_TRUE(events().IsPointerOverGameObjectAt({500, 500}));
    // The click waits in the overlay until this call collects it, which is why asking again right
    // after gives false.
    EXPECT_TRUE(DevOverlay::Button(rect, "Close"));
    EXPECT_FALSE(DevOverlay::Button(rect, "Close"));  // one click, one press
    EXPECT_TRUE(Clicks().empty());
    UiDrawList list;
    ui->devOverlay().BuildDrawList(list, {1080, 1920});
    EXPECT_FALSE(list.commands.empty());
}

TEST_F(EventSystemTest, OverlayPressesComeAndGoAcrossFingersAndTaps) {
    // The overlay's press entries are reused from one tap to the next: each tap must still
    // click once, a finger the overlay let go of must reach the canvases again, and two
    // fingers on the overlay at once must each be their own press.
    Target(root(), "Under", {200, 200});
    // Under spans 100 to 300 and this rectangle 400 to 600, so a tap can only ever reach one of
    // them.
    glm::vec4 rect{400, 400, 200, 200};
    DevOverlay::Button(rect, "Close");
    ui->EndFrame();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The rounds use fingers 0, 1 and 0 again, so an entry is reused both by another finger
        // and by one seen before.
        Tap({500, 500}, round % 2);
        EXPECT_TRUE(DevOverlay::Button(rect, "Close"));
        // Ends the frame in which the button was declared again, so it is still in the hit area
        // for the next round.
        ui->EndFrame();
        EXPECT_FALSE(events().IsPointerOverGameObject(round % 2));
        Tap({200, 200}, round % 2);  // the same finger now reaches the canvas
        EXPECT_EQ(Clicks(), Log{"Under:click"});
        g_log.clear();
    }
    // Both fingers are down on the one button at the same time. Lifting finger 1 must end its
    // press alone, and finger 0 stays over the overlay until its own release.
    events().ProcessPointer(0, {450, 450}, PointerPhase::Began);
    events().ProcessPointer(1, {550, 550}, PointerPhase::Began);
    EXPECT_TRUE(events().IsPointerOverGameObject(0));
    EXPECT_TRUE(events().IsPointerOverGameObject(1));
    events().ProcessPointer(1, {550, 550}, PointerPhase::Ended);
    EXPECT_TRUE(events().IsPointerOverGameObject(0));
    EXPECT_FALSE(events().IsPointerOverGameObject(1));
    EXPECT_TRUE(DevOverlay::Button(rect, "Close"));  // finger 1's click
    ui->EndFrame();
    events().ProcessPointer(0, {450, 450}, PointerPhase::Ended);
    EXPECT_TRUE(DevOverlay::Button(rect, "Close"));  // finger 0's
    // Neither press leaked through to the canvas below.
    EXPECT_TRUE(Clicks().empty());
}

}  // namespace
}  // namespace uitest
