// What the device did in one frame, and the screen and render-texture memory figures.
#pragma once

#include <cstdint>

class GfxDeviceStats
{
public:
    // The per-frame words, reset at the start of every frame and copied by save and restore.
    struct FrameCounters
    {
        int reserved;
        int vertexBufferUploads;
        int vertexBufferUploadBytes;
        int indexBufferUploads;
        int indexBufferUploadBytes;
        int drawCalls;
        int primitives;
        int primitivesSecondTally;
        int vertices;
        int batches;
        int batchedMeshes;
        int batchedPrimitives;
        int batchedVertices;
        int64_t drawTicks;
        int64_t batchTicks;
        // further[0]: meshes the device skinned; further[1], [3] and [4]: their vertices;
        // further[2]: render objects the camera sorted and drew.
        int further[5];
        int64_t clearTicks;
        // Shadow-caster draws queued into shadow maps.
        int shadowCasters;
    };

    GfxDeviceStats();
    virtual ~GfxDeviceStats() {}

    virtual void SetScreenParams(int width, int height, int backBytesPerPixel, int frontBytesPerPixel,
                                 int depthBytesPerPixel, int antiAliasing);
    virtual void ReservedStatsEntry() {}

    void ResetFrame();
    void BeginFrameStats();
    void EndFrameStats();
    void CopyFrameStats(const GfxDeviceStats& from);

    // Primitives drawn for n indices or vertices of a topology; immediate-mode quads count n / 2.
    static int PrimitiveCount(int topology, int n, bool immediateMode = false);
    void AddDrawCall(int topology, int indexOrVertexCount, int vertexCount);
    // One draw call whose primitives the caller counted.
    void AddDrawnPrimitives(int primitives, int vertexCount);
    // One mesh the device skinned: the vertex count goes on each of the three vertex words.
    void AddDeviceSkinnedMesh(int vertexCount);
    void AddShadowCasters(int count) { frame.shadowCasters += count; }

    FrameCounters frame;
    int screenWidth;
    int screenHeight;
    int frontBytesPerPixel;
    int backBytesPerPixel;
    int depthBytesPerPixel;
    int antiAliasingSamples;
    int screenBytes;
    int64_t renderTextureBytes;
    double timerStart;
    float frameTime;
    int frameWord;
    bool timing;
};
