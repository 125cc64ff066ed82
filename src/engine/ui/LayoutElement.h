#pragma once
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

/// Sizes a component reports to layout groups. Negative means "no opinion".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float minWidth() const { return -1.0f; }
    virtual float preferredWidth() const { return -1.0f; }
    virtual float flexibleWidth() const { return -1.0f; }
    virtual float minHeight() const { return -1.0f; }
    virtual float preferredHeight() const { return -1.0f; }
    virtual float flexibleHeight() const { return -1.0f; }
    /// Among components of one object, the highest priority with an opinion wins.
    virtual int layoutPriority() const { return 0; }
};

/// Asks for the layout of this component's object and its parent to run again.
void MarkLayoutOf(const Component& c);

/// Authored overrides of the sizes an object reports to its layout group.
class LayoutElement : public Component, public ILayoutElement {
public:
    void OnEnable() override { MarkLayoutOf(*this); }
    void OnDisable() override { MarkLayoutOf(*this); }
    /// Left out of its parent's layout group altogether.
    bool ignoreLayout = false;
    float minWidthValue = -1.0f;
    float minHeightValue = -1.0f;
    float preferredWidthValue = -1.0f;
    float preferredHeightValue = -1.0f;
    float flexibleWidthValue = -1.0f;
    float flexibleHeightValue = -1.0f;

    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return 1; }
};

/// Reads the combined layout sizes of an object.
struct LayoutUtility {
    static float GetMinSize(const RectTransform& rt, Axis axis);
    /// Never below the min size.
    static float GetPreferredSize(const RectTransform& rt, Axis axis);
    static float GetFlexibleSize(const RectTransform& rt, Axis axis);
    /// True when the object takes part in its parent's layout.
    static bool Participates(const RectTransform& rt);
};

}  // namespace engine::ui
