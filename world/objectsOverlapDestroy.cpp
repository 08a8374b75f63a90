/*
 * Sorts trigger contacts by name and tag: a bridge removes this piece's whole root, a tram only
 * its own object.
 */
#include "world/objectsOverlapDestroy.h"

namespace ls {

void objectsOverlapDestroy::OnTriggerEnter(Component& other) {
    GameObject& o = other.gameObject();
    if (o.name == "road" || o.compareTag("bike")) return;
    if (o.compareTag("bridge")) world().destroy(&transform().root().gameObject());
    if (o.compareTag("tram")) world().destroy(&o);
}

}  // namespace ls
