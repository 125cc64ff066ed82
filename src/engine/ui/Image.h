#pragma once
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
/// Fill origins: Horizontal uses Left/Right, Vertical Bottom/Top, Radial360 all four.
enum class FillOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

/// A sprite (or a plain colour when it has none) stretched, nine-sliced or partly filled.
class Image : public Graphic, public ILayoutElement {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    /// 0..1; values outside are clamped when drawn.
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    /// Simple and filled images keep the sprite's aspect inside the rectangle.
    bool preserveAspect = false;
    bool fillCenter = true;
    /// Scales nine-slice borders down (values above 1 make them thinner).
    float pixelsPerUnitMultiplier = 1.0f;

    /// Sizes the rectangle to the sprite's size in reference units.
    void SetNativeSize();
    void Populate(UiMesh& mesh) override;

    float preferredWidth() const override;
    float preferredHeight() const override;

protected:
    bool LookChanged() override;

private:
    struct Look {
        const Sprite* sprite = nullptr;
        const Texture* texture = nullptr;
        glm::vec4 rect{0.0f}, border{0.0f};
        glm::vec2 pivot{0.0f};
        float pixelsPerUnit = 0.0f;
        ImageType type = ImageType::Simple;
        FillMethod fillMethod = FillMethod::Horizontal;
        FillOrigin fillOrigin = FillOrigin::Left;
        float fillAmount = 0.0f;
        bool fillClockwise = true, preserveAspect = false, fillCenter = true;
        float pixelsPerUnitMultiplier = 0.0f;
        bool operator==(const Look&) const = default;
    };
    Look CurrentLook() const;
    Look _look;
    bool _lookSeen = false;
    Rect DrawingRect() const;
    glm::vec2 SpriteUnits() const;
    void PopulateSimple(UiMesh& mesh, const Rect& r, glm::vec4 uv) const;
    void PopulateSliced(UiMesh& mesh, const Rect& r, glm::vec4 uv) const;
    void PopulateFilled(UiMesh& mesh, const Rect& r, glm::vec4 uv) const;
};

}  // namespace engine::ui
