// What the player loop and the quality settings ask of cameras and scene rendering (the LOD
// group manager among them), as hooks that subsystem fills; an empty hook is skipped.
#pragma once

struct CameraHooks
{
    // RendererScene::NotifyBecameInvisible: renderers seen the frame before last and not in
    // the last one hear that they became invisible.
    void (*notifyBecameInvisible)();
    // RendererScene::ClearIntermediateRenderers: the frame's one-frame renderers go.
    void (*clearIntermediateRenderers)();
    // TemporaryRenderTexturePool::AgeUnused: releases pooled textures unused for that many frames.
    void (*ageUnusedRenderTextures)(int maximumAge);
    // CameraRegistry::RenderOffscreenCameras, then CameraRegistry::RenderCameras.
    void (*renderOffscreenCameras)();
    void (*renderCameras)();
};

struct LODGroupManagerHooks
{
    void (*setLODBias)(float bias);
    void (*setMaximumLOD)(int level);
};

// Filled by the cameras and scene rendering subsystem.
CameraHooks& GetCameraHooks();
// Filled while the LOD group manager exists; empty hooks mean there is none.
LODGroupManagerHooks& GetLODGroupManagerHooks();
