#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Object.h"

// An entry of the UI manager's panel registry, whatever the panel's class.
class BasePanelInfo {
  public:
    virtual ~BasePanelInfo() = default;
};

// The registry entry of panel class T: the live panel, or the callbacks waiting for it while its
// template loads.
template <class T>
class PanelInfo : public BasePanelInfo {
  public:
    explicit PanelInfo(std::function<void(T*)> firstCallBack) {
        if (firstCallBack) callBack.push_back(std::move(firstCallBack));
    }

    // Empty while the template is still loading.
    engine::Ref<T> panel;
    // Waiting for the panel, in the order they were asked for.
    std::vector<std::function<void(T*)>> callBack;
    // A hide was asked for while the template was still loading.
    bool isHide = false;

    // False once the panel was made: tells "still loading" from "made, and destroyed since"
    // (when `panel` reads empty either way).
    bool isLoading = true;
};
