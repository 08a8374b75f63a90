// The texture table: CPU copies of every texture, uploaded by the backend when they change.
// Keeping the pixels lets headless runs and tests read what would be drawn.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log.h"
#include "platform/render/internal.h"

namespace ls {
namespace render {
namespace {

std::vector<detail::TextureEntry>& table() {
    static std::vector<detail::TextureEntry> t;
    return t;
}
// Slots given up by destroyTexture; createTexture takes the last one freed before it grows the
// table, so an id can later name a different texture.
std::vector<TextureId>& freeIds() {
    static std::vector<TextureId> f;
    return f;
}

}  // namespace

namespace detail {
// Ids are slot indices plus one, which leaves 0 free to mean no texture. The pointer goes into the
// vector, so it holds only until createTexture next grows the table.
TextureEntry* texture(TextureId id) {
    auto& t = table();
    if (id == 0 || id > t.size() || !t[id - 1].live) return nullptr;
    return &t[id - 1];
}
// Unchecked, and returns dead slots too: id must lie in 1 to textureSlots().
TextureEntry& textureSlot(TextureId id) {
    return table()[id - 1];
}
std::size_t textureSlots() {
    return table().size();
}
}  // namespace detail

TextureId createTexture(int w, int h, int channels, const std::uint8_t* pixels,
                        TextureParams params) {
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192 ||
        (channels != 1 && channels != 3 && channels != 4)) {
        log::error("render: bad texture " + std::to_string(w) + "x" + std::to_string(h) + "x" +
                   std::to_string(channels));
        return 0;
    }
    TextureId id;
    if (!freeIds().empty()) {
        id = freeIds().back();
        freeIds().pop_back();
    } else {
        table().emplace_back();
        id = TextureId(table().size());
    }
    auto& e = table()[id - 1];
    e.w = w, e.h = h, e.channels = channels, e.params = params;
    std::size_t bytes = std::size_t(w) * h * channels;
    if (pixels)
        e.pixels.assign(pixels, pixels + bytes);
    else
        e.pixels.assign(bytes, 0);
    e.live = true;
    // Counts on from the slot's earlier life instead of restarting, so a reused slot still shows
    // as changed.
    ++e.version;
    return id;
}

void updateTexture(TextureId id, int x, int y, int w, int h, const std::uint8_t* pixels) {
    auto* e = detail::texture(id);
    if (!e) {
        log::warn("render: update of unknown texture " + std::to_string(id));
        return;
    }
    if (!pixels || w <= 0 || h <= 0) return;
    // Clip the rectangle to the texture. With x = -2 and w = 5, x0 is 0 and x1 is at most 3, so
    // each row copies up to three pixels, starting at source column 2.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, e->w), y1 = std::min(y + h, e->h);
    if (x0 >= x1 || y0 >= y1) return;
    int c = e->channels;
    // Source rows stay w pixels apart however much was clipped.
    for (int row = y0; row < y1; ++row)
        std::memcpy(&e->pixels[(std::size_t(row) * e->w + x0) * c],
                    pixels + (std::size_t(row - y) * w + (x0 - x)) * c, std::size_t(x1 - x0) * c);
    ++e->version;
}

void destroyTexture(TextureId id) {
    auto* e = detail::texture(id);
    // A second destroy stops here, which keeps an id from entering the free list twice.
    if (!e) return;
    e->live = false;
    e->pixels.clear();
    e->pixels.shrink_to_fit();
    ++e->version;
    freeIds().push_back(id);
}

TextureInfo textureInfo(TextureId id) {
    auto* e = detail::texture(id);
    if (!e) return {};
    return {e->w, e->h, e->channels, true};
}

// The pointer is subject to the same limit as the one from detail::texture.
const std::vector<std::uint8_t>* texturePixels(TextureId id) {
    auto* e = detail::texture(id);
    return e ? &e->pixels : nullptr;
}

}  // namespace render

Texture::Texture(std::string name, int w, int h, int channels, const std::uint8_t* pixels,
                 render::TextureParams params)
    : name_(std::move(name)) {
    id_ = render::createTexture(w, h, channels, pixels, params);
    if (id_) w_ = w, h_ = h;
}

Texture::~Texture() {
    // After a failed creation id_ is 0, which destroyTexture ignores.
    render::destroyTexture(id_);
}

}  // namespace ls
