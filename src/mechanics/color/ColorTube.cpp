/*
 * Reads a tube's fill from its column and, on destruction, takes the bar overlay along unless that
 * is already going.
 */
#include "mechanics/color/ColorTube.h"

namespace Game::Controllers {

float ColorTube::FillLevel() const {
    return ColorMesh ? ColorMesh->localScale().y : 0.0f;
}

void ColorTube::OnDestroy() {
    if (engine::GameObject* bar = ColorBarCanvas.Get(); bar && !bar->isDestroying()) engine::Destroy(bar);
}

}  // namespace Game::Controllers
