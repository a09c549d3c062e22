#include "engine/ui/NextPictures.h"

#include <algorithm>
#include <deque>
#include <set>

#include "engine/render/Texture.h"
#include "engine/scene/Runtime.h"
#include "engine/template/SpriteRefs.h"
#include "engine/template/Template.h"
#include "engine/ui/Sprite.h"

namespace engine {
namespace {

// The pictures of one template, with the bytes they decode to.
struct Group {
    std::vector<std::shared_ptr<const Texture>> pictures;
    size_t bytes = 0;
};

struct State {
    std::vector<NextPictures::Source> sources;
    std::deque<std::shared_ptr<const Template>> waiting;  // handed over, sprites not resolved yet
    std::set<const Texture*> known;
    std::vector<Group> groups;  // the lightest first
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
        Group group;
        for (const SpriteRef& ref : SpriteRefsOf(*tmpl)) {
            const auto sprite = TemplateSprites::Resolve(ref);
            if (!sprite || !sprite->texture || !state.known.insert(sprite->texture.get()).second) continue;
            group.bytes += sprite->texture->bytes();
            group.pictures.push_back(sprite->texture);
        }
        // Within the budget, the panels with the fewest bytes of pictures come first: the most
        // panels are then ready, and a large one (a shop of previews) does not hold back the rest.
        const auto at = std::upper_bound(state.groups.begin(), state.groups.end(), group.bytes,
                                         [](size_t bytes, const Group& g) { return bytes < g.bytes; });
        state.groups.insert(at, std::move(group));
        state.pictures.clear();
        for (const Group& g : state.groups)
            state.pictures.insert(state.pictures.end(), g.pictures.begin(), g.pictures.end());
    }
    return state.pictures;
}

}  // namespace engine
