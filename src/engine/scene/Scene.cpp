/*
 * Keeps the process-wide list of scene names and builders, and moves root objects into and out of
 * loaded scenes. A build index is a position in that list. A load request goes to the runtime,
 * which acts on it at once between frames or notes it for later while a frame is running. Detach
 * and Adopt hand a root over as a unique_ptr, so at most one scene owns it at a time.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {
struct RegisteredScene {
    std::string name;
    SceneBuilder builder;
};
// Built on the first call, so static initialisers in other source files can register scenes.
std::vector<RegisteredScene>& Registry() {
    static std::vector<RegisteredScene> scenes;
    return scenes;
}
}  // namespace

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
Scene::~Scene() = default;

SceneObject* Scene::FindRoot(std::string_view name) const {
    for (const auto& r : roots_)
        if (r->name == name && !r->destroyPending()) return r.get();
    return nullptr;
}

// Leaves the object's scene_ and parent_ as they were, for the new owner to set. Null means the
// object is not a root here.
std::unique_ptr<SceneObject> Scene::Detach(SceneObject* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == root; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void Scene::Adopt(std::unique_ptr<SceneObject> root) {
    root->parent_ = nullptr;
    std::vector<SceneObject*> stack{root.get()};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->scene_ = this;
        for (const auto& c : o->children_) stack.push_back(c.get());
    }
    roots_.push_back(std::move(root));
}

// A known name keeps its index: registering A, B, then A again leaves A at 0 with the new builder.
void SceneManager::Register(std::string name, SceneBuilder builder) {
    for (auto& s : Registry()) {
        if (s.name == name) {
            s.builder = std::move(builder);
            return;
        }
    }
    Registry().push_back({std::move(name), std::move(builder)});
}

int SceneManager::BuildIndexOf(std::string_view name) {
    const auto& r = Registry();
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].name == name) return static_cast<int>(i);
    return -1;
}

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(Registry().size());
}

bool SceneManager::Describe(int buildIndex, std::string& name, SceneBuilder& builder) {
    const auto& r = Registry();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(r.size())) return false;
    name = r[buildIndex].name;
    builder = r[buildIndex].builder;
    return true;
}

void SceneManager::LoadScene(int buildIndex) {
    Runtime& rt = Runtime::Get();
    // The runtime holds one pending index, so a later request replaces an earlier one.
    if (rt.inFrame())
        rt.RequestSceneLoad(buildIndex);
    else
        rt.LoadSceneNow(buildIndex);
}

void SceneManager::LoadScene(std::string_view name) {
    LoadScene(BuildIndexOf(name));
}

Scene& SceneManager::GetActiveScene() {
    return Runtime::Get().activeScene();
}

void SceneManager::ClearRegistry() {
    Registry().clear();
}

void DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    SceneObject* root = object;
    while (root->parent()) root = root->parent();
    Runtime& rt = Runtime::Get();
    Scene& persistent = rt.persistentScene();
    if (root->scene() == &persistent) return;
    if (auto owned = root->scene()->Detach(root)) persistent.Adopt(std::move(owned));
}

}  // namespace engine
