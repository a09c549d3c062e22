/*
 * Registers the advert overlay, login scene and login card for use in templates.
 */
#include "services/ServicesComponents.h"

#include "services/LoginScene.h"
#include "services/ads/AdOverlay.h"
#include "services/login/LoginCard.h"

void RegisterServicesComponents() {
    RegisterAdOverlayComponent();
    RegisterLoginSceneComponent();
    RegisterLoginCardComponent();
}
