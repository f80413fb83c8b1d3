#include "Platform/Graphics/GLLayer.h"

#include <cmath>
#include <cstring>
#include "Platform/Graphics/GLContextEGL.h"
#include "Platform/Graphics/PNGDump.h"

namespace
{
    GLLayer::PresentObserver gPresentObserver = nullptr;
    void* gPresentObserverData = nullptr;
}

GLLayer::GLLayer()
    : m_BoundsWidth(0.0f)
    , m_BoundsHeight(0.0f)
    , m_ContentsScale(1.0f)
    , m_Opaque(false)
    , m_RetainedBacking(false)
    , m_ColorFormat(kColorFormatRGBA8)
    , m_Context(nullptr)
    , m_Renderbuffer(0)
    , m_PresentCount(0)
    , m_FrameWidth(0)
    , m_FrameHeight(0)
    , m_Frame(kMemGfxDevice)
{
}

GLLayer::~GLLayer()
{
    if (m_Context != nullptr)
        m_Context->ForgetLayer(this);
}

void GLLayer::SetBounds(float width, float height)
{
    m_BoundsWidth = width;
    m_BoundsHeight = height;
}

void GLLayer::SetDrawableProperties(bool retainedBacking, ColorFormat format)
{
    m_RetainedBacking = retainedBacking;
    m_ColorFormat = format;
}

int GLLayer::GetDrawableWidth() const
{
    return (int)std::lround(m_BoundsWidth * m_ContentsScale);
}

int GLLayer::GetDrawableHeight() const
{
    return (int)std::lround(m_BoundsHeight * m_ContentsScale);
}

bool GLLayer::GetFramePixel(int x, int y, uint8_t rgba[4]) const
{
    if (x < 0 || y < 0 || x >= m_FrameWidth || y >= m_FrameHeight || m_Frame.empty())
        return false;
    std::memcpy(rgba, m_Frame.data() + ((size_t)y * m_FrameWidth + x) * 4, 4);
    return true;
}

bool GLLayer::WriteLastFrameAsPNG(const char* path) const
{
    if (m_Frame.empty())
        return false;
    return WriteRGBA8AsPNG(path, m_FrameWidth, m_FrameHeight, m_Frame.data());
}

void GLLayer::SetPresentObserver(PresentObserver observer, void* userData)
{
    gPresentObserver = observer;
    gPresentObserverData = userData;
}

uint8_t* GLLayer::FrameStorage(int width, int height)
{
    m_FrameWidth = width;
    m_FrameHeight = height;
    m_Frame.resize_uninitialized((size_t)width * height * 4);
    return m_Frame.data();
}

void GLLayer::FrameStored()
{
    m_PresentCount++;
    if (gPresentObserver != nullptr)
        gPresentObserver(*this, gPresentObserverData);
}
