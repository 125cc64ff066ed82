#pragma once
#include <functional>
#include <string>

namespace Game::UI::Popup {

/// The addresses the menus open: the game's store pages and the legal pages. Settings, so a
/// build or a tester can point them elsewhere without touching code.
struct StoreLinks {
    static constexpr const char* kLogName = "Game.UI.Popup.StoreLinks";
    static constexpr const char* kDefaultAndroidStorePrefix =
        "https://store.mintline.example/android/details?id=";
    static constexpr const char* kDefaultIosStorePrefix = "https://store.mintline.example/ios/app/id";
    static constexpr const char* kDefaultApplicationId = "com.mintline.game";
    static constexpr const char* kDefaultAppStoreId = "1000000000";
    static constexpr const char* kDefaultTermsOfUseUrl = "https://mintline.example/terms";
    static constexpr const char* kDefaultPrivacyPolicyUrl = "https://mintline.example/privacy";

    std::string AndroidStorePrefix = kDefaultAndroidStorePrefix;
    std::string IosStorePrefix = kDefaultIosStorePrefix;
    std::string ApplicationId = kDefaultApplicationId;
    std::string AppStoreId = kDefaultAppStoreId;
    std::string TermsOfUseUrl = kDefaultTermsOfUseUrl;
    std::string PrivacyPolicyUrl = kDefaultPrivacyPolicyUrl;

    /// The Android store's page for the application id on Android, else the iPhone store's.
    std::string StorePageUrl() const;
    std::string StorePageUrl(bool android) const;
    /// Overrides from MINTLINE_ANDROID_STORE_URL, MINTLINE_IOS_STORE_URL, MINTLINE_APP_ID,
    /// MINTLINE_APP_STORE_ID, MINTLINE_TERMS_URL and MINTLINE_PRIVACY_URL when set.
    void ReadEnvironment();

    /// Opens an address in the browser (only http and https; see the platform layer). Tests
    /// replace `Opener` to see what would be opened.
    static bool Open(const std::string& url);
    static inline std::function<bool(const std::string&)> Opener;
};

}  // namespace Game::UI::Popup
