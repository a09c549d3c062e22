#pragma once

#include <memory>
#include <type_traits>

namespace engine {

// Shared flag that outlives an object so handles can tell it is gone.
struct LifeToken {
    bool alive = true;
};

// Base of scene objects and components: carries the life token that `Ref` watches.
class Object {
  public:
    Object() : token_(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { token_->alive = false; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
    // True once Destroy was asked for; the object itself goes at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

  protected:
    friend class Runtime;
    friend class SceneObject;
    bool destroyPending_ = false;

  private:
    std::shared_ptr<LifeToken> token_;
};

// A handle to a scene object or component that reads as null once the object is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}           // NOLINT: a null handle reads naturally as nullptr
    Ref(T* object) : ptr_(object) {  // NOLINT: handles are made from raw pointers everywhere
        if (object) token_ = object->lifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() {
        token_.reset();
        ptr_ = nullptr;
    }

  private:
    std::shared_ptr<LifeToken> token_;
    T* ptr_ = nullptr;
};

}  // namespace engine
