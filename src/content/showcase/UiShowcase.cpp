/*
 * Builds a demo panel that exercises the UI widgets: filled images, a slider, a masked scroll view
 * and buttons. Node places each rectangle, Rounded and Label dress it, and Button combines them
 * with a ShowcaseButton that reacts to the pointer. BuildUiShowcase creates one canvas in the
 * given scene and hangs everything below a panel at the bottom of the screen. After the build the
 * widgets run by themselves through endless tweens, the slider's callback and the link between
 * scroll view and scrollbar. Positions inside the panel are offsets from its anchors, so moving
 * the panel moves all of it.
 */
#include "content/showcase/UiShowcase.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/ShapeSprites.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace Game::Content {
namespace {

using namespace engine;
using namespace engine::ui;
using glm::vec2;
using glm::vec4;

constexpr vec4 kPanel{1.0f, 0.97f, 0.90f, 0.96f};
constexpr vec4 kPurple{0.48f, 0.29f, 0.92f, 1.0f};
constexpr vec4 kGreen{0.22f, 0.80f, 0.38f, 1.0f};
constexpr vec4 kOrange{1.0f, 0.58f, 0.12f, 1.0f};
constexpr vec4 kPink{1.0f, 0.33f, 0.55f, 1.0f};
constexpr vec4 kSky{0.20f, 0.68f, 1.0f, 1.0f};
constexpr vec4 kYellow{1.0f, 0.84f, 0.18f, 1.0f};
constexpr vec4 kTrack{0.86f, 0.82f, 0.76f, 1.0f};
constexpr vec4 kInk{0.22f, 0.16f, 0.30f, 1.0f};

/// Shrinks while pressed and counts clicks on its label.
class ShowcaseButton : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler {
public:
    // Not owned, and may be null; clicks are then counted without being shown.
    Text* label = nullptr;
    // Kept apart from the label because each click rewrites the label's text from it: "Play"
    // becomes "Play ×1", then "Play ×2".
    std::string caption;
    int clicks = 0;

