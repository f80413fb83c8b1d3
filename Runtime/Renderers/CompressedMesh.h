// CompressedMesh: the file form of a compressed mesh's vertices, indices and skin, each array
// quantised into a PackedBitVector.
#pragma once

#include "Runtime/Renderers/PackedBitVector.h"

class Mesh;

class CompressedMesh
{
public:
    // Level 1 to 3; other levels store everything at bit size 0.
    void Compress(Mesh& mesh, int level);
    // False, with an error and nothing changed, when the record does not describe a mesh.
    bool Decompress(Mesh& mesh) const;

    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_BindPoses;
    PackedFloatVector m_Normals;
    PackedIntVector m_NormalSigns;
    PackedFloatVector m_Tangents;
    PackedIntVector m_TangentSigns;
    PackedIntVector m_Weights;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    PackedIntVector m_Colors;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
