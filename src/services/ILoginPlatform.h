#pragma once

#include <memory>
#include <string>

// The signed-in player as the platform reports it.
struct LoginUser {
    std::string id;
    std::string name;
    bool guest = false;

    // A printable description, for the log only.
    std::string ToString() const;
};

// Told how a sign-in ended. `user` may be null on success (a platform fault the game handles).
class ILoginListener {
  public:
    virtual ~ILoginListener() = default;
    virtual void OnSucceed(const LoginUser* user) = 0;
    virtual void OnFailed(int code, const std::string& message) = 0;
};

enum class ScreenOrientation { Portrait, Landscape };

// The distribution platform's login SDK: it runs its own sign-in screens and reports the outcome
// to the listener, on the main thread.
class ILoginPlatform {
  public:
    virtual ~ILoginPlatform() = default;
    virtual void InitWithLogin(const std::string& gameId, ScreenOrientation orientation,
                               std::shared_ptr<ILoginListener> listener) = 0;
};
