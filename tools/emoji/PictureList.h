#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace emoji {

// One thing drawn into a picture: an emoji or a small SVG drawing. Positions and sizes are in
// cells (one cell is the picture size of a 1x1 tile), measured from the top-left corner.
struct Layer {
    std::string emoji;          // the emoji to draw, or
    std::filesystem::path svg;  // an SVG file, relative to the picture list
    std::optional<double> x;    // centre; the picture's centre when not given
    std::optional<double> y;
    std::optional<double> size;  // emoji: the longer side of its visible part
    double w = 0;                // SVG: the size it is drawn at
    double h = 0;
    double rotate = 0;  // degrees, clockwise
    bool flip = false;  // mirrored left to right
    bool shadow = true;
};

struct Picture {
    std::string id;  // "{chapter}-{size code}-{number}", e.g. "1-12-2"
    int cellsWide = 1;
    int cellsTall = 1;
    std::vector<Layer> layers;  // drawn in order, later ones on top
};

struct Chapter {
    int number = 0;
    std::string name;
    std::vector<Picture> pictures;
};

struct PictureList {
    std::vector<Chapter> chapters;
};

// Reads and checks the picture list: every chapter has exactly its pictures 11-1..5, 12-1..2,
// 21-1..2, 22-1..2, each with at least one layer. Relative SVG paths are made absolute. Throws
// std::runtime_error naming the first fault.
PictureList LoadPictureList(const std::filesystem::path& file);

}  // namespace emoji
