// Far trees' image: every tree prototype of a terrain rendered side by side into one render
// texture by a hidden orthographic camera turned like the viewing camera, again whenever the
// viewer turns by 0.1 degree or more.
#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Terrain/TreeDatabase.h"

class Camera;
class RenderTexture;

class TreeImposterRenderer
{
public:
    enum
    {
        kTextureHeight = 256,
        kMaximumWidth = 2048
    };

    explicit TreeImposterRenderer(TreeDatabase& database);
    ~TreeImposterRenderer();
    TreeImposterRenderer(const TreeImposterRenderer&) = delete;
    TreeImposterRenderer& operator=(const TreeImposterRenderer&) = delete;

    // Renders when needed; true when the texture object was replaced.
    bool UpdateImposters(Camera& viewer);
    void GetBillboardParams(float& a, float& b) const;

    bool IsSupported() const { return m_Supported; }
    RenderTexture* GetTexture() const;
    Camera* GetCamera() const;
    const dynamic_array<Rectf>& GetRectangles() const { return m_Rectangles; }
    const Matrix4x4f& GetCameraToWorldMatrix() const { return m_CameraToWorld; }
    float GetLastPitch() const { return m_LastPitch; }
    float GetLastYaw() const { return m_LastYaw; }

    // The texture width of the prototypes' aspect ratios, and their rectangles.
    static int LayOut(const float* aspects, int count, dynamic_array<Rectf>& rectangles);

private:
    static RenderTexture* CreateImposterTexture(int width, int height);
    void RenderPrototype(const Rectf& rect, const TreeDatabase::Prototype& prototype);

    TreeDatabase* m_Database;
    dynamic_array<Rectf> m_Rectangles;
    // Both followed by ID: the scene or a clean-up may destroy them first.
    int m_CameraID = 0;
    int m_TextureID = 0;
    bool m_Supported = false;
    float m_LastPitch;
    float m_LastYaw;
    int m_TextureHeight = kTextureHeight;
    int m_MaximumWidth = kMaximumWidth;
    Matrix4x4f m_CameraToWorld;
};
