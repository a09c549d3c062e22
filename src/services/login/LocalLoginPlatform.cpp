/*
 * Takes a sign-in from InitWithLogin to the listener's answer. InitWithLogin checks the game id,
 * installs the compliance check and opens the card, whose buttons call the sign-in methods. Each
 * of these builds a user and hands it to Complete, which closes the card and follows the
 * configured outcome: a failure, no user, or a compliance check that reports success from its
 * callback. The last account is kept in the preference store, so that the next card can offer it.
 */
#include "services/login/LocalLoginPlatform.h"

#include <algorithm>
#include <ctime>
#include <random>

#include <fmt/format.h>

#include "engine/io/Prefs.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/controls/Utf8.h"
#include "services/GameSDKManager.h"
#include "services/PerRunValue.h"
#include "services/login/LoginCard.h"

namespace {

PerRunValue<LoginPlatformSettings>& NewPlatformSettings() {
    static PerRunValue<LoginPlatformSettings> settings;
    return settings;
}

PerRunValue<std::shared_ptr<ILoginPlatform>>& SharedPlatform() {
    static PerRunValue<std::shared_ptr<ILoginPlatform>> platform;
    return platform;
}

bool GameIdValid(const std::string& id) {
    // The length test also refuses an empty id, which all_of alone would accept.
    return id.size() == 5 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AlphaNumeric(const std::string& text, size_t length, bool upperAllowed) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [&](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                      (upperAllowed && c >= 'A' && c <= 'Z');
           });
}

// The guest of this device: an id made once and kept in the preference store.
LoginUser GuestUser() {
    std::string id = engine::Prefs::GetString(LocalLoginPlatform::kGuestIdKey);
    // A valid id is the 6 characters of the prefix plus 8 hex digits, 14 in all; anything else is
    // replaced by a new id.
    if (id.rfind("guest-", 0) != 0 || id.size() != 14) {
        std::random_device device;
        id = fmt::format("guest-{:08x}", std::uniform_int_distribution<uint32_t>()(device));
        engine::Prefs::SetString(LocalLoginPlatform::kGuestIdKey, id);
    }
    // The shown number is the hex part modulo 10000: guest-0000ffff is 65535 and becomes 游客5535.
    // Two guests can share a name, so only the id tells them apart.
    const unsigned number = static_cast<unsigned>(std::stoul(id.substr(6), nullptr, 16) % 10000);
    return LoginUser{id, fmt::format("游客{:04d}", number), true};
}

}  // namespace

std::string LoginUser::ToString() const {
    return fmt::format("LoginUser(id={0}, name={1}, guest={2})", id, name, guest ? "True" : "False");
}

LoginPlatformSettings LocalLoginPlatform::SettingsForNewPlatforms() {
    return NewPlatformSettings().Get([] { return LoginPlatformSettings::LoadDefault(); });
}

void LocalLoginPlatform::SetSettingsForNewPlatforms(const LoginPlatformSettings& settings) {
    NewPlatformSettings().Set(settings);
}

std::shared_ptr<ILoginPlatform> LocalLoginPlatform::Shared() {
    return SharedPlatform().Get(
        [] { return std::shared_ptr<ILoginPlatform>(std::make_shared<LocalLoginPlatform>()); });
}

LocalLoginPlatform::LocalLoginPlatform(LoginPlatformSettings settings) : settings_(std::move(settings)) {}

LocalLoginPlatform::~LocalLoginPlatform() {
    // The card can outlive the platform; its buttons test this pointer and do nothing once it is
    // null.
    if (LoginCard* card = card_.get()) card->platform = nullptr;
}

void LocalLoginPlatform::InitWithLogin(const std::string& gameId, ScreenOrientation /*orientation*/,
                                       std::shared_ptr<ILoginListener> listener) {
    // Stored before the checks, so a refused game id is reported to the new listener.
    listener_ = std::move(listener);
    if (!GameIdValid(gameId)) {
        engine::Log::Warning("[LocalLoginPlatform] 游戏ID格式不对（应为5位数字）");
        if (listener_) listener_->OnFailed(1001, "游戏ID无效");
        return;
    }
    GameSDKManager::Instance()->SetComplianceCheck(
        [this](const std::string& userIdentifier) { return CheckCompliance(userIdentifier); });
    // An open card stays as it is and will answer the new listener, because Complete reads
    // listener_ only at sign-in.
    if (card_) return;
    const auto last = LastAccount();
    card_ = LoginCard::Open(this, last ? last->name : std::string());
}

bool LocalLoginPlatform::cardShown() const {
    // A card waiting to be destroyed still exists but counts as closed.
    return card_ && !card_->gameObject()->destroyPending();
}

void LocalLoginPlatform::CloseCard() {
    if (LoginCard* card = card_.get()) {
        // Cleared before the destruction, so a click that still arrives does nothing.
        card->platform = nullptr;
        engine::Destroy(card->gameObject());
    }
    card_ = nullptr;
}

void LocalLoginPlatform::SignInAsGuest() {
    Complete(GuestUser());
}

