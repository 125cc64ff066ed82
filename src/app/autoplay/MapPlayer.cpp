/*
 * Drives the map scene one frame at a time: waits for the map to settle, takes at most one advert
 * item and one bought item, then closes the map. A tap spans two steps, down on one and up on the
 * next, and its outcome is judged later by looking at the item's ownership, not at the tap itself.
 * The pending item's id links those steps, and one shared time gate spaces the actions. A visit is
 * kept in the totals only once the caller reports that the map has been left.
 */
#include "app/autoplay/MapPlayer.h"

#include <algorithm>

#include "app/autoplay/AutoplayBot.h"
#include "core/LogManager.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "map/MapCanvasManager.h"
#include "map/MapItem.h"
#include "map/MapManager.h"
#include "map/data/MapDataManager.h"
#include "scenes/MapInstaller.h"
#include "ui/widgets/ButtonBase.h"
#include "userdata/UserDataManager.h"

namespace Game::App {

namespace {
constexpr const char* kLogName = "Game.App.MapPlayer";
constexpr int64_t kFinger = 4343;  // apart from the level bot's finger

void Inject(engine::InputEvent::Kind kind, glm::vec2 at) {
    engine::InputSystem* input = engine::InputSystem::current();
    if (!input) return;
    engine::InputEvent e;
    e.kind = kind;
    e.source = kFinger;
    e.position = at;
    input->Inject(e);
}

/// The centre of a UI element on screen, in pixels.
glm::vec2 CentreOf(const engine::ui::RectTransform& rt) {
    return rt.worldBounds().center();
}
}  // namespace

// Only puts the finger down; the next step lifts it at the stored point. The 0.1 second gate is a
// minimum that the item path replaces with a longer wait.
void MapPlayer::Tap(double now, float x, float y) {
    _tapAt = {x, y};
    Inject(engine::InputEvent::Kind::FingerDown, _tapAt);
    _fingerDown = true;
    _nextActionAt = now + 0.1;
}

bool MapPlayer::Step(double now, const AutoplayOptions& options, const Shot& screenshot) {
    engine::Container* c = Game::Installers::MapInstaller::MainContainer;
    auto* canvas = c ? c->TryResolve<Game::Map::MapCanvasManager>() : nullptr;
    auto* manager = engine::FindObjectOfType<Game::Map::MapManager>();
    auto* user = c ? c->TryResolve<Game::User::UserDataManager>() : nullptr;
    auto* data = c ? c->TryResolve<Game::Map::MapDataManager>() : nullptr;
    // Nothing is started or counted until the scene's objects and the player's progress can all be
    // found.
    if (!canvas || !manager || !user || !user->Progress || !data) return false;
    auto& progress = *user->Progress;
    // Runs before a new visit is opened below, so the opening frame is not counted. Frames and
    // time therefore cover the same span: 60 further frames in one second give 60 fps.
    if (_inVisit) {
        _visit.Frames += 1;
        _visit.WallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallStart).count();
    }

    if (_fingerDown) {
        // Lifted where it went down, so the press counts as a tap on that element.
        Inject(engine::InputEvent::Kind::FingerUp, _tapAt);
        _fingerDown = false;
        // The lift comes before the time gate, so a press never lasts beyond the next completed
        // step. Returning the flag keeps the answer true when the tap was the one on the close
        // button.
        return _closeAsked;
    }
    if (!_inVisit) {
        _inVisit = true;
        _visit = Visit{};
        _visit.Level = progress.CompletedLevel;
        _visit.MoneyBefore = progress.CurrentMoney;
        _wallStart = std::chrono::steady_clock::now();
        _since = now;
        _nextActionAt = now + 1.5;  // the map settles and shows its money first
        _boughtOne = _triedVideo = false;
        _pendingId.clear();
        _closeAsked = false;
    }
    // Refreshed on each step because the leaving call has no access to the progress; the last
    // value seen becomes the visit's final sum.
    _visit.MoneyAfter = progress.CurrentMoney;
    if (now < _nextActionAt) return _closeAsked;
    if (!_shotFresh) {
        _shotFresh = true;
        if (screenshot) screenshot("map.png");
    }

