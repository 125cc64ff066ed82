#pragma once

namespace engine {
class Scene;
}

namespace Game::Content {

/// A small factory floor that shows off the renderer: lit rounded machines, paint tubes with a
/// pour stream, a bale of textured notes with a watermark sprite, smoke and confetti, a camera
/// and two lights. The UI showcase adds its panel to the same scene.
void BuildRenderShowcase(engine::Scene& scene);

}  // namespace Game::Content
