/*
 * Creates a template's objects under the UI manager's System layer and logs when that fails.
 */
#include "services/SystemLayer.h"

#include "core/E_UILayer.h"
#include "core/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/template/Template.h"

engine::SceneObject* InstantiateOnSystemLayer(std::string_view templateName, std::string_view owner) {
    engine::SceneObject* layer = UIMgr::Instance()->GetLayerFather(E_UILayer::System);
    engine::SceneObject* made = engine::InstantiateTemplate(templateName, layer);
    // The owner is printed without a separator, so callers include the trailing space.
    if (!made) engine::Log::Error("{0}模板 {1} 不可用", owner, templateName);
    return made;
}
