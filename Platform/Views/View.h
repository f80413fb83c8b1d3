// A view: its bounds in points, its content scale and, for a GL view, the layer it draws on.
// Views of GL contents own their layer.
#pragma once

class GLLayer;

class View
{
public:
    // withGLLayer: a GL view, whose layer a GL context can draw into.
    View(float width, float height, bool withGLLayer);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The layer's bounds follow.
    void SetBounds(float width, float height);
    float GetBoundsWidth() const { return m_BoundsWidth; }
    float GetBoundsHeight() const { return m_BoundsHeight; }
    // The layer's scale follows.
    void SetContentScaleFactor(float scale);
    float GetContentScaleFactor() const { return m_ContentScaleFactor; }
    // Null for a plain view.
    GLLayer* GetLayer() const { return m_Layer; }

private:
    float m_BoundsWidth;
    float m_BoundsHeight;
    float m_ContentScaleFactor;
    GLLayer* m_Layer;
};
