#include "ui/popup/PopupController.h"

#include "core/LogManager.h"
#include "engine/core/GameObject.h"

namespace PopupSystem {

std::string PopupTypeName(PopupType type) {
    switch (type) {
        case PopupType::None: return "None";
        case PopupType::Settings: return "Settings";
        case PopupType::Success: return "Success";
        case PopupType::DailyReward: return "DailyReward";
        case PopupType::RateUs: return "RateUs";
        case PopupType::Notification: return "Notification";
        case PopupType::BonusGecis: return "BonusGecis";
    }
    return std::to_string(static_cast<int>(type));
}

void PopupBase::Show(Callback callback, const Parameters&) {
    gameObject().SetActive(true);
    IsActive = true;
    if (callback) callback();
}

void PopupBase::Hide(Callback callback) {
    gameObject().SetActive(false);
    IsActive = false;
    if (callback) callback();
}

void PopupController::AddPopup(PopupBase* popup) {
    if (!popup) return;
    popup->gameObject().SetActive(false);
    _allPopups.emplace_back(popup);
    popup->OnInitialize();
}

PopupBase* PopupController::Find(PopupType type) const {
    for (const auto& p : _allPopups)
        if (p && p->PopupType() == type) return p.Get();
    return nullptr;
}

bool PopupController::IsPopupActive(PopupType type) const {
    for (const auto& p : _popupQueue)
        if (p && p->PopupType() == type) return true;
    return false;
}

void PopupController::ShowPopup(PopupType type, bool hideOthers, PopupBase::Callback callback,
                                const PopupBase::Parameters& parameters, bool waitOtherPopupsToClose) {
    _lastRequested = type;
    if (IsPopupActive(type)) return;
    PopupBase* popup = Find(type);
    if (!popup) {
        LogSystem::LogManager::Log(this, "Show Popup => Popup doesn't exist! + " + PopupTypeName(type));
        return;
    }
    if (hideOthers) {
        while (!_popupQueue.empty()) {
            if (PopupBase* open = _popupQueue.front().Get()) open->Hide(nullptr);
            _popupQueue.pop_front();
        }
    }
    _popupQueue.emplace_back(popup);
    popup->Show(std::move(callback), parameters);
}

void PopupController::HidePopup(PopupType type, PopupBase::Callback callback) {
    PopupBase* popup = Find(type);
    if (!popup) {
        LogSystem::LogManager::Log(this, "Hide Popup => Popup doesn't exist! + " + PopupTypeName(type));
        return;
    }
    if (!_popupQueue.empty()) _popupQueue.pop_back();
    popup->Hide(std::move(callback));
}

}  // namespace PopupSystem
