#pragma once
#include <filesystem>
#include <memory>

#include "config/ClientEnvironment.h"
#include "engine/core/GameObject.h"
#include "userdata/UserDataManager.h"

/// A player record owner that never touches a file: the record is set in memory.
struct InMemoryUserData {
    InMemoryUserData()
        : environment(engine::GameObject::Create("ClientEnvironment")
                          ->AddComponent<Helpers::Config::ClientEnvironment>()),
          manager(*environment, std::filesystem::temp_directory_path().string()) {
        manager.Progress = std::make_shared<Helpers::UserData::UserProgress>();
    }
    Helpers::UserData::UserProgress& progress() { return *manager.Progress; }

    Helpers::Config::ClientEnvironment* environment;
    Game::User::UserDataManager manager;
};
