#pragma once
#include <random>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Container.h"
#include "model/LevelStates.h"

namespace Game::Managers {
class LevelManager;
}

namespace Game::App {

/// What the bot lends a machine's player for one frame: one finger on the real touch path,
/// the clock, the bot's aim and the level's record in the run summary.
struct BotContext {
    engine::Container& Scene;  // the game scene's container
    Game::Managers::LevelManager& Level;
    double Now = 0.0;      // game seconds
    double InState = 0.0;  // seconds since the state was entered
    /// 1 plays as a skilled player; lower values make mistakes on purpose (0 the most).
    float Skill = 1.0f;
    std::mt19937& Rng;
    /// This level's entry in the summary's "levels" list: players add their own keys.
    nlohmann::ordered_json& Record;
    /// The run takes the rewarded videos it is offered (--autoplay-video).
    bool TakeVideo = false;

    /// The finger, in screen pixels (origin top-left, as the mouse reports). Press does nothing
    /// while the finger is already down; Release nothing while it is up.
    void Press(glm::vec2 at);
    void MoveTo(glm::vec2 at);
    void Release();
    bool FingerDown() const;
    /// A point at fractions of the screen (0..1 from the top-left).
    static glm::vec2 ScreenPoint(float fx, float fy);
    /// Saves `file` into the screenshot folder, once per run and name, when one was asked for.
    void Screenshot(const std::string& file);
    /// True with probability `p` drawn from the bot's own generator (never the game's).
    bool Chance(float p);
};

/// Plays one machine the way a player watching the screen would. One per state; the bot calls
/// the player of the current state every frame.
class MachinePlayer {
public:
    virtual ~MachinePlayer() = default;
    virtual System::LevelStates State() const = 0;
    /// The state was entered (the machine may still be flying in).
    virtual void OnEnter(BotContext& bot) {}
    /// Every frame while the state is current.
    virtual void Play(BotContext& bot) = 0;
    /// The state was left: write what the machine did into `bot.Record`.
    virtual void OnLeave(BotContext& bot) {}
};

}  // namespace Game::App