    // A tap made last time: see whether it took.
    if (!_pendingId.empty()) {
        auto records = data->ItemDatas();
        auto it =
            std::find_if(records.begin(), records.end(), [&](const auto& r) { return r->Id == _pendingId; });
        if (it != records.end() && (*it)->Owned) {
            (_pendingFree ? _visit.Free : _visit.Bought).push_back(_pendingId);
            if (!_pendingFree) _visit.PricesPaid += _pendingPrice;
            (_pendingFree ? _triedVideo : _boughtOne) = true;
            LogSystem::LogManager::Log(kLogName, (_pendingFree ? "Got " : "Bought ") + _pendingId);
            _pendingId.clear();
            if (!_shotPurchase && !_pendingFree) {
                _shotPurchase = true;
                if (screenshot) screenshot("map_purchase.png");
            }
            _nextActionAt = now + 1.6;  // the flight back out
            return false;
        }
        // Waiting here does not use up a try, so a long advert cannot make the item count as
        // failed.
        if (manager->rewardedPending()) return false;  // the advert is on screen
        // Without an advert, the checks come about 0.4, 0.9, 1.4 and 1.9 seconds after the tap,
        // and the fourth gives up. That kind of item is then closed for this visit, and the choice
        // below goes on in the same frame.
        if (++_pendingTries > 3) {
            LogSystem::LogManager::LogWarning(kLogName, "Could not get " + _pendingId);
            (_pendingFree ? _triedVideo : _boughtOne) = true;
            _pendingId.clear();
        } else {
            _nextActionAt = now + 0.5;
            return false;
        }
    }

    // The next thing to take, in unlock order.
    auto records = data->ItemDatas();
    // Items with the same unlock order keep the order the data gave them, so the choice is
    // repeatable.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a->UnlockOrder < b->UnlockOrder; });
    std::shared_ptr<Game::Map::MapItemData> target;
    bool free = false;
    if (options.TakeVideo && !_triedVideo && !options.SkipAds)
        for (const auto& r : records)
            if (r->IsRewarded && !r->IsLocked && !r->Owned) {
                target = r;
                free = true;
                break;
            }
    // Takes the first affordable item in unlock order, not the cheapest: with 500 in hand and
    // prices 800, 300 and 100, it takes the one at 300.
    if (!target && !_boughtOne)
        for (const auto& r : records)
            if (r->ForSale && !r->IsLocked && !r->Owned && r->Price <= progress.CurrentMoney) {
                target = r;
                break;
            }
    if (target) {
        Game::Map::MapItem* item = manager->FindItem(target->Id);
        engine::ui::RectTransform* ui = item ? item->ui() : nullptr;
        // An item with nothing to tap uses up this visit's turn for its kind; otherwise each step
        // would pick it again and the map would never be closed.
        if (!ui) {
            (free ? _triedVideo : _boughtOne) = true;
            return false;
        }
        _pendingId = target->Id;
        _pendingPrice = target->Price;
        _pendingFree = free;
        _pendingTries = 0;
        const glm::vec2 at = CentreOf(*ui);
        Tap(now, at.x, at.y);
        _nextActionAt = now + 0.4;
        return false;
    }

    // Reached only when there is nothing left to take. The back button is preferred while it is
    // shown, then the X; if the chosen button has no rectangle to tap, the canvas is closed
    // directly.
    if (!_closeAsked) {
        _closeAsked = true;
        _closeAskedAt = now;
        ButtonBase* close =
            canvas->_closeButtonBack && canvas->_closeButtonBack->gameObject().activeInHierarchy()
                ? canvas->_closeButtonBack.Get()
                : canvas->_closeButtonX.Get();
        auto* rt = close ? close->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
        LogSystem::LogManager::Log(kLogName, "Closing the map");
        if (rt) {
            const glm::vec2 at = CentreOf(*rt);
            Tap(now, at.x, at.y);
        } else {
            canvas->Close();
        }
    } else if (now - _closeAskedAt > 1.0 && !canvas->closing()) {
        canvas->Close();  // the tap did not reach the button
    }
    return true;
}

// Can be called repeatedly: without a visit in progress it does nothing, so a visit is stored
// once.
void MapPlayer::Left() {
    if (!_inVisit) return;
    _inVisit = false;
    _visits.push_back(_visit);
}

// Sums the change in money over finished visits, not the listed prices: 1000 before and 700 after
// counts as 300. Money gained on the map lowers the result.
int64_t MapPlayer::totalSpent() const {
    int64_t sum = 0;
    for (const Visit& v : _visits) sum += v.MoneyBefore - v.MoneyAfter;
    return sum;
}

nlohmann::ordered_json MapPlayer::Json() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const Visit& v : _visits)
        out.push_back({{"level", v.Level},
                       {"money_before", v.MoneyBefore},
                       {"money_after", v.MoneyAfter},
                       {"bought", v.Bought},
                       {"free", v.Free},
                       {"money_spent", v.MoneyBefore - v.MoneyAfter},
                       {"prices_paid", v.PricesPaid},
                       {"fps", v.WallSeconds > 0.0 ? static_cast<double>(v.Frames) / v.WallSeconds : 0.0}});
    return out;
}

}  // namespace Game::App
