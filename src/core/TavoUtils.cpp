#include "core/TavoUtils.h"

#include <algorithm>
#include <cmath>

namespace Helpers::Utils {

bool TavoUtils::IsTablet(int width, int height, float dpi, PlatformType platform) {
    if (std::max(width, height) < 800) return false;
    if (platform != PlatformType::Andorid && platform != PlatformType::Apple) return false;
    if (dpi <= 0.0f) return false;  // unknown density: cannot measure, so not a tablet
    float w = static_cast<float>(width) / dpi, h = static_cast<float>(height) / dpi;
    return std::sqrt(w * w + h * h) >= 6.5f;
}

}  // namespace Helpers::Utils