std::optional<std::string> LocalLoginPlatform::AccountNameFrom(const std::string& typed) {
    std::u32string name = engine::utf8::Decode(typed);
    // Malformed bytes were dropped by the decoding: such a name is refused, not silently changed.
    if (engine::utf8::Encode(name) != typed) return std::nullopt;
    // Trims the ordinary space and the full-width one that Chinese input methods type. Tabs and
    // line breaks are not trimmed, so they fail the control test below.
    auto space = [](char32_t c) { return c == U' ' || c == U'\u3000'; };
    while (!name.empty() && space(name.back())) name.pop_back();
    while (!name.empty() && space(name.front())) name.erase(name.begin());
    const bool control =
        std::any_of(name.begin(), name.end(), [](char32_t c) { return c < 0x20 || c == 0x7f; });
    // The limit counts code points after trimming, not bytes: 16 Chinese characters take 48 bytes
    // in UTF-8 and still fit.
    if (name.empty() || control || name.size() > static_cast<size_t>(kAccountNameLimit)) return std::nullopt;
    return engine::utf8::Encode(name);
}

bool LocalLoginPlatform::SignInWithAccount(const std::string& typed) {
    const auto name = AccountNameFrom(typed);
    if (!name) {
        if (card_) card_->ShowHint(fmt::format("请输入1到{0}个字的账号", kAccountNameLimit));
        return false;
    }
    // The prefix keeps accounts apart from guest ids and lets CheckCompliance get the name back.
    Complete(LoginUser{"account-" + *name, *name, false});
    return true;
}

void LocalLoginPlatform::SignInAsLastAccount() {
    if (auto last = LastAccount())
        Complete(*last);
    else
        SignInAsGuest();
}

std::optional<LoginUser> LocalLoginPlatform::LastAccount() {
    const std::string name = engine::Prefs::GetString(kLastAccountNameKey);
    const std::string id = engine::Prefs::GetString(kLastAccountIdKey);
    // The stored name passes the same test as a typed one, so a damaged entry is not offered.
    if (name.empty() || id.empty() || !AccountNameFrom(name)) return std::nullopt;
    return LoginUser{id, name, engine::Prefs::GetInt(kLastAccountGuestKey) != 0};
}

void LocalLoginPlatform::Remember(const LoginUser& user) {
    engine::Prefs::SetString(kLastAccountNameKey, user.name);
    engine::Prefs::SetString(kLastAccountIdKey, user.id);
    engine::Prefs::SetInt(kLastAccountGuestKey, user.guest ? 1 : 0);
    engine::Prefs::Save();
}

// Only the success path stores the account, and it does so before the compliance verdict: a player
// refused for age is still offered as the last account next time.
void LocalLoginPlatform::Complete(const LoginUser& user) {
    CloseCard();
    // Copies: the listener may end this scene (and so the card) while it runs.
    const std::shared_ptr<ILoginListener> listener = listener_;
    if (!listener) return;
    switch (settings_.outcome) {
        case LoginPlatformSettings::Outcome::Fail:
            listener->OnFailed(settings_.code, settings_.message);
            return;
        case LoginPlatformSettings::Outcome::NoUser:
            listener->OnSucceed(nullptr);
            return;
        case LoginPlatformSettings::Outcome::Success:
            break;
    }
    Remember(user);
    GameSDKManager* compliance = GameSDKManager::Instance();
    compliance->InitSDK();
    // The callback holds its own copies, as it may run after this method has returned. The
    // listener gets a pointer to that copy and must copy what it wants to keep.
    compliance->StartCheckCompliance(user.id, [listener, user] { listener->OnSucceed(&user); });
}

// Returns 0 to let the player in, otherwise an event code. The client's form is tested first, so a
// malformed one fails even when the setting is Pass.
int LocalLoginPlatform::CheckCompliance(const std::string& userIdentifier) const {
    GameSDKManager* manager = GameSDKManager::Instance();
    // The service refuses a client whose account is malformed: a client error.
    if (!AlphaNumeric(manager->clientId, 18, false) || !AlphaNumeric(manager->clientToken.Reveal(), 40, true))
        return GameSDKManager::EVENT_TYPE_NETWORK_ERROR;
    switch (settings_.compliance) {
        case LoginPlatformSettings::Compliance::Pass:
            return 0;
        case LoginPlatformSettings::Compliance::Minor:
            return GameSDKManager::EVENT_TYPE_AGE_RESTRICT;
        case LoginPlatformSettings::Compliance::NetworkError:
            return GameSDKManager::EVENT_TYPE_NETWORK_ERROR;
        case LoginPlatformSettings::Compliance::Auto:
            break;
    }
    const std::string accountPrefix = "account-";
    // For account-Tom the name is Tom. Ids without the prefix, such as guests, give an empty name.
    const std::string name = userIdentifier.rfind(accountPrefix, 0) == 0
                                 ? userIdentifier.substr(accountPrefix.size())
                                 : std::string();
    const bool minor = std::find(settings_.minorAccounts.begin(), settings_.minorAccounts.end(), name) !=
                       settings_.minorAccounts.end();
    if (!minor) return 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A listed minor gets 0 at 20:30 on a Friday by the device's local time and the age
    // restriction at 21:00.
    return IsMinorPlayTime(local) ? 0 : GameSDKManager::EVENT_TYPE_AGE_RESTRICT;
}
