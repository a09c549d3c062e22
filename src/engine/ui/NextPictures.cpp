#include "engine/ui/NextPictures.h"

#include <deque>
#include <set>

#include "engine/scene/Runtime.h"
#include "engine/template/SpriteRefs.h"
#include "engine/template/Template.h"
#include "engine/ui/Sprite.h"

namespace engine {
namespace {

struct State {
    std::vector<NextPictures::Source> sources;
    std::deque<std::shared_ptr<const Template>> waiting;  // handed over, sprites not resolved yet
    std::set<const Texture*> known;
    std::vector<std::shared_ptr<const Texture>> pictures;
};

State& Get() {
    static State state;
    static const bool reset = [] {
        Runtime::AddStaticReset([] { Get() = State{}; });
        return true;
    }();
    (void)reset;
    return state;
}

}  // namespace

void NextPictures::AddSource(Source source) {
    if (source) Get().sources.push_back(std::move(source));
}

const std::vector<std::shared_ptr<const Texture>>& NextPictures::Collect() {
    State& state = Get();
    for (const auto& source : state.sources)
        for (auto& tmpl : source())
            if (tmpl) state.waiting.push_back(std::move(tmpl));
    if (!state.waiting.empty()) {
        const std::shared_ptr<const Template> tmpl = std::move(state.waiting.front());
        state.waiting.pop_front();
        for (const SpriteRef& ref : SpriteRefsOf(*tmpl)) {
            const auto sprite = TemplateSprites::Resolve(ref);
            if (sprite && sprite->texture && state.known.insert(sprite->texture.get()).second)
                state.pictures.push_back(sprite->texture);
        }
    }
    return state.pictures;
}

}  // namespace engine
