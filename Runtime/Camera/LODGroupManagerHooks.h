// What the quality settings ask of the LOD group manager, as hooks the cameras and scene
// rendering subsystem fills while the manager exists; empty hooks mean there is none.
#pragma once

struct LODGroupManagerHooks
{
    void (*setLODBias)(float bias);
    void (*setMaximumLOD)(int level);
};

// Filled by the cameras and scene rendering subsystem.
LODGroupManagerHooks& GetLODGroupManagerHooks();
