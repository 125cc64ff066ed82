#pragma once
#include <cstdint>

namespace Game::Rules {

/// The money-catch bonus's numbers, apart from its scene objects.
struct MoneyCatchRules {
    static constexpr float kRoundSeconds = 15.0f;
    static constexpr int kBundleCount = 100;
    static constexpr int kKindCount = 4;
    static constexpr float kFirstReleaseDelay = 0.4f;
    static constexpr float kReleaseInterval = 0.3f;
    static constexpr float kEndDelay = 1.5f;
    static constexpr int kVideoMultiplier = 5;
    /// World units per second the box can follow the finger.
    static constexpr float kMaxBoxSpeed = 4.0f;
    /// The bundles' size in the bonus against their size on the sort desk.
    static constexpr float kBundleScale = 0.6f;

    /// Money per unit of bundle value: three tenths of the day's payout base, truncated.
    static int CountFactor(int levelBase) { return levelBase > 0 ? levelBase * 300 / 1000 : 0; }

    /// The timer bar's fill for the seconds left.
    static float TimerFill(float secondsLeft) {
        const float f = secondsLeft / kRoundSeconds;
        return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    }
};

/// The result panel's payout: the caught sum is paid once, five times over after a completed
/// video or as it is with lose-it. A video in flight blocks lose-it, and a late video answer
/// after a payout is ignored.
class BonusPayout {
public:
    enum class Phase { Idle, Offered, VideoRunning, Paid };

    /// The panel opens with this caught sum.
    void Offer(int64_t caught) {
        _caught = caught < 0 ? 0 : caught;
        _phase = Phase::Offered;
        _paid = 0;
    }
    /// Both buttons respond only while the offer stands and no video runs.
    bool CanChoose() const { return _phase == Phase::Offered; }
    /// A video starts: true when the claim is taken.
    bool StartVideo() {
        if (_phase != Phase::Offered) return false;
        _phase = Phase::VideoRunning;
        return true;
    }
    /// The video's answer. Returns the amount to pay (0 and the offer standing again when the
    /// video was not completed, or when there is nothing to answer).
    int64_t VideoEnded(bool completed) {
        if (_phase != Phase::VideoRunning) return 0;
        if (!completed) {
            _phase = Phase::Offered;
            return 0;
        }
        return Pay(_caught * MoneyCatchRules::kVideoMultiplier);
    }
    /// Lose-it: the plain sum, only while the offer stands. Returns -1 when refused.
    int64_t LoseIt() {
        if (_phase != Phase::Offered) return -1;
        return Pay(_caught);
    }
    Phase CurrentPhase() const { return _phase; }
    int64_t Caught() const { return _caught; }
    int64_t PaidAmount() const { return _paid; }

private:
    int64_t Pay(int64_t amount) {
        _phase = Phase::Paid;
        _paid = amount;
        return amount;
    }
    Phase _phase = Phase::Idle;
    int64_t _caught = 0;
    int64_t _paid = 0;
};

}  // namespace Game::Rules
