/*
 * Lists the sprites a template refers to and turns such references into sprites. A collector walks
 * nodes, fields and nested values depth first, gathering references without loading a picture.
 * Resolving is separate: it goes through one process-wide resolver, or through the resources
 * folder while none is set.
 */
#include "engine/template/SpriteRefs.h"

#include <set>
#include <utility>

#include "engine/template/Template.h"
#include "engine/ui/Sprite.h"

namespace engine {
namespace {
TemplateSprites::Resolver& CurrentResolver() {
    static TemplateSprites::Resolver resolver;
    return resolver;
}
// Walks a template's values for the sprites they name.
class RefCollector {
  public:
    void Template(const engine::Template& tmpl) {
        // Marked before its nodes are walked, so a template reached by several routes is walked
        // only once.
        if (!templates_.insert(&tmpl).second) return;
        for (const auto& root : tmpl.roots()) Node(*root);
    }
    std::vector<SpriteRef> Take() { return std::move(refs_); }

  private:
    void Node(const TemplateNode& node) {
        for (const auto& component : node.components) Fields(component.fields);
        // Overrides come before the nested template, so their sprites are listed first; a sprite
        // they replace is still listed.
        for (const auto& change : node.overrides) Fields(change.fields);
        if (node.nested) Template(*node.nested);
        for (const auto& child : node.children) Node(*child);
    }
    void Fields(const std::vector<TemplateField>& fields) {
        for (const auto& field : fields) Value(field.value);
    }
    void Value(const FieldValue& value) {
        if (value.kind == FieldKind::Sprite && !value.null) {
            // The atlas is part of the key: the same name in two atlases gives two entries.
            if (seen_.insert({value.atlas, value.text}).second) refs_.push_back({value.atlas, value.text});
        }
        // These run whatever the kind, so a list of structs holding sprites is followed down to
        // each sprite.
        if (value.templ) Template(*value.templ);
        for (const auto& item : value.items) Value(item);
        for (const auto& member : value.members) Value(member.value);
    }

    std::set<const engine::Template*> templates_;
    std::set<std::pair<std::string, std::string>> seen_;
    std::vector<SpriteRef> refs_;
};
}  // namespace

std::vector<SpriteRef> SpriteRefsOf(const Template& tmpl) {
    RefCollector collector;
    collector.Template(tmpl);
    return collector.Take();
}

void TemplateSprites::SetResolver(Resolver resolver) {
    CurrentResolver() = std::move(resolver);
}

std::shared_ptr<const Sprite> TemplateSprites::Resolve(const SpriteRef& ref) {
    if (const Resolver& resolver = CurrentResolver()) return resolver(ref);
    return LoadFromResources(ref);
}

std::shared_ptr<const Sprite> TemplateSprites::LoadFromResources(const SpriteRef& ref) {
    std::string path = "Resources/";
    // Atlas "Item1" with name "1-1-1" gives "Resources/Item1/1-1-1"; no extension is added here.
    if (!ref.atlas.empty()) path += ref.atlas + "/";
    path += ref.name;
    return Sprite::Load(path);
}

}  // namespace engine
