#include "world/deleteParticles.h"

void deleteParticles::Start() { ls::world().destroy(&gameObject(), 1); }
