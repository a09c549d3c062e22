#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>

#include "engine/log/Log.h"
#include "engine/scene/Runtime.h"

// A plain singleton created on first use. The derived class declares a private constructor
// without parameters and names BaseManager<T> a friend; nothing else creates it.
template <class T>
class BaseManager {
  public:
    static T* Instance() {
        // The first look goes without the lock; the atomic makes it safe from any thread.
        if (T* existing = published_.load(std::memory_order_acquire)) return existing;
        std::lock_guard<std::mutex> lock(lockObj_);
        if (!instance_) {
            if constexpr (requires { new T(); }) {
                instance_.reset(new T());
                published_.store(instance_.get(), std::memory_order_release);
                RegisterReset();
            } else {
                engine::Log::Error("没有得到对应的无参构造函数");
            }
        }
        return instance_.get();
    }

    // True while no object has been made yet; never makes one.
    static bool InstanceisNull() { return published_.load(std::memory_order_acquire) == nullptr; }

  protected:
    BaseManager() = default;
    virtual ~BaseManager() = default;

  private:
    // A finished run (a test, say) drops the object so the next run starts fresh.
    static void RegisterReset() {
        static bool registered = false;
        if (registered) return;
        registered = true;
        engine::Runtime::AddStaticReset([] {
            std::lock_guard<std::mutex> lock(lockObj_);
            published_.store(nullptr, std::memory_order_release);
            instance_.reset();
        });
    }

    struct Deleter {
        void operator()(T* p) const { delete p; }
    };
    static inline std::unique_ptr<T, Deleter> instance_;
    static inline std::atomic<T*> published_{nullptr};
    static inline std::mutex lockObj_;
};
