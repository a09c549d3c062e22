#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Template;
class Texture;

// The pictures of what can open next but is not made yet: the templates of panels read and
// parsed ahead. The idle frames decode them ahead after those of the scene's own parts
// (Canvas), within the same budget, so that a panel made from one finds its pictures ready.
class NextPictures {
  public:
    // Hands over the templates that became ready since the last call (main thread).
    using Source = std::function<std::vector<std::shared_ptr<const Template>>()>;
    static void AddSource(Source source);

    // A screen names a panel it opens (the panel's template, by name): the pictures of named
    // panels come before those of panels no screen names, in the order they were named.
    static void OpensNext(const std::string& templateName);

    // Main thread, on an idle frame: the pictures of the templates handed over so far, those of
    // named panels first (the first `named` of them), then those of the templates with the fewest
    // bytes of pictures. Each call resolves the sprites of at most one newly handed template.
    static const std::vector<std::shared_ptr<const Texture>>& Collect(size_t& named);
};

}  // namespace engine
