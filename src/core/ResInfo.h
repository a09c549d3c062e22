#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/routine/Routine.h"

// A cache entry of ResMgr without its asset's type: how many users hold it.
class ResInfoBase {
  public:
    virtual ~ResInfoBase() = default;
    int refCount = 0;
    // The routine of an asynchronous load under way, or none.
    virtual engine::RoutineHandle LoadRoutine() const = 0;

    void AddRefCount() { ++refCount; }
    void SubRefCount() {
        --refCount;
        if (refCount < 0) engine::Log::Error("引用计数小于0了，请检查使用和卸载是否配对执行");
    }
};

template <class T>
class ResInfo : public ResInfoBase {
  public:
    // Null while an asynchronous load is under way (and when nothing was found).
    std::shared_ptr<T> asset;
    // The callers waiting for that load, each with the number that lets it withdraw.
    struct Waiting {
        uint64_t id;
        std::function<void(std::shared_ptr<T>)> call;
    };
    std::vector<Waiting> callBack;
    engine::RoutineHandle coroutine;
    // Remove the entry when its count reaches 0.
    bool isDel = false;

    engine::RoutineHandle LoadRoutine() const override { return coroutine; }

    void CallBack(const std::shared_ptr<T>& loaded) {
        auto waiting = std::exchange(callBack, {});
        for (auto& w : waiting)
            if (w.call) w.call(loaded);
    }
};
