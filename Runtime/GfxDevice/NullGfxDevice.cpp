/*
 * Keeps just enough state for engine code to run without drawing: matrices, call counters and an
 * optional block of pixels. SetReadbackPixels stores the block and ReadbackImage copies rectangles
 * out of it. Reset clears counters and pixels but leaves the matrices as they are.
 */
#include "Runtime/GfxDevice/NullGfxDevice.h"

#include <cstring>
#include <new>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/Properties/SubProgram.h"
#include "Runtime/Textures/Image/PixelImage.h"

namespace
{
    // RGBA32 in the engine's texture formats; the read-back pixels are always in it.
    const int kReadbackFormat = 4;
}

NullGfxDevice::NullGfxDevice()
    : m_Record()
    , m_ReadbackPixels(kMemGfxDevice)
    , m_ReadbackWidth(0)
    , m_ReadbackHeight(0)
{
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    OnCreate();
    // Set after OnCreate, so it holds whatever OnCreate does.
    m_IsThreadable = true;
}

void NullGfxDevice::Reset()
{
    // Value-initialising the record sets its counters to zero.
    m_Record = Record();
    m_InsideFrame = false;
    SetReadbackPixels(nullptr, 0, 0);
}

void NullGfxDevice::SetReadbackPixels(const uint8_t* rgba, int width, int height)
{
    m_ReadbackPixels.clear();
    m_ReadbackWidth = m_ReadbackHeight = 0;
    // Returning here leaves an empty block with zero size, which ReadbackImage treats as a
    // failure.
    if (rgba == nullptr || width <= 0 || height <= 0)
        return;
    m_ReadbackPixels.assign(rgba, rgba + (size_t)width * height * 4);
    m_ReadbackWidth = width;
    m_ReadbackHeight = height;
}

void NullGfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_View = matrix;
    // Unlike the world and projection matrices, the view is also published as a built-in shader
    // value.
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, matrix);
}

void NullGfxDevice::SetLight(int light, const GfxVertexLight& data)
{
    SetupVertexLight(*this, light, data);
}

void NullGfxDevice::BeginFrame()
{
    m_InsideFrame = true;
    m_Record.beginFrameCount++;
}

void NullGfxDevice::EndFrame()
{
    m_InsideFrame = false;
    m_Record.endFrameCount++;
}

void NullGfxDevice::ResetFrameStats()
{
    m_Record.resetFrameStatsCount++;
    GfxThreadableDevice::ResetFrameStats();
}

bool NullGfxDevice::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    // Counted before the checks, so failed requests show up too.
    m_Record.readbackCount++;
    if (m_ReadbackPixels.empty() || !image.IsValid() || image.GetFormat() != kReadbackFormat)
        return false;
    // Nothing is clipped: with a stored width of 4, left 2 and width 3 reach 5 and the whole read
    // fails.
    if (left < 0 || bottom < 0 || width <= 0 || height <= 0 || destX < 0 || destY < 0 || destX + width > image.GetWidth() ||
        destY + height > image.GetHeight() || left + width > m_ReadbackWidth || bottom + height > m_ReadbackHeight)
        return false;
    for (int row = 0; row < height; row++)
    {
        uint8_t* destination = image.GetData() + (size_t)(destY + row) * image.GetRowBytes() + (size_t)destX * 4;
        const uint8_t* source = m_ReadbackPixels.data() + ((size_t)(bottom + row) * m_ReadbackWidth + left) * 4;
        memcpy(destination, source, (size_t)width * 4);
    }
    return true;
}

NullGfxDevice& GetNullGfxDevice()
{
    // Never destroyed: the device outlives every engine object that may still ask it at exit.
    alignas(NullGfxDevice) static unsigned char storage[sizeof(NullGfxDevice)];
    // Placement new into static storage registers no destructor to run at exit.
    static NullGfxDevice* device = new (storage) NullGfxDevice();
    return *device;
}

void NullGfxDevice::DestroySubProgram(ShaderLab::SubProgram* subProgram)
{
    ShaderLab::DestroySubProgramObject(subProgram);
}
