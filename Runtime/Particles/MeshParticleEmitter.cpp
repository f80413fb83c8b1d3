#include "Runtime/Particles/MeshParticleEmitter.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(MeshParticleEmitter)
