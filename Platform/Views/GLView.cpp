/*
 * Creates a GL layer together with the view and passes later changes of bounds and scale on to it.
 */
#include "Platform/Views/GLView.h"
#include "Platform/Graphics/GLLayer.h"
#include "Runtime/Core/Memory/MemoryManager.h"

GLView::GLView(float width, float height)
    : GLView(ViewRect{ 0.0f, 0.0f, width, height })
{
}

GLView::GLView(const ViewRect& frame)
    : View(frame)
    , m_Layer(DUROZ_NEW(GLLayer, kMemGfxDevice)())
{
    // The change hooks cannot reach this class while View is being constructed, so the starting
    // values are set here.
    m_Layer->SetBounds(frame.width, frame.height);
    m_Layer->SetContentsScale(GetContentScaleFactor());
}

GLView::~GLView()
{
    DUROZ_DELETE(m_Layer, kMemGfxDevice);
}

void GLView::DidChangeBoundsSize()
{
    m_Layer->SetBounds(GetBoundsWidth(), GetBoundsHeight());
}

void GLView::DidChangeContentScaleFactor()
{
    m_Layer->SetContentsScale(GetContentScaleFactor());
}
