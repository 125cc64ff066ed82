#pragma once

namespace engine {
class Scene;
}

namespace Game::Content {

/// A bright UI panel over the bottom of the screen: a title, a money counter, horizontal and
/// radial fill meters, a slider, a masked horizontal scroll view with a scroll bar and rounded
/// buttons that count taps. Needs a UiSystem to be laid out and drawn.
void BuildUiShowcase(engine::Scene& scene);

}  // namespace Game::Content
