/*
 * Switches the ATM screen between its card panel and its amount panel and keeps the failure state
 * of the amount entry. ShowBeforeCard lays out the first panel, StartReading runs the bar from
 * there, and ShowAfterCard starts the entry and records the text colour. Fail then marks and
 * reports an overpayment, and Reset undoes it from that recorded colour. Scene pieces and services
 * may be absent: each use is guarded, so the state still advances.
 */
#include "vault/AtmScreenPanel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/ui/Text.h"
#include "feedback/HapticManager.h"
#include "services/analytics/QuillonAnalyticManager.h"
#include "userdata/UserDataManager.h"

namespace Game::Controllers {

void AtmScreenPanel::SetPieces(const Pieces& pieces) {
    _amountText = pieces.AmountText;
    _beforeCardIn = pieces.BeforeCardIn;
    _afterCardIn = pieces.AfterCardIn;
    _green = pieces.Green;
    _greenStartPoint = pieces.GreenStartPoint;
    _greenEndPoint = pieces.GreenEndPoint;
}

void AtmScreenPanel::OnInstaller(engine::Container& c) {
    _userDataManager = c.TryResolve<Game::User::UserDataManager>();
    _quillonAnalyticManager = c.TryResolve<DefaultNamespace::QuillonAnalyticManager>();
}

void AtmScreenPanel::ShowBeforeCard() {
    if (_green && _greenStartPoint) {
        // A bar move still running would overwrite the start position set next.
        engine::tween::Kill(_green.Get());
        _green->SetLocalPosition(_greenStartPoint->localPosition());
    }
    if (_beforeCardIn) _beforeCardIn->gameObject().SetActive(true);
    if (_afterCardIn) _afterCardIn->gameObject().SetActive(false);
    _isFailed = false;
}

void AtmScreenPanel::StartReading() {
    // The bar and its points share a parent on the screen, which may move with the camera:
    // local positions keep the bar on its track while it does.
    if (_green && _greenEndPoint)
        engine::tween::LocalMove(*_green, _greenEndPoint->localPosition(), kGreenSeconds);
}

void AtmScreenPanel::ShowAfterCard(int amount) {
    if (_beforeCardIn) _beforeCardIn->gameObject().SetActive(false);
    if (_afterCardIn) _afterCardIn->gameObject().SetActive(true);
    _entry.Start(amount);
    _isFailed = false;
    ShowAmount(_entry.Amount());
    // Read before a Fail of this entry can paint the text red, because Reset restores exactly this
    // value.
    if (_amountText) _amountTextCurrentColor = _amountText->color;
}

void AtmScreenPanel::ShowAmount(int amount) {
    if (_amountText) _amountText->text = std::to_string(amount);
}

void AtmScreenPanel::Fail(const char* placement) {
    _isFailed = true;
    ++_failures;
    // Without a progress record the failure is still reported, as level 0.
    const int completed =
        _userDataManager && _userDataManager->Progress ? _userDataManager->Progress->CompletedLevel : 0;
    if (_quillonAnalyticManager) _quillonAnalyticManager->LevelFailed(completed, placement);
    Game::Managers::HapticManager::Warning();
    if (_amountText) _amountText->color = {1.0f, 0.0f, 0.0f, 1.0f};
}

void AtmScreenPanel::Reset() {
    ++_resets;
    _isFailed = false;
    if (_amountText) _amountText->color = _amountTextCurrentColor;
    // The entry goes back first, so the amount shown next is the restored one.
    _entry.Reset();
    ShowAmount(_entry.Amount());
}

}  // namespace Game::Controllers
