// A view whose contents are drawn with GL: it owns the layer a GL context draws into, whose
// bounds and scale follow the view's.
#pragma once

#include "Platform/Views/View.h"

class GLView : public View
{
public:
    GLView(float width, float height);
    explicit GLView(const ViewRect& frame);
    ~GLView() override;

    GLLayer* GetLayer() const override { return m_Layer; }

protected:
    void DidChangeBoundsSize() override;
    void DidChangeContentScaleFactor() override;

private:
    GLLayer* m_Layer;
};
