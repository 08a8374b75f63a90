// The only file of the UI that talks to the renderer: it keeps the two atlases uploaded (again
// whenever they grow or change) and queues the frame's quads.
#include "platform/render.h"
#include "platform/ui/draw.h"

namespace ls::ui::detail {
namespace {

// State of one atlas as of its last upload; id 0 means no texture has been made yet.
struct Uploaded {
    render::TextureId id = 0;
    int width = 0, height = 0;
    std::uint64_t version = 0;
};

// An update writes into the existing texture, so a changed size needs a new one, as does a handle
// the renderer no longer holds valid, whatever the version says. At an unchanged size a new
// version uploads the whole atlas again, and an equal version uploads nothing.
render::TextureId sync(Uploaded& u, int w, int h, int channels, const std::uint8_t* pixels,
                       std::uint64_t version) {
    if (u.id == 0 || !render::textureInfo(u.id).valid || u.width != w || u.height != h) {
        if (u.id != 0) render::destroyTexture(u.id);
        render::TextureParams params;
        params.repeat = false;
        u.id = render::createTexture(w, h, channels, pixels, params);
        u.width = w, u.height = h, u.version = version;
    } else if (u.version != version) {
        render::updateTexture(u.id, 0, 0, w, h, pixels);
        u.version = version;
    }
    return u.id;
}

// The static keeps the record across frames; without it each call would start at id 0 and create
// another texture.
Uploaded& spriteTexture() {
    static Uploaded u;
    return u;
}
Uploaded& textTexture() {
    static Uploaded u;
    return u;
}

}  // namespace

// Both atlases are synced before the first quad is queued, because sync may replace a texture and
// the quads must carry the id it returns. World quads sample the glyph atlas only.
void submit(const DrawList& overlay, const std::vector<WorldItem>& world) {
    if (overlay.items.empty() && world.empty()) return;
    SpriteAtlasView s = spriteAtlas();
    render::TextureId sprites = sync(spriteTexture(), s.width, s.height, 4, s.pixels, s.version);
    text::AtlasView t = text::atlas();
    render::TextureId glyphs =
        sync(textTexture(), t.width, t.height, t.channels, t.pixels, t.version);
    for (const DrawItem& it : overlay.items) {
        render::TextureId tex = it.atlas == Atlas::Text      ? glyphs
                                : it.atlas == Atlas::Sprites ? sprites
                                : it.atlas == Atlas::Own     ? it.texture
                                                             : 0;
        render::drawOverlayShape(it.screen, it.uv, it.outline.data(), it.outlineCorners, tex,
                                 it.color);
    }
    for (const WorldItem& it : world) render::drawWorldQuad(it.model, it.uv, glyphs, it.color);
}

}  // namespace ls::ui::detail
