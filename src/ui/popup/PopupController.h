#pragma once
#include <deque>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "ui/popup/PopupBase.h"
#include "ui/popup/PopupType.h"

namespace PopupSystem {

/// Opens and closes the game scene's dialogs and keeps the open ones in order. The least the
/// level loop needs until the popup framework is built: no dimmer, no waiting queue.
class PopupController : public engine::Component {
public:
    static constexpr const char* kLogName = "PopupSystem.PopupController";

    void OnInstaller(engine::Container& container) {}
    /// A dialog the controller can open (the scene registers its dialogs).
    void AddPopup(PopupBase* popup);

    /// Opening a type already open does nothing; a type without a dialog is logged.
    void ShowPopup(PopupType type, bool hideOthers, PopupBase::Callback callback = nullptr,
                   const PopupBase::Parameters& parameters = {}, bool waitOtherPopupsToClose = false);
    void HidePopup(PopupType type, PopupBase::Callback callback = nullptr);
    bool IsPopupActive(PopupType type) const;

    /// The last type asked for, whether or not a dialog exists for it.
    PopupType LastRequested() const { return _lastRequested; }

private:
    PopupBase* Find(PopupType type) const;

    std::vector<engine::Ref<PopupBase>> _allPopups;
    std::deque<engine::Ref<PopupBase>> _popupQueue;
    PopupType _lastRequested = PopupType::None;
};

}  // namespace PopupSystem
