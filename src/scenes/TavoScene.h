#pragma once
#include <string>

namespace SceneUtils {

/// The scenes, loaded by these names.
enum class TavoScene : int { None = 0, Opening = 1, Loading = 2, Common = 3, Main = 4, Game = 5, Map = 6 };

/// The scene's name as the build registers it ("Game"); "None" for None.
std::string SceneName(TavoScene scene);

}  // namespace SceneUtils
