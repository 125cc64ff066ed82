/*
 * Decides which dialogs are open, which wait, and where the dimmer sits. ShowPopup parks a dialog,
 * replaces the open ones or stacks on top of them; HidePopup removes one and, once none is left,
 * opens the next waiting dialog or fades the dimmer out. The queues change at the moment of the
 * call while the dialogs' animations run on, so "open" here means queued, not fully visible.
 * OnInstaller must run before Start, which relies on the dimmer it found.
 */
#include "ui/popup/PopupController.h"

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/Dimmer.h"

namespace PopupSystem {

std::string PopupTypeName(PopupType type) {
    switch (type) {
        case PopupType::None:
            return "None";
        case PopupType::Settings:
            return "Settings";
        case PopupType::Success:
            return "Success";
        case PopupType::DailyReward:
            return "DailyReward";
        case PopupType::RateUs:
            return "RateUs";
        case PopupType::Notification:
            return "Notification";
        case PopupType::BonusGecis:
            return "BonusGecis";
    }
    // A number without an enumerator comes out as its digits, so 3 gives "3".
    return std::to_string(static_cast<int>(type));
}

void PopupController::OnInstaller(engine::Container&) {
    _dimmer = gameObject().GetComponentInChildren<Dimmer>(true);
    if (Dimmer* d = _dimmer.Get()) {
        d->gameObject().SetActive(false);
        // With both anchors at the centre, the size delta set in Start is the dimmer's actual size
        // rather than an offset from its parent's.
        if (auto* rt = d->gameObject().GetComponent<engine::ui::RectTransform>())
            rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    }
}

void PopupController::Start() {
    engine::Transform* parents = _popupParents.Get();
    Dimmer* d = _dimmer.Get();
    if (d && parents) {
        auto* dimRect = d->gameObject().GetComponent<engine::ui::RectTransform>();
        auto* ownRect = gameObject().GetComponent<engine::ui::RectTransform>();
        if (dimRect && ownRect) dimRect->SetSizeDelta(ownRect->rect().size());
        // Doubles the controller's own size around the centre: for a 1000 x 2000 rect the dimmer
        // covers 2000 x 4000, well past the edges.
        d->transform().SetLocalScale(glm::vec3(2.0f));
        d->transform().SetParent(parents, false);
        d->transform().SetLocalPosition(glm::vec3(0.0f));
        if (dimRect) dimRect->SetAnchoredPosition({0.0f, 0.0f});
        d->transform().SetAsFirstSibling();
    }
    if (!parents) return;
    // This is a copy, so a dialog's OnInitialize can change the hierarchy without disturbing the
    // loop.
    const std::vector<engine::Transform*> children = parents->children();
    for (engine::Transform* child : children)
        if (auto* popup = child->gameObject().GetComponent<PopupBase>()) AddPopup(popup);
}

void PopupController::AddPopup(PopupBase* popup) {
    if (!popup) return;
    for (const auto& p : _allPopups)
        if (p.Get() == popup) return;
    popup->gameObject().SetActive(false);
    // Set before OnInitialize, so an override can already reach popupController().
    popup->SetController(this);
    _allPopups.emplace_back(popup);
    popup->OnInitialize();
}

// The first registered dialog of a type wins; a later one of the same type is not reachable by
// type.
PopupBase* PopupController::Find(PopupType type) const {
    for (const auto& p : _allPopups)
        if (p && p->PopupType() == type) return p.Get();
    return nullptr;
}

// Turns false as soon as HidePopup or a replacing ShowPopup drops the entry, even though the
// dialog is still shrinking on screen.
bool PopupController::IsPopupActive(PopupType type) const {
    for (const auto& p : _popupQueue)
        if (p && p->PopupType() == type) return true;
    return false;
}

std::vector<PopupType> PopupController::OpenTypes() const {
    std::vector<PopupType> out;
    for (const auto& p : _popupQueue)
        if (p) out.push_back(p->PopupType());
    return out;
}

std::vector<PopupType> PopupController::WaitingTypes() const {
    std::vector<PopupType> out;
    for (const auto& p : _waitingPopups)
        if (p) out.push_back(p->PopupType());
    return out;
}

void PopupController::FadeDimmer(float value) {
    if (Dimmer* d = _dimmer.Get()) d->Fade(value);
}

// Directly behind: the dimmer's own slot counts when it sits before the dialog.
void PopupController::PlaceDimmerBefore(PopupBase& popup) {
    Dimmer* d = _dimmer.Get();
    if (!d) return;
    engine::Transform& dt = d->transform();
    // Sibling indices can be compared only under the same parent.
    if (!dt.parent() || dt.parent() != popup.transform().parent()) return;
    const int popupIndex = popup.transform().GetSiblingIndex();
    const int dimIndex = dt.GetSiblingIndex();
    // Taking the dimmer out of a lower slot shifts the dialog down by one. Dimmer at 0 and dialog
    // at 3: the target is 2, and the dialog ends at 3. Dimmer at 4 and dialog at 2: the target is
    // 2, and the dialog is pushed to 3.
    dt.SetSiblingIndex(dimIndex < popupIndex ? popupIndex - 1 : popupIndex);
}

void PopupController::ShowFirstWaiting() {
    // Entries whose dialog has been destroyed are dropped, and the loop stops at the first live
    // one, so at most one dialog opens per call.
    while (!_waitingPopups.empty()) {
        engine::Ref<PopupBase> next = _waitingPopups.front();
        _waitingPopups.pop_front();
        if (next) {
            ShowPopup(next->PopupType(), true, nullptr, {}, false);
            return;
        }
    }
}

void PopupController::ShowPopup(PopupType type, bool hideOthers, PopupBase::Callback callback,
                                const PopupBase::Parameters& parameters, bool waitOtherPopupsToClose) {
    // Recorded ahead of the checks, so requests that open nothing count too, as do waiting dialogs
    // opened by ShowFirstWaiting.
    _lastRequested = type;
    if (IsPopupActive(type)) return;
    PopupBase* popup = Find(type);
    if (!popup) {
        LogSystem::LogManager::Log(this, "Show Popup => Popup doesn't exist! + " + PopupTypeName(type));
        return;
    }
    engine::Ref<PopupBase> ref = popup;
    if (waitOtherPopupsToClose && !_popupQueue.empty()) {
        // Only the dialog is parked; ShowFirstWaiting later opens it with a null callback and
        // empty parameters.
        _waitingPopups.push_back(ref);
        return;
    }
    // A waiting dialog goes in ahead of the requested one. With Settings open and RateUs waiting,
    // a request for Success closes Settings, opens RateUs and then puts Success on top, leaving
    // the queue as RateUs, Success.
    if (hideOthers && !_popupQueue.empty()) {
        while (!_popupQueue.empty()) {
            engine::Ref<PopupBase> open = _popupQueue.front();
            _popupQueue.pop_front();
            if (open) open->Hide(nullptr);
        }
        if (!_waitingPopups.empty())
            ShowFirstWaiting();
        else
            FadeDimmer(0.0f);
        // The waiting dialog that just opened may be this very one.
        if (IsPopupActive(type) || !ref) return;
    }
    _popupQueue.push_back(ref);
    FadeDimmer(kDimmerOpacity);
    // The newest dialog is the one in front, whatever order the scene built them in; otherwise a
    // dialog opened over another would open behind it.
    popup->transform().SetAsLastSibling();
    // Must follow SetAsLastSibling, because the dimmer's slot is worked out from the dialog's
    // final index.
    PlaceDimmerBefore(*popup);
    popup->Show(std::move(callback), parameters);
}

void PopupController::HidePopup(PopupType type, PopupBase::Callback callback) {
    PopupBase* popup = Find(type);
    if (!popup) {
        LogSystem::LogManager::Log(this, "Hide Popup => Popup doesn't exist! + " + PopupTypeName(type));
        return;
    }
    // Take out the named dialog's entry (the newest one in the usual reverse-order close); a
    // dialog that is not open leaves the queue alone rather than dropping another open dialog.
    for (size_t i = _popupQueue.size(); i-- > 0;) {
        if (_popupQueue[i].Get() == popup) {
            _popupQueue.erase(_popupQueue.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // Goes from oldest to newest, so the last pass leaves the dimmer behind the newest dialog.
    for (const auto& open : _popupQueue) {
        if (!open) continue;
        PlaceDimmerBefore(*open);
        FadeDimmer(kDimmerOpacity);
    }
    popup->Hide(std::move(callback));
    // The next dialog opens right away, while the closed one is still shrinking.
    if (_popupQueue.empty()) {
        if (!_waitingPopups.empty())
            ShowFirstWaiting();
        else
            FadeDimmer(0.0f);
    }
}

}  // namespace PopupSystem
