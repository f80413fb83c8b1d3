// Draws the particles of the legacy emitter on its game object as camera-facing, stretched or
// axis-aligned quads, optionally showing frames of a texture sheet over each particle's life.
// The corners are made on the CPU in view space at every draw.
#pragma once

#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Renderers/Renderer.h"

enum LegacyParticleRenderMode
{
    kLegacyBillboard = 0,
    kLegacyStretchedForward = 1,
    kLegacySortedBillboard = 2,
    kLegacyStretched = 3,
    kLegacyHorizontalBillboard = 4,
    kLegacyVerticalBillboard = 5
};

// One texture-sheet frame: the rectangle of the texture it shows.
struct LegacyUVFrame
{
    float x, y, width, height;
};

class ParticleRenderer : public Renderer
{
    DUROZ_DECLARE_OBJECT_CLASS(ParticleRenderer, Renderer)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum
    {
        kMaxUVFrames = 65536
    };

    ParticleRenderer(MemoryLabel label, CreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void UpdateRenderer() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    // Frames of the tile counts: none for a single tile (the whole texture) or a sheet above
    // kMaxUVFrames frames, which is logged.
    void BuildUVFrames();
    const dynamic_array<LegacyUVFrame>& GetUVFrames() const { return m_UVFrames; }
    // Script's setters.
    void SetUVAnimationXTile(int tiles);
    void SetUVAnimationYTile(int tiles);
    void SetUVAnimationCycles(float cycles);
    void SetUVTiles(const LegacyUVFrame* frames, int count);
    // The frame a particle shows at energy / startEnergy.
    int FrameOf(const Particle& particle) const;

    int renderMode;
    float lengthScale;
    float velocityScale;
    float maxParticleSize;
    float cameraVelocityScale;

    struct UVAnimation
    {
        int xTile;
        int yTile;
        float cycles;
        static const char* GetTypeString() { return "UVAnimation"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(xTile, "x Tile", 0x800);
            transfer.Transfer(yTile, "y Tile", 0x800);
            transfer.Transfer(cycles, "cycles", 0x800);
        }
    };
    UVAnimation uvAnimation;

private:
    ParticleEmitter* EmitterOf() const;

    dynamic_array<LegacyUVFrame> m_UVFrames;
};
