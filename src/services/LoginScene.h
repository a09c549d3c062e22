#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "services/ILoginPlatform.h"

namespace engine {
class Button;
}

// The controller of the login scene: starts the distribution platform's login half a second
// after the scene starts, enters the game scene once a player is signed in, quits on the
// platform's codes 2003 and 2005, and shows the tips of the compliance check.
class LoginScene : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> LoginUIContainer;
    engine::Ref<engine::SceneObject> LoginButton;
    engine::Ref<engine::SceneObject> AgeRangeRestrictTip;
    engine::Ref<engine::SceneObject> NetworkOrClientError;
    engine::Ref<engine::SceneObject> UserTip;
    engine::Ref<engine::Button> AgeRestrictSwitchAccountButton;
    engine::Ref<engine::Button> RetryButton;
    engine::Ref<engine::Button> ExitButton;

    // The listener handed to the platform; reports to its login scene while that exists.
    class OrbelFcmListenerProxy : public ILoginListener {
      public:
        explicit OrbelFcmListenerProxy(LoginScene* scene) : loginScene(scene) {}
        void OnSucceed(const LoginUser* user) override;
        void OnFailed(int code, const std::string& message) override;

        engine::Ref<LoginScene> loginScene;
    };

    void Start() override;
    void OnDestroy() override;

    engine::Routine InitializeOrbelSdkWithDelay();
    void EnterGame();
    void SwitchLoginState(bool logged);
    void OnTapLoginButtonClick();
    void OnSwitchAccount();
    void OnSwitchAccountForRestrict();
    void OnExit();
    void OnRetryAntiaddiction();
    void StartCheckCompliance();
    void HandleAntiAddictionError(int type);
    void AddButtonListeners();

    // The platform the scene signs in with; by default the local one.
    using PlatformFactory = std::function<std::shared_ptr<ILoginPlatform>()>;
    static void SetPlatformFactory(PlatformFactory factory);
    // The login scene now loaded, if any.
    static LoginScene* Current() { return live_; }
    // The player signed in during this run, if any.
    static std::optional<LoginUser> SignedInUser();

  private:
    void StartPlatformLogin();

    static inline LoginScene* live_ = nullptr;
};

void RegisterLoginSceneComponent();
