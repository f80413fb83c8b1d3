// SkinnedMeshRenderer: so far its mesh and its animatable blend-shape weights; skinning and
// drawing come with the renderers.
#pragma once

#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/Mesh.h"

class SkinnedMeshRenderer : public Renderer
{
    DUROZ_DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer)
public:
    SkinnedMeshRenderer(MemoryLabel label, CreationMode mode);

    // The mesh m_Mesh names, or null.
    Mesh* GetMesh() const { return m_Mesh; }
    void SetMesh(Mesh* mesh) { m_Mesh = mesh; }

    // The channel count of the current mesh; 0 without one.
    int GetBlendShapeCount() const;
    // 0 unless the index is below both the blend-shape count and the stored weights.
    float GetBlendShapeWeight(int index) const;
    // Below the blend-shape count the weights grow with zeros as needed; otherwise an error.
    void SetBlendShapeWeight(int index, float weight);
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }

    // Registers the message handlers, then the blend-shape animation binding.
    static void InitializeClass();
    static void CleanupClass();

private:
    PPtr<Mesh> m_Mesh;
    dynamic_array<float> m_BlendShapeWeights;
};