    void OnPointerDown(PointerEventData&) override {
        // Stops the tween still running on this transform; otherwise a quick tap would leave the
        // shrink and the release pulling at the same scale.
        tween::Kill(&transform());
        tween::Scale(transform(), 0.9f, 0.1f);
    }
    void OnPointerUp(PointerEventData&) override {
        tween::Kill(&transform());
        tween::Scale(transform(), 1.0f, 0.15f);
    }
    void OnPointerClick(PointerEventData&) override {
        ++clicks;
        if (label) label->text = caption + " \u00D7" + std::to_string(clicks);
        tween::PunchScale(transform(), glm::vec3(0.12f), 0.3f, 6);
    }
};

// When the anchors coincide, size is the actual size; when they are apart, it is added to the
// stretched span, so -60 across a full-width anchor means 60 less than the parent. pos moves the
// rectangle from its anchors.
RectTransform* Node(const char* name, RectTransform* parent, vec2 anchorMin, vec2 anchorMax, vec2 size,
                    vec2 pos) {
    RectTransform* rt = RectOf(*CreateUiObject(name, parent ? &parent->transform() : nullptr));
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

Image* Rounded(RectTransform* rt, vec4 color, int radius = 32) {
    Image* img = rt->gameObject().AddComponent<Image>();
    img->sprite = ShapeSprites::RoundedRect(radius);
    // Slicing keeps the corners at their radius while the middle stretches, so one sprite suits
    // any size.
    img->type = ImageType::Sliced;
    img->color = color;
    return img;
}

Text* Label(RectTransform* parent, const std::string& s, int size, vec4 color, TextAnchor align,
            bool bold = true) {
    RectTransform* rt = Node("Label", parent, vec2(0.0f), vec2(1.0f), vec2(0.0f), vec2(0.0f));
    Text* t = rt->gameObject().AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    // The text covers its whole parent, so it must let touches through to the button or card
    // behind it.
    t->raycastTarget = false;
    return t;
}

void Button(RectTransform* parent, const char* caption, vec4 color, vec2 pos) {
    // Anchored to the parent's bottom centre, so pos is measured from there and a negative x lies
    // left of the middle.
    RectTransform* rt = Node(caption, parent, vec2(0.5f, 0.0f), vec2(0.5f, 0.0f), vec2(400, 140), pos);
    Rounded(rt, color, 48);
    // A darker lip under the face reads as a pressable casual-game button.
    RectTransform* lip = Node("Lip", rt, vec2(0.0f), vec2(1.0f, 0.0f), vec2(0, 18), vec2(0, 9));
    // The strip is 18 high and centred 9 up, so it hugs the bottom edge. Only the colour is
    // scaled, not the alpha: green (0.22, 0.80, 0.38) becomes about (0.15, 0.56, 0.27).
    Rounded(lip, vec4(glm::vec3(color) * 0.7f, 1.0f), 9)->raycastTarget = false;
    auto* b = rt->gameObject().AddComponent<ShowcaseButton>();
    b->caption = caption;
    b->label = Label(rt, caption, 56, vec4(1.0f), TextAnchor::MiddleCenter);
}

}  // namespace

void BuildUiShowcase(Scene& scene) {
    Runtime::Get().Build([&] {
        GameObject* canvasGo = GameObject::Create("UiShowcaseCanvas", &scene);
        RectOf(*canvasGo);
        Canvas* canvas = canvasGo->AddComponent<Canvas>();
        canvas->sortingOrder = 10;
        canvas->matchWidthOrHeight = 0.5f;
        RectTransform* root = RectOf(*canvasGo);

        // Stretches across the screen with 30 free on each side. With a height of 1080 centred at
        // 580, it reaches from 40 to 1120 above the bottom edge.
        RectTransform* panel =
            Node("Panel", root, vec2(0.0f), vec2(1.0f, 0.0f), vec2(-60, 1080), vec2(0, 580));
        Rounded(panel, kPanel, 56);

        RectTransform* header =
            Node("Header", panel, vec2(0.0f, 1.0f), vec2(1.0f, 1.0f), vec2(-40, 140), vec2(0, -90));
        Rounded(header, kPurple, 44);
        Label(header, "Mintline Factory", 64, vec4(1.0f), TextAnchor::MiddleCenter);

        // Money counter with a coin.
        RectTransform* coin =
            Node("Coin", panel, vec2(0.0f, 1.0f), vec2(0.0f, 1.0f), vec2(90, 90), vec2(90, -230));
        Image* coinImg = coin->gameObject().AddComponent<Image>();
        coinImg->sprite = ShapeSprites::Circle(128);
        coinImg->color = kYellow;
        // The coin ends at x = 135 and this box starts at 350 - 200 = 150, so the left-aligned
        // amount begins 15 past it.
        RectTransform* money =
            Node("Money", panel, vec2(0.0f, 1.0f), vec2(0.0f, 1.0f), vec2(400, 90), vec2(350, -230));
        Label(money, "1.99M", 64, kInk, TextAnchor::MiddleLeft);

        // Fill meters: a horizontal bar and a radial dial breathing between empty and full.
        RectTransform* barBack =
            Node("BarBack", panel, vec2(0.0f, 1.0f), vec2(0.0f, 1.0f), vec2(560, 60), vec2(340, -350));
        Rounded(barBack, kTrack, 30);
        // A filled image maps its sprite without slicing, so the bar fills with plain colour inside the
        // track.
        RectTransform* bar = Node("BarFill", barBack, vec2(0.0f), vec2(1.0f), vec2(-24, -20), vec2(0.0f));
        Image* barFill = bar->gameObject().AddComponent<Image>();
        barFill->color = kGreen;
        barFill->type = ImageType::Filled;
        barFill->fillMethod = FillMethod::Horizontal;
        barFill->fillOrigin = FillOrigin::Left;
        barFill->fillAmount = 0.0f;
        // Yoyo plays every second loop backwards, so the bar eases up for 2.4 seconds and down for
        // as long, without a jump.
        tween::FillAmount(*barFill, 1.0f, 2.4f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);

        RectTransform* dialBack =
            Node("DialBack", panel, vec2(1.0f, 1.0f), vec2(1.0f, 1.0f), vec2(200, 200), vec2(-170, -300));
        Image* dialBackImg = dialBack->gameObject().AddComponent<Image>();
        dialBackImg->sprite = ShapeSprites::Circle(256);
        dialBackImg->color = kTrack;
        RectTransform* dial = Node("Dial", dialBack, vec2(0.0f), vec2(1.0f), vec2(0.0f), vec2(0.0f));
        Image* dialImg = dial->gameObject().AddComponent<Image>();
        dialImg->sprite = ShapeSprites::Circle(256);
        dialImg->color = kPink;
        dialImg->type = ImageType::Filled;
        dialImg->fillMethod = FillMethod::Radial360;
        dialImg->fillOrigin = FillOrigin::Top;
        dialImg->fillAmount = 0.25f;
        // Starts from the 0.25 set just above, so each 3-second loop sweeps from a quarter to full
        // and then snaps back.
        tween::FillAmount(*dialImg, 1.0f, 3.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);

        // Slider with a value label.
        RectTransform* sliderRt =
            Node("Slider", panel, vec2(0.0f, 1.0f), vec2(1.0f, 1.0f), vec2(-200, 50), vec2(-60, -480));
        Rounded(sliderRt, kTrack, 25);
        RectTransform* fillArea = Node("FillArea", sliderRt, vec2(0.0f), vec2(1.0f), vec2(0.0f), vec2(0.0f));
        // The right anchor at 0.5 matches the starting value, 50 on a range of 0 to 100; the
        // handle's anchors follow the same rule.
        RectTransform* sliderFill =
            Node("Fill", fillArea, vec2(0.0f), vec2(0.5f, 1.0f), vec2(0.0f), vec2(0.0f));
        Rounded(sliderFill, kOrange, 25)->raycastTarget = false;
        RectTransform* handleArea =
            Node("HandleArea", sliderRt, vec2(0.0f), vec2(1.0f), vec2(0.0f), vec2(0.0f));
        // The height is the slider's 50 plus 40, which makes the handle 90 by 90 and keeps its
        // circle round.
        RectTransform* handle =
            Node("Handle", handleArea, vec2(0.5f, 0.0f), vec2(0.5f, 1.0f), vec2(90, 40), vec2(0.0f));
        Image* handleImg = handle->gameObject().AddComponent<Image>();
        handleImg->sprite = ShapeSprites::Circle(128);
        handleImg->color = vec4(1.0f);
        Slider* slider = sliderRt->gameObject().AddComponent<Slider>();
        slider->fillRect = sliderFill;
        slider->handleRect = handle;
        slider->minValue = 0;
        slider->maxValue = 100;
        slider->wholeNumbers = true;
        RectTransform* valueRt =
            Node("SliderValue", panel, vec2(1.0f, 1.0f), vec2(1.0f, 1.0f), vec2(140, 80), vec2(-90, -480));
        Text* valueText = Label(valueRt, "50", 52, kInk, TextAnchor::MiddleCenter);
        // Holds a plain pointer to the label, so the label must live as long as the slider; both
        // are children of the same panel. The cast loses nothing because the slider is limited to
        // whole numbers.
        slider->onValueChanged +=
            [valueText](float v) { valueText->text = std::to_string(static_cast<int>(v)); };
        // Comes last, once the range, the rectangles and the callback are in place.
        slider->SetValue(50);

        // Horizontal scroll view: a masked viewport, a row of cards sized by its layout, a bar.
        RectTransform* scroll =
            Node("ScrollView", panel, vec2(0.0f, 1.0f), vec2(1.0f, 1.0f), vec2(-80, 260), vec2(0, -700));
        Rounded(scroll, vec4(0.93f, 0.89f, 0.82f, 1.0f), 36);
        RectTransform* viewport =
            Node("Viewport", scroll, vec2(0.0f), vec2(1.0f), vec2(-30, -30), vec2(0.0f));
        // Clips the cards that run past the viewport's edges.
        viewport->gameObject().AddComponent<RectMask2D>();
        RectTransform* content =
            Node("Content", viewport, vec2(0.0f), vec2(0.0f, 1.0f), vec2(0.0f), vec2(0.0f));
        // The pivot on the left edge makes the row grow to the right when the fitter widens it, so
        // the first card stays at the viewport's start.
        content->SetPivot(vec2(0.0f, 0.5f));
        auto* row = content->gameObject().AddComponent<HorizontalLayoutGroup>();
        row->spacing = 24;
        row->padding = {12, 12, 12, 12};
        row->childAlignment = TextAnchor::MiddleLeft;
        row->childForceExpandWidth = false;
        row->childForceExpandHeight = false;
        auto* fitter = content->gameObject().AddComponent<ContentSizeFitter>();
        // The content starts with no width and gets it from the layout: ten cards of 190, nine
        // gaps of 24 and 24 of padding make 2140.
        fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
        const vec4 cards[] = {kPink, kOrange, kYellow, kGreen, kSky, kPurple, kPink, kOrange, kGreen, kSky};
        int n = 0;
        for (const vec4& c : cards) {
            // A height of 200 fits the viewport's 230 less 24 of padding, which leaves 206.
            RectTransform* card = Node("Card", content, vec2(0.0f), vec2(0.0f), vec2(190, 200), vec2(0.0f));
            Rounded(card, c, 30);
            // The counter is raised before use, so the labels run from $5K to $50K.
            std::string price = std::to_string(++n * 5);
            price.insert(price.begin(), '$');
            price.push_back('K');
            Label(card, price, 44, vec4(1.0f), TextAnchor::MiddleCenter);
        }
        // A sibling of the scroll view and not a child of its viewport, so the mask does not cut
        // it off. Its top lies 18 below the view's lower edge (848 against 830).
        RectTransform* barRt =
            Node("Scrollbar", panel, vec2(0.0f, 1.0f), vec2(1.0f, 1.0f), vec2(-200, 24), vec2(0, -860));
        Rounded(barRt, kTrack, 12);
        RectTransform* slide = Node("SlidingArea", barRt, vec2(0.0f), vec2(1.0f), vec2(0.0f), vec2(0.0f));
        RectTransform* knob = Node("Handle", slide, vec2(0.0f), vec2(0.3f, 1.0f), vec2(0.0f), vec2(0.0f));
        Rounded(knob, kPurple, 12);
        Scrollbar* scrollbar = barRt->gameObject().AddComponent<Scrollbar>();
        scrollbar->handleRect = knob;
        ScrollRect* sr = scroll->gameObject().AddComponent<ScrollRect>();
        sr->content = content;
        sr->viewport = viewport;
        // Dragging moves the row sideways only, matching the single horizontal bar.
        sr->vertical = false;
        sr->horizontalScrollbar = scrollbar;

        // Rounded buttons.
        RectTransform* buttons =
            Node("Buttons", panel, vec2(0.0f), vec2(1.0f, 0.0f), vec2(0, 200), vec2(0, 120));
        // The buttons are 400 wide and centred 220 either side of the middle, which leaves a gap
        // of 40 between them.
        Button(buttons, "Play", kGreen, vec2(-220, 100));
        Button(buttons, "Shop", kSky, vec2(220, 100));
    });
}

}  // namespace Game::Content
