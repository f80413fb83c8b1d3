// What the player loop and the quality settings ask of cameras and scene rendering (the LOD
// group manager among them), as hooks that subsystem fills; an empty hook is skipped.
#pragma once

class Object;
struct Matrix4x4f;
struct Rectf;
struct RenderSurfaceBase;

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
    // The camera registry's window rectangle and its on-screen cameras in depth order. Cameras
    // live above this area: they come as their objects.
    void (*getWindowRect)(Rectf& rect);
    int (*getOnscreenCameraCount)();
    Object* (*getOnscreenCamera)(int index);
    // Camera::GetPixelRect, GetProjectionMatrix (column-major), SetProjectionMatrix (explicit
    // from then on), ResetProjectionMatrix (implicit again), the orthographic flag and
    // m_NormalizedViewPortRect.
    void (*getPixelRect)(Object& camera, Rectf& rect);
    void (*getProjectionMatrix)(Object& camera, Matrix4x4f& matrix);
    void (*setProjectionMatrix)(Object& camera, const Matrix4x4f& matrix);
    void (*resetProjectionMatrix)(Object& camera);
    bool (*isOrthographic)(Object& camera);
    void (*getNormalizedViewportRect)(Object& camera, Rectf& rect);
    void (*setNormalizedViewportRect)(Object& camera, const Rectf& rect);
    // A display goes: every camera whose target colour or depth surface is one of these two
    // loses its target texture.
    void (*clearTargetsDrawingInto)(RenderSurfaceBase* color, RenderSurfaceBase* depth);
};

struct LODGroupManagerHooks
{
    void (*setLODBias)(float bias);
    void (*setMaximumLOD)(int level);
};

// What the level loader asks of LightmapSettings when a level is added; filled by that class.
struct LightmapSettingsHooks
{
    int (*getLightmapCount)(Object& settings);
    // 0 single, 1 dual, 2 directional, 3 RNM.
    int (*getLightmapsMode)(Object& settings);
    // LightmapSettings::AppendLightmaps with the loaded settings' lightmaps.
    void (*appendLightmaps)(Object& settings, Object& loaded);
};

// Filled by the cameras and scene rendering subsystem.
CameraHooks& GetCameraHooks();
// Filled while the LOD group manager exists; empty hooks mean there is none.
LODGroupManagerHooks& GetLODGroupManagerHooks();
LightmapSettingsHooks& GetLightmapSettingsHooks();
