#include "Platform/Views/View.h"

#include "Platform/Graphics/GLLayer.h"
#include "Runtime/Core/Memory/MemoryManager.h"

View::View(float width, float height, bool withGLLayer)
    : m_BoundsWidth(width), m_BoundsHeight(height), m_ContentScaleFactor(1.0f), m_Layer(nullptr)
{
    if (withGLLayer)
    {
        m_Layer = DUROZ_NEW(GLLayer, kMemGfxDevice)();
        m_Layer->SetBounds(width, height);
    }
}

View::~View()
{
    if (m_Layer != nullptr)
        DUROZ_DELETE(m_Layer, kMemGfxDevice);
}

void View::SetBounds(float width, float height)
{
    m_BoundsWidth = width;
    m_BoundsHeight = height;
    if (m_Layer != nullptr)
        m_Layer->SetBounds(width, height);
}

void View::SetContentScaleFactor(float scale)
{
    m_ContentScaleFactor = scale;
    if (m_Layer != nullptr)
        m_Layer->SetContentsScale(scale);
}
