#include <memory>

#include "engine/scene/Runtime.h"
#include "engine/template/Template.h"
#include "engine/time/Time.h"
#include "targets/FuzzTargets.h"

namespace fuzz {

// A template as the template cache reads it, then its objects made in a scene and run one frame.
void ReadTemplate(std::string_view input) {
    engine::TemplateCache::Clear();
    engine::TemplateCache::SetSource([input](std::string_view name, std::string& text, std::string& origin) {
        origin = "fuzz/" + std::string(name) + ".json";
        if (name != "Fuzz") return false;
        text = std::string(input);
        return true;
    });
    auto tmpl = engine::Template::Load("Fuzz");
    if (tmpl) {
        engine::Runtime runtime(std::make_unique<engine::FixedClock>(1.0 / 60));
        engine::InstantiateRoots(*tmpl);
        runtime.Frame();
    }
    engine::TemplateCache::Clear();
    engine::TemplateCache::SetSource(nullptr);
}

}  // namespace fuzz
