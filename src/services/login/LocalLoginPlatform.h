#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Object.h"
#include "services/ILoginPlatform.h"
#include "services/login/LoginPlatformSettings.h"

class LoginCard;

// The login platform that ships with the game for development and tests: its own sign-in card on
// the System layer (guest, an account name, or the last account again), the age-compliance check
// of the signed-in player, and the outcome through the listener, all on the main thread.
class LocalLoginPlatform final : public ILoginPlatform {
  public:
    explicit LocalLoginPlatform(LoginPlatformSettings settings = SettingsForNewPlatforms());
    ~LocalLoginPlatform() override;

    void InitWithLogin(const std::string& gameId, ScreenOrientation orientation,
                       std::shared_ptr<ILoginListener> listener) override;

    // The card's buttons.
    void SignInAsGuest();
    // False, with the card saying why, when the name cannot be an account.
    bool SignInWithAccount(const std::string& name);
    void SignInAsLastAccount();

    // The account signed in last, from the preference store.
    static std::optional<LoginUser> LastAccount();
    // A name as it stands in the input field, trimmed; nothing when it cannot be an account.
    static std::optional<std::string> AccountNameFrom(const std::string& typed);

    LoginPlatformSettings settings() const { return settings_; }
    void SetSettings(const LoginPlatformSettings& settings) { settings_ = settings; }
    bool cardShown() const;

    static LoginPlatformSettings SettingsForNewPlatforms();
    static void SetSettingsForNewPlatforms(const LoginPlatformSettings& settings);
    // The platform the login scene uses, made on first use for the run.
    static std::shared_ptr<ILoginPlatform> Shared();

    static constexpr const char* kLastAccountNameKey = "OrbelLastAccountName";
    static constexpr const char* kLastAccountIdKey = "OrbelLastAccountId";
    static constexpr const char* kLastAccountGuestKey = "OrbelLastAccountGuest";
    static constexpr const char* kGuestIdKey = "OrbelGuestId";
    static constexpr int kAccountNameLimit = 16;

  private:
    void Complete(const LoginUser& user);
    void Remember(const LoginUser& user);
    int CheckCompliance(const std::string& userIdentifier) const;
    void CloseCard();

    LoginPlatformSettings settings_;
    std::shared_ptr<ILoginListener> listener_;
    engine::Ref<LoginCard> card_;
};
