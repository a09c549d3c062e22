/*
 * Opens the sign-in card and connects its buttons and input field to the platform's sign-in calls.
 * Each listener looks at card->platform when it is called, so a card whose pointer is null ignores
 * the press. A control that is not set is skipped. Without a last account the continue button is
 * hidden and the space it took is closed up.
 */
#include "services/login/LoginCard.h"

#include <fmt/format.h>

#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/InputField.h"
#include "services/SystemLayer.h"
#include "services/login/LocalLoginPlatform.h"

LoginCard* LoginCard::Open(LocalLoginPlatform* platform, const std::string& lastAccount) {
    LoginCard* card = OpenOnSystemLayer<LoginCard>("Services/LoginCard", "[LocalLoginPlatform] ");
    if (!card) return nullptr;
    card->platform = platform;
    if (lastAccount.empty()) card->CollapseContinue();
    if (card->continueBtn) {
        card->continueBtn->gameObject()->SetActive(!lastAccount.empty());
        if (card->continueText) card->continueText->text = fmt::format("继续以 {0} 登录", lastAccount);
        card->continueBtn->onClick.AddListener([card] {
            if (card->platform) card->platform->SignInAsLastAccount();
        });
    }
    if (card->guestBtn)
        card->guestBtn->onClick.AddListener([card] {
            if (card->platform) card->platform->SignInAsGuest();
        });
    if (card->accountBtn)
        card->accountBtn->onClick.AddListener([card] {
            if (card->platform && card->accountInput)
                card->platform->SignInWithAccount(card->accountInput->text());
        });
    // Return in the account field signs in as its button does.
    if (card->accountInput)
        card->accountInput->onSubmit.AddListener([card](const std::string& account) {
            if (card->platform) card->platform->SignInWithAccount(account);
        });
    // The hint stays hidden until ShowHint is given a text.
    if (card->hintText) card->hintText->gameObject()->SetActive(false);
    return card;
}

void LoginCard::CollapseContinue() {
    engine::SceneObject* button = continueBtn ? continueBtn->gameObject() : nullptr;
    engine::SceneObject* card = button ? button->parent() : nullptr;
    // A button that is unset or has no parent leaves nothing to collapse.
    if (!card) return;
    // Everything below the continue button moves up into its place and the card gets shorter.
    const float slot = 170;
    const float at = button->rect().anchoredPosition.y;
    // With y growing upwards, a child below the button has the smaller y: for a button at -200, a
    // child at -370 moves to -200 and one at -100 stays. Children not anchored to the top edge are
    // left out. Each call shifts them again, so it may run only once per card.
    for (const auto& child : card->children())
        if (child.get() != button && child->rect().anchorMin.y == 1 && child->rect().anchoredPosition.y < at)
            child->rect().anchoredPosition.y += slot;
    card->rect().sizeDelta.y -= slot;
}

void LoginCard::ShowHint(const std::string& text) {
    if (!hintText) return;
    hintText->text = text;
    hintText->gameObject()->SetActive(true);
}

void RegisterLoginCardComponent() {
    engine::ComponentRegistry::Register<LoginCard>(
        "LoginCard", engine::Field("continueBtn", &LoginCard::continueBtn),
        engine::Field("continueText", &LoginCard::continueText),
        engine::Field("guestBtn", &LoginCard::guestBtn),
        engine::Field("accountInput", &LoginCard::accountInput),
        engine::Field("accountBtn", &LoginCard::accountBtn), engine::Field("hintText", &LoginCard::hintText));
}
