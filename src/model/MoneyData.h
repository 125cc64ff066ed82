#pragma once
#include <string>

namespace System {

/// A note surface: the face picture and the shared edge texture (names the renderer resolves).
struct NoteMaterial {
    std::string Texture;
    std::string EdgeTexture;
};

/// One money kind (one note design); authored content, never created by the game's logic.
struct MoneyData {
    std::string Id;
    int Value = 0;
    std::string ColoredImage;
    std::string BlackImage;
    NoteMaterial ClearMaterial;
    NoteMaterial BadMaterial;
};

}  // namespace System
