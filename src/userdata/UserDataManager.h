#pragma once
#include <string>
#include <string_view>

#include "userdata/UserDataManagerBase.h"

namespace Game::User {

/// The game's player-record service.
class UserDataManager : public Helpers::UserData::UserDataManagerBase {
public:
    static constexpr const char* kLogName = "Game.User.UserDataManager";

    explicit UserDataManager(const Helpers::Config::ClientEnvironment& clientEnvironment,
                             std::string dataDirectory = {})
        : UserDataManagerBase(clientEnvironment, std::move(dataDirectory)) {}

    void RegisterNewUser() override { UserDataManagerBase::RegisterNewUser(); }

    /// Records a map item as owned and saves; an item already owned changes nothing.
    void MapItemClaimed(std::string_view itemId);
    /// The same for a map item record (anything with an `Id`).
    template <typename MapItemData>
    requires requires(const MapItemData& d) { std::string_view(d.Id); }
    void MapItemClaimed(const MapItemData& data) { MapItemClaimed(std::string_view(data.Id)); }

protected:
    const char* LogName() const override { return kLogName; }
};

}  // namespace Game::User
