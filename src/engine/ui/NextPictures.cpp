#include "engine/ui/NextPictures.h"

#include <algorithm>
#include <cstdint>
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
    std::string name;
    std::vector<std::shared_ptr<const Texture>> pictures;
    size_t bytes = 0;
    size_t rank = SIZE_MAX;  // where a screen named it among the panels it opens; none: unnamed
};

struct State {
    std::vector<NextPictures::Source> sources;
    std::deque<std::shared_ptr<const Template>> waiting;  // handed over, sprites not resolved yet
    std::set<const Texture*> known;
    std::vector<std::string> named;  // panels screens open, in the order named
    std::vector<Group> groups;       // the named ones first, then the lightest
    std::vector<std::shared_ptr<const Texture>> pictures;
    size_t namedPictures = 0;  // of pictures, the first ones are of named panels
};

// The groups in their order, and the pictures in it: the panels screens open first, as they were
// named (what the player meets next), then the others with the fewest bytes of pictures first,
// so that within the budget the most panels are ready and a large one does not hold back the rest.
void Order(State& state) {
    for (Group& g : state.groups) {
        const auto at = std::find(state.named.begin(), state.named.end(), g.name);
        g.rank = at == state.named.end() ? SIZE_MAX : static_cast<size_t>(at - state.named.begin());
    }
    std::stable_sort(state.groups.begin(), state.groups.end(), [](const Group& a, const Group& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.bytes < b.bytes;
    });
    state.pictures.clear();
    state.namedPictures = 0;
    for (const Group& g : state.groups) {
        state.pictures.insert(state.pictures.end(), g.pictures.begin(), g.pictures.end());
        if (g.rank != SIZE_MAX) state.namedPictures = state.pictures.size();
    }
}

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

void NextPictures::OpensNext(const std::string& templateName) {
    State& state = Get();
    if (std::find(state.named.begin(), state.named.end(), templateName) != state.named.end()) return;
    state.named.push_back(templateName);
    Order(state);
}

const std::vector<std::shared_ptr<const Texture>>& NextPictures::Collect(size_t& named) {
    State& state = Get();
    for (const auto& source : state.sources)
        for (auto& tmpl : source())
            if (tmpl) state.waiting.push_back(std::move(tmpl));
    // Every panel a screen opens is resolved at once, of the others one a call.
    bool unnamedTaken = false;
    for (auto it = state.waiting.begin(); it != state.waiting.end();) {
        const bool isNamed =
            std::find(state.named.begin(), state.named.end(), (*it)->name()) != state.named.end();
        if (!isNamed && unnamedTaken) {
            ++it;
            continue;
        }
        unnamedTaken = unnamedTaken || !isNamed;
        const std::shared_ptr<const Template> tmpl = std::move(*it);
        it = state.waiting.erase(it);
        Group group;
        group.name = tmpl->name();
        for (const SpriteRef& ref : SpriteRefsOf(*tmpl)) {
            const auto sprite = TemplateSprites::Resolve(ref);
            if (!sprite || !sprite->texture || !state.known.insert(sprite->texture.get()).second) continue;
            group.bytes += sprite->texture->bytes();
            group.pictures.push_back(sprite->texture);
        }
        state.groups.push_back(std::move(group));
        Order(state);
    }
    named = state.namedPictures;
    return state.pictures;
}

}  // namespace engine
