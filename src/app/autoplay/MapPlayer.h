#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace Game::App {

struct AutoplayOptions;

/// The bot's hands on the map: on each visit it buys the next item it can afford (and, when it
/// takes videos, one advert-only item), taps through the same touch path as a finger, then
/// leaves through the map's own close button.
class MapPlayer {
public:
    using Shot = std::function<void(const char* file)>;

    /// One frame while the map scene is up; true once the close button has been pressed.
    bool Step(double now, const AutoplayOptions& options, const Shot& screenshot);
    /// The map scene is gone (or never came): the visit in progress, if any, is recorded.
    void Left();
    /// Per visit: the level, money before and after, items bought and free, money spent.
    nlohmann::ordered_json Json() const;
    int64_t totalSpent() const;

private:
    struct Visit {
        int Level = 0;
        int64_t MoneyBefore = 0;
        int64_t MoneyAfter = 0;
        std::vector<std::string> Bought;
        std::vector<std::string> Free;
        int64_t PricesPaid = 0;
        // Frames drawn and real seconds spent on the map, for its frame rate in a window.
        int Frames = 0;
        double WallSeconds = 0.0;
    };

    void Tap(double now, float x, float y);

    std::vector<Visit> _visits;
    Visit _visit;
    bool _inVisit = false;
    std::chrono::steady_clock::time_point _wallStart;
    double _since = 0.0;
    double _nextActionAt = 0.0;
    bool _boughtOne = false;
    bool _triedVideo = false;
    std::string _pendingId;
    int64_t _pendingPrice = 0;
    bool _pendingFree = false;
    int _pendingTries = 0;
    bool _fingerDown = false;
    glm::vec2 _tapAt{0.0f};
    bool _closeAsked = false;
    double _closeAskedAt = 0.0;
    bool _shotFresh = false;
    bool _shotPurchase = false;
};

}  // namespace Game::App
