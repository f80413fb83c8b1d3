// What the player loop asks of cameras and scene rendering, as hooks that subsystem fills;
// an empty hook is skipped.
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

// Filled by the cameras and scene rendering subsystem.
CameraHooks& GetCameraHooks();
