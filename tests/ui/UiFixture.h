/*
 * Gives each UI test a fresh runtime, scene, UI system and root canvas, plus short helpers to
 * build rectangles and feed in pointer events. The screen is fixed at 1080 by 1920, so tests can
 * state coordinates as plain numbers. Fixtures that override SetUp must call this one before using
 * root() or Child.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

/// A runtime, a UI system on a fixed portrait screen and one root canvas.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = std::make_unique<Runtime>();
        runtime->scenes().CreateScene("ui");
        ui = std::make_unique<UiSystem>();
        ui->SetScreenSize({1080, 1920});
        canvasObject = CreateUiObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        // Lays out once so that the canvas has its rectangle before a test adds children to it.
        ui->LayoutAll();
    }
    void TearDown() override {
        // The UI system goes first, the reverse of the order of creation.
        ui.reset();
        runtime.reset();
    }

    RectTransform* root() { return RectOf(*canvasObject); }

    /// A child rectangle anchored at a point, sized and placed in parent units.
    RectTransform* Child(RectTransform* parent, const char* name, glm::vec2 anchor, glm::vec2 size,
                         glm::vec2 position = glm::vec2(0.0f)) {
        GameObject* go = CreateUiObject(name, &parent->transform());
        RectTransform* rt = RectOf(*go);
        rt->SetAnchors(anchor, anchor);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }
    Image* ImageOn(RectTransform* rt) { return rt->gameObject().AddComponent<Image>(); }

    // Presses and releases at the same point with no frame between.
    void Tap(glm::vec2 p, int id = 0) {
        ui->eventSystem().ProcessPointer(id, p, PointerPhase::Began);
        ui->eventSystem().ProcessPointer(id, p, PointerPhase::Ended);
    }

    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<UiSystem> ui;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace uitest
