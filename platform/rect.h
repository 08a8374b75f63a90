// Axis-aligned rectangles for the 2D overlay, text and UI.
//
// Screen rectangles are in pixels of the drawable with the origin at the bottom-left corner
// and y up: (x, y) is the lower-left corner, w and h the size.
// UV rectangles address an image as it is stored in memory (row 0 first) in 0..1: (x, y) is the
// corner at the first stored row, h runs toward later rows. A quad puts the UV rectangle's
// row-0 edge (y) at the top of its screen rectangle and y + h at the bottom, so an image whose
// first row is its top draws upright.
#pragma once

namespace ls {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    float xMax() const { return x + w; }
    float yMax() const { return y + h; }
    bool contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace ls
