#pragma once
#include <deque>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/core/Transform.h"
#include "ui/popup/PopupBase.h"
#include "ui/popup/PopupType.h"

#include "ui/widgets/Dimmer.h"

namespace PopupSystem {

/// Opens and closes the game scene's dialogs, keeps the open ones in order (oldest first) and
/// keeps the dimmer directly behind the newest. Dialogs that asked to wait open once none is.
class PopupController : public engine::Component {
public:
    static constexpr const char* kLogName = "PopupSystem.PopupController";
    static constexpr float kDimmerOpacity = 0.9f;

    /// The parent of every dialog; its children carrying a PopupBase are taken at start.
    engine::Ref<engine::Transform> _popupParents;

    /// Finds the dimmer among the controller's children and hides it.
    void OnInstaller(engine::Container& container);
    /// Puts the dimmer under the dialogs' parent and takes the dialogs found there.
    void Start() override;
    /// A dialog the controller can open (for dialogs built outside the dialogs' parent).
    /// Registering one twice changes nothing.
    void AddPopup(PopupBase* popup);

    /// Opening a type already open does nothing; a type without a dialog is logged.
    void ShowPopup(PopupType type, bool hideOthers, PopupBase::Callback callback = nullptr,
                   const PopupBase::Parameters& parameters = {}, bool waitOtherPopupsToClose = false);
    void HidePopup(PopupType type, PopupBase::Callback callback = nullptr);
    /// A dialog of the type is in the open queue.
    bool IsPopupActive(PopupType type) const;

    /// The last type asked for, whether or not a dialog exists for it.
    PopupType LastRequested() const { return _lastRequested; }
    /// The open dialogs' types, oldest first; and those waiting.
    std::vector<PopupType> OpenTypes() const;
    std::vector<PopupType> WaitingTypes() const;
    Dimmer* dimmer() const { return _dimmer.Get(); }
    /// The registered dialog of a type, or null.
    PopupBase* Find(PopupType type) const;

private:
    void PlaceDimmerBefore(PopupBase& popup);
    void ShowFirstWaiting();
    void FadeDimmer(float value);

    std::vector<engine::Ref<PopupBase>> _allPopups;
    std::deque<engine::Ref<PopupBase>> _popupQueue;
    std::deque<engine::Ref<PopupBase>> _waitingPopups;
    engine::Ref<Dimmer> _dimmer;
    PopupType _lastRequested = PopupType::None;
};

}  // namespace PopupSystem
