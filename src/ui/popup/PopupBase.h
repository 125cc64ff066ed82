#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "ui/popup/PopupType.h"

namespace PopupSystem {

/// Base of the dialogs the popup controller opens and closes. Only the hooks for now; the
/// scale animations come with the popup framework.
class PopupBase : public engine::Component {
public:
    using Callback = std::function<void()>;
    using Parameters = std::map<std::string, std::string>;

    virtual PopupSystem::PopupType PopupType() const { return PopupSystem::PopupType::None; }
    virtual void OnInitialize() {}
    virtual void Show(Callback callback, const Parameters& parameters);
    virtual void Hide(Callback callback);

    bool IsActive = false;
};

}  // namespace PopupSystem
