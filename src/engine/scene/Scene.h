#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;
class SceneObject;
void DontDestroyOnLoad(SceneObject* object);
void DestroyImmediate(Object* object);

// A loaded scene: its root objects. The runtime also keeps one scene for the objects marked
// to survive scene changes.
class Scene {
  public:
    Scene(std::string name, int buildIndex);
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    SceneObject* FindRoot(std::string_view name) const;

  private:
    friend class SceneObject;
    friend class Runtime;
    friend void DontDestroyOnLoad(SceneObject* object);
    friend void DestroyImmediate(Object* object);

    std::unique_ptr<SceneObject> Detach(SceneObject* root);
    void Adopt(std::unique_ptr<SceneObject> root);

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

// Builds the content of a scene into the freshly activated, empty scene.
using SceneBuilder = std::function<void()>;

// Scenes registered in build order; loading is deferred to the end of the frame.
class SceneManager {
  public:
    static void Register(std::string name, SceneBuilder builder);
    static int BuildIndexOf(std::string_view name);  // -1 when unknown
    static int sceneCountInBuildSettings();
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view name);
    static Scene& GetActiveScene();
    static void ClearRegistry();
    static bool Describe(int buildIndex, std::string& name, SceneBuilder& builder);
};

void DontDestroyOnLoad(SceneObject* object);

}  // namespace engine
