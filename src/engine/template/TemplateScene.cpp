/*
 * Defers the loading: the builder owns its copy of the name and loads the template on each run, so
 * a bad name shows up only then.
 */
#include "engine/template/TemplateScene.h"

#include "engine/log/Log.h"
#include "engine/template/Template.h"

namespace engine {

SceneBuilder TemplateScene(std::string templateName) {
    return [name = std::move(templateName)] {
        auto tmpl = Template::Load(name);
        if (!tmpl) {
            Log::Error("[Template] the scene template '{0}' could not be loaded; the scene stays empty",
                       name);
            return;
        }
        InstantiateRoots(*tmpl, nullptr);
    };
}

}  // namespace engine
