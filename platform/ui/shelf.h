// Internal to the UI and text: a shelf packer for an atlas of fixed width whose height doubles
// when full, so what is already packed never moves.
#pragma once
#include <algorithm>

namespace ls::ui::detail {

struct ShelfPacker {
    int width, height, maxHeight, pad;
    int x = 0, y = 0, rowHeight = 0;

    ShelfPacker(int w, int h, int maxH, int padding)
        : width(w), height(h), maxHeight(maxH), pad(padding), x(padding), y(padding) {}

    // A free spot for a w x h image; the height may have grown (the caller resizes its pixels).
    // False when even the tallest atlas is full.
    bool place(int w, int h, int& outX, int& outY) {
        if (w + 2 * pad > width) return false;
        if (x + w + pad > width) {
            y += rowHeight + pad;
            x = pad;
            rowHeight = 0;
        }
        while (y + h + pad > height) {
            if (height >= maxHeight) return false;
            height *= 2;
        }
        outX = x, outY = y;
        x += w + pad;
        rowHeight = std::max(rowHeight, h);
        return true;
    }
};

}  // namespace ls::ui::detail
