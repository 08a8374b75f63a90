/*
 * Sorts what enters the trigger by name and tag, letting the road and the rider pass first.
 */
#include "traffic/trainOverlap.h"

namespace ls {

void trainOverlap::OnTriggerEnter(Component& other) {
    GameObject& o = other.gameObject();
    if (o.name == "road" || o.compareTag("bike")) return;
    if (o.compareTag("tram")) world().destroy(&gameObject());
    if (o.compareTag("police")) world().destroy(&o);
}

}  // namespace ls
