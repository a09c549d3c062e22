#pragma once

#include <optional>
#include <vector>

namespace engine {

// Places rectangles in one fixed-size page, row by row on shelves, each rectangle followed by a
// gap to its right and below so that neighbours never touch. Nothing is freed one by one: the
// page empties all at once.
class ShelfPacker {
  public:
    struct Spot {
        int x = 0;
        int y = 0;
    };

    ShelfPacker(int width, int height, int gap);

    // Where a w×h rectangle goes, or nothing when the page has no room left for it.
    std::optional<Spot> Place(int w, int h);
    void Reset();
    bool empty() const { return shelves_.empty(); }

  private:
    struct Shelf {
        int y = 0;
        int height = 0;  // the tallest rectangle it takes, gap included
        int used = 0;    // width taken from the left
    };

    int width_;
    int height_;
    int gap_;
    std::vector<Shelf> shelves_;
};

}  // namespace engine
