#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
class InputField;
class Label;
}  // namespace engine

class LocalLoginPlatform;

// The local platform's sign-in card on the System layer: "游客登录", "账号登录" with the account
// name field, and "继续以 {0} 登录" when an account signed in before.
class LoginCard : public engine::Component {
  public:
    engine::Ref<engine::Button> continueBtn;
    engine::Ref<engine::Label> continueText;
    engine::Ref<engine::Button> guestBtn;
    engine::Ref<engine::InputField> accountInput;
    engine::Ref<engine::Button> accountBtn;
    engine::Ref<engine::Label> hintText;

    // Makes the card on the System layer; `lastAccount` (may be empty) is offered to continue with.
    static LoginCard* Open(LocalLoginPlatform* platform, const std::string& lastAccount);

    void ShowHint(const std::string& text);

    LocalLoginPlatform* platform = nullptr;

  private:
    void CollapseContinue();
};

void RegisterLoginCardComponent();
