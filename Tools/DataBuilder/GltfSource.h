// Meshes and animation clips from a glTF 2.0 file (.gltf with its buffers, or .glb). Every
// accessor is checked against its buffer view and buffer before a byte is read, and buffer
// files are read only from inside the content folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

class AnimationClip;
struct MeshGeometry;
namespace tinygltf
{
    class Model;
}

// Which mesh or animation of the file: by name, by index, or the first.
struct GltfSelector
{
    enum Kind
    {
        kFirst,
        kByName,
        kByIndex
    };
    Kind kind = kFirst;
    std::string name;
    int index = 0;
};

class GltfSource
{
public:
    // Throws ContentError at jsonPath. contentFolder is absolute and canonical.
    GltfSource(const std::string& path, const std::string& shown, const std::string& contentFolder, const std::string& jsonPath);
    ~GltfSource();

    // Every primitive becomes a sub-mesh, every morph target a blend shape; the skin is the one a
    // node gives the mesh.
    void ReadMesh(const GltfSelector& selector, MeshGeometry& geometry);
    // Translation, rotation and scale channels as curves on the nodes' paths below the root,
    // weights channels as curves of the blend-shape weights on the node's renderer.
    void ReadClip(const GltfSelector& selector, AnimationClip& clip);

private:
    GltfSource(const GltfSource&) = delete;
    GltfSource& operator=(const GltfSource&) = delete;

    std::unique_ptr<tinygltf::Model> m_Model;
    // Per animation, the first channel without a target node (the loader drops those); -1 for none.
    std::vector<int> m_TargetlessChannels;
    // Per node, whether the file gives it a name (an empty one too).
    std::vector<bool> m_NodeNamed;
    std::string m_Shown;
    std::string m_JsonPath;
};
