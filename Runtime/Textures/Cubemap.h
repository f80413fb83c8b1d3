// A 2D texture whose six images are the faces of a cube, uploaded as one device cube texture.
// Faces are square powers of two, each with its own mip chain.
#pragma once

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Textures/Texture2D.h"

class Cubemap : public Texture2D
{
    DUROZ_DECLARE_OBJECT_CLASS(Cubemap, Texture2D)
    DUROZ_DECLARE_SERIALIZE()
public:
    Cubemap(MemoryLabel label, CreationMode mode);
    ~Cubemap() override;

    TextureDimension GetDimension() const override { return kTexDimCUBE; }
    // The image count is always 6.
    bool InitTexture(int width, int height, int format, int flags = 0, int imageCount = 6, intptr_t nativeTexture = 0) override;
    void UploadTexture(bool recreate) override;
    void RebuildMipMap() override;
    // Makes texels along shared edges and corners agree and blends the change width texels in.
    void SmoothEdges(int width);

    using SourceTextures = dynamic_array<PPtr<Texture2D>>;
    const SourceTextures& GetSourceTextures() const { return m_SourceTextures; }

protected:
    int GetExpectedImageCount() const override { return 6; }

private:
    SourceTextures m_SourceTextures;
};

// One face as floats, rows top to bottom.
struct CubemapFaceTexels
{
    int width;
    int height;
    int channels;
    float* texels;
};

// mode 0 nothing; 1, 2 subtract the edge change (linear, smooth step); 3, 4 pull toward the
// edge value (linear, smooth step).
void ProcessCubemapFaceEdges(CubemapFaceTexels faces[6], int mode, int width);
