#pragma once

#include <map>
#include <string>
#include <vector>

#include "art/PngFile.h"

namespace atlas {

struct SheetEntry {
    std::string label;  // written under the picture
    std::string group;  // pictures of one group share a shelf; a new group starts a new one
    art::Surface picture;
};

struct SheetStyle {
    std::string title;
    std::map<std::string, std::string> groupLabels;  // written above each shelf
    double scale = 0.5;                              // sheet pixels per picture pixel
    int maxWidth = 2400;
    bool cards = true;  // draw each picture on a light card of its own size (for transparent pictures)
};

// A picture for people to look at the generated art: the pictures stand on wooden shelves,
// one shelf (or more, when it is full) per group, each with its label underneath.
art::Surface DrawContactSheet(const std::vector<SheetEntry>& entries, const SheetStyle& style);

}  // namespace atlas
