// The building kit of the desert's templates: the palette, the shared materials, and helpers
// that turn a MeshBuilder model into a renderer and colliders on an object.
//
// Every model is one mesh with two submeshes: 0 is the lit, vertex-coloured body (the slot a
// wreck or a fade changes), 1 the unlit glow (lit windows, lamps, signs). Materials are made once
// and shared by every copy.
#pragma once
#include <string>

#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace content::kit {

namespace pal {
inline constexpr ls::Color sand{0.86f, 0.72f, 0.52f, 1};
inline constexpr ls::Color sandDark{0.72f, 0.56f, 0.38f, 1};
inline constexpr ls::Color adobe{0.84f, 0.6f, 0.42f, 1};
inline constexpr ls::Color terracotta{0.74f, 0.38f, 0.24f, 1};
inline constexpr ls::Color cream{0.95f, 0.88f, 0.74f, 1};
inline constexpr ls::Color ochre{0.86f, 0.62f, 0.26f, 1};
inline constexpr ls::Color rust{0.56f, 0.28f, 0.18f, 1};
inline constexpr ls::Color turquoise{0.22f, 0.62f, 0.62f, 1};
inline constexpr ls::Color sky{0.45f, 0.64f, 0.8f, 1};
inline constexpr ls::Color concrete{0.7f, 0.68f, 0.64f, 1};
inline constexpr ls::Color steel{0.55f, 0.57f, 0.6f, 1};
inline constexpr ls::Color dark{0.16f, 0.15f, 0.16f, 1};
inline constexpr ls::Color glass{0.2f, 0.28f, 0.36f, 1};
inline constexpr ls::Color tyre{0.09f, 0.09f, 0.1f, 1};
inline constexpr ls::Color palm{0.3f, 0.5f, 0.22f, 1};
inline constexpr ls::Color trunk{0.45f, 0.32f, 0.2f, 1};
inline constexpr ls::Color white{0.96f, 0.95f, 0.92f, 1};
inline constexpr ls::Color red{0.78f, 0.12f, 0.1f, 1};
inline constexpr ls::Color litWindow{1.0f, 0.82f, 0.45f, 1};
inline constexpr ls::Color neonPink{1.0f, 0.35f, 0.55f, 1};
inline constexpr ls::Color neonBlue{0.35f, 0.8f, 1.0f, 1};
inline constexpr ls::Color amber{1.0f, 0.6f, 0.1f, 1};
inline constexpr ls::Color headlight{1.0f, 0.97f, 0.85f, 1};
inline constexpr ls::Color taillight{0.9f, 0.08f, 0.06f, 1};
}  // namespace pal

// Lit body (vertex colours), its fading variant for buildings, the unlit glow, the burnt body.
ls::MaterialRef body();
ls::MaterialRef fading();
ls::MaterialRef glow();
ls::MaterialRef burnt();

// Primitives of the body go to submesh 0, of the glow to submesh 1.
inline ls::MeshBuilder& lit(ls::MeshBuilder& mb) {
    return mb.submesh(0);
}
inline ls::MeshBuilder& glowing(ls::MeshBuilder& mb) {
    return mb.submesh(1);
}

// The renderer of a model (body slot fading or not) with a ground shadow of that radius.
ls::MeshRenderer* addModel(ls::GameObject& obj, const ls::MeshRef& mesh, bool fadingBody,
                           float shadow = 0);
// A solid box in the object's frame.
ls::BoxCollider* box(ls::GameObject& obj, ls::Vec3 size, ls::Vec3 center, bool trigger = false);
// A child object at a local position.
ls::GameObject* child(ls::GameObject& parent, const std::string& name, ls::Vec3 local = {0, 0, 0});
// A small unlit lamp of its own (an object a behaviour switches on and off).
ls::GameObject* lamp(ls::GameObject& parent, const std::string& name, ls::Vec3 local, ls::Vec3 size,
                     ls::Color c, bool on = true);

// Windows over a wall face: the face is centred at `centre`, faces along `normal` (one of the
// four horizontal axes) and spans width x height. Some windows are lit (glow submesh).
void windows(ls::MeshBuilder& mb, ls::Vec3 centre, ls::Vec3 normal, float width, float height,
             int cols, int rows, float litShare, unsigned seed);
// A palm tree standing at `at` (model coordinates).
void palmTree(ls::MeshBuilder& mb, ls::Vec3 at, float height);

// The number generator of the models: fixed seeds, so every run builds the same look without
// touching the game's seeded draws.
float hash01(unsigned seed);

}  // namespace content::kit
