/*
 * Runs the login scene from its start until the next scene is loaded. Start hides the UI
 * container, subscribes to compliance events, wires the buttons and begins a routine that calls
 * the platform after a short wait. The platform answers through the listener proxy, which keeps
 * the user for the rest of the run and then asks the scene to move on. Compliance events take a
 * separate path: they show tips, whose buttons lead to a retry, an account switch or quitting.
 */
#include "services/LoginScene.h"

#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/controls/Button.h"
#include "services/GameSDKManager.h"
#include "services/PerRunValue.h"
#include "services/ServicesConfig.h"
#include "services/login/LocalLoginPlatform.h"

namespace {

// The static is built on the first call, so a factory can be installed even during another file's
// static initialisation. While the function is empty, the local platform is used.
LoginScene::PlatformFactory& Factory() {
    static LoginScene::PlatformFactory factory;
    return factory;
}

// The inner optional means "nobody signed in yet". PerRunValue drops the value when the run ends,
// so a sign-in does not carry over to the next run.
PerRunValue<std::optional<LoginUser>>& SignedIn() {
    static PerRunValue<std::optional<LoginUser>> user;
    return user;
}

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void LoginScene::SetPlatformFactory(PlatformFactory factory) {
    Factory() = std::move(factory);
}

std::optional<LoginUser> LoginScene::SignedInUser() {
    return SignedIn().Get([] { return std::optional<LoginUser>(); });
}

void LoginScene::Start() {
    live_ = this;
    if (LoginUIContainer) LoginUIContainer->SetActive(false);
    // The compliance connection: refusals of the check come back to this scene's tips.
    GameSDKManager::Instance()->RegisterListener(this, &LoginScene::HandleAntiAddictionError);
    AddButtonListeners();
    StartRoutine(InitializeOrbelSdkWithDelay());
}

void LoginScene::OnDestroy() {
    // If another login scene has started before this one is destroyed, live_ already points to
    // that one and must be kept.
    if (live_ == this) live_ = nullptr;
    if (!GameSDKManager::InstanceisNull())
        GameSDKManager::Instance()->UnRegisterListener(this, &LoginScene::HandleAntiAddictionError);
}

engine::Routine LoginScene::InitializeOrbelSdkWithDelay() {
    co_await engine::Seconds(0.5);
    StartPlatformLogin();
}

void LoginScene::StartPlatformLogin() {
    engine::Log::Info("开始初始化OrbelSDK...");
    // An installed factory takes precedence even when it returns null; in that case no login
    // starts and no callback arrives.
    std::shared_ptr<ILoginPlatform> platform = Factory() ? Factory()() : LocalLoginPlatform::Shared();
    if (!platform) return;
    platform->InitWithLogin(ServicesConfig::Get().loginGameId, ScreenOrientation::Portrait,
                            std::make_shared<OrbelFcmListenerProxy>(this));
}

void LoginScene::OrbelFcmListenerProxy::OnSucceed(const LoginUser* user) {
    // Success without a user is handled as failure -1, which is not a quitting code, so the player
    // stays on the login scene.
    if (!user) {
        OnFailed(-1, "SDK返回成功但用户信息为空。");
        return;
    }
    engine::Log::Info("OrbelSDK登录成功: " + user->ToString());
    // Stored before the scene is used, so the next scene can read the user. If the login scene has
    // gone by now, the user is still remembered and only the scene change is skipped.
    SignedIn().Set(*user);
    if (LoginScene* scene = loginScene.get()) scene->EnterGame();
}

void LoginScene::OrbelFcmListenerProxy::OnFailed(int code, const std::string& message) {
    engine::Log::Error("OrbelSDK登录失败: code={0}, message={1}", code, message);
    if (code == 2005 || code == 2003) engine::System::Quit();
}

// Relies on the build order: from the login scene at index 0 this loads index 1.
void LoginScene::EnterGame() {
    const int next = engine::SceneManager::GetActiveScene().buildIndex() + 1;
    engine::Log::Info("加载下一个场景：{0}", next);
    engine::SceneManager::LoadScene(next);
}

void LoginScene::SwitchLoginState(bool logged) {
    SetShown(UserTip, logged);
    SetShown(LoginButton, !logged);
}

void LoginScene::OnTapLoginButtonClick() {
    engine::Log::Info("点击登录按钮");
    // After switching account the platform's sign-in is the way back in.
    StartPlatformLogin();
}

void LoginScene::OnSwitchAccount() {
    engine::Log::Info("切换账号");
    SwitchLoginState(false);
}

// OnSwitchAccount brings the login button back; no new login starts until the player taps it.
void LoginScene::OnSwitchAccountForRestrict() {
    engine::Log::Info("因年龄限制切换账号");
    OnSwitchAccount();
    SetShown(AgeRangeRestrictTip, false);
}

void LoginScene::OnExit() {
    engine::Log::Info("退出游戏");
    engine::System::Quit();
}

void LoginScene::OnRetryAntiaddiction() {
    engine::Log::Info("重试防沉迷检查");
    // Hidden before the check starts, so that a new network error reported during the call can
    // show the tip again.
    SetShown(NetworkOrClientError, false);
    StartCheckCompliance();
}

void LoginScene::StartCheckCompliance() {
    engine::Log::Info("开始合规认证检查");
    GameSDKManager::Instance()->RetryCompliance();
}

// Other event types are logged and change nothing on screen.
void LoginScene::HandleAntiAddictionError(int type) {
    engine::Log::Info("收到合规认证回调：{0}", type);
    if (type == GameSDKManager::EVENT_TYPE_AGE_RESTRICT) SetShown(AgeRangeRestrictTip, true);
    if (type == GameSDKManager::EVENT_TYPE_NETWORK_ERROR) SetShown(NetworkOrClientError, true);
}

void LoginScene::AddButtonListeners() {
    auto wire = [this](engine::Button* button, void (LoginScene::*handler)()) {
        if (!button) return;
        // Clearing first keeps one handler per button if wiring runs again, but it also removes
        // listeners added elsewhere.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this, handler] { (this->*handler)(); });
    };
    // LoginButton refers to a scene object, not a Button, so the component has to be looked up;
    // wire skips a null result.
    wire(LoginButton ? LoginButton->GetComponent<engine::Button>() : nullptr,
         &LoginScene::OnTapLoginButtonClick);
    wire(AgeRestrictSwitchAccountButton.get(), &LoginScene::OnSwitchAccountForRestrict);
    wire(RetryButton.get(), &LoginScene::OnRetryAntiaddiction);
    wire(ExitButton.get(), &LoginScene::OnExit);
}

void RegisterLoginSceneComponent() {
    engine::ComponentRegistry::Register<LoginScene>(
        "LoginScene", engine::Field("LoginUIContainer", &LoginScene::LoginUIContainer),
        engine::Field("LoginButton", &LoginScene::LoginButton),
        engine::Field("AgeRangeRestrictTip", &LoginScene::AgeRangeRestrictTip),
        engine::Field("NetworkOrClientError", &LoginScene::NetworkOrClientError),
        engine::Field("UserTip", &LoginScene::UserTip),
        engine::Field("AgeRestrictSwitchAccountButton", &LoginScene::AgeRestrictSwitchAccountButton),
        engine::Field("RetryButton", &LoginScene::RetryButton),
        engine::Field("ExitButton", &LoginScene::ExitButton));
}
