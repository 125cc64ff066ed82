#pragma once
#include <functional>
#include <string>

namespace Game::Views {

enum class RewardedOutcome { Skipped = 0, Completed = 1, DisplayFailed = 2 };

struct RewardedAsk {
    std::string RewardName;
    std::string Placement;
    int Level = 0;
};

/// What the HUD and the success popup need from the map data, analytics, scene loading, the
/// in-game message and the rewarded video, bound in the scene's container. Each hook may be
/// empty: the HUD then logs and carries on as if the answer were "no".
struct HudServices {
    std::function<bool()> MapHasNew;
    std::function<bool()> MapHasFree;
    std::function<void()> PrepareMapItems;
    /// The game scene is the active one (the badges only repeat there).
    std::function<bool()> IsGameSceneActive;
    /// Loads the map scene through the transition canvas.
    std::function<void()> LoadMapScene;
    std::function<void(const std::string& name, int level)> SendButtonEvent;
    std::function<void(int level)> SendLevelCompleted;
    std::function<void()> ShowNoRewardedMessage;
    /// A video was skipped or failed: the player is told nothing was paid.
    std::function<void()> ShowNoRewardMessage;
    std::function<void()> ShowSettingsPopup;
    std::function<bool()> IsRewardedReady;
    /// Shows a rewarded video; the callback gets its outcome once, on the main thread.
    std::function<void(const RewardedAsk&, std::function<void(RewardedOutcome)>)> ShowRewarded;
    std::function<void()> ResetInterstitialCounter;
    /// The sort-ATM screen's reset.
    std::function<void()> SortAtmReset;
};

}  // namespace Game::Views
