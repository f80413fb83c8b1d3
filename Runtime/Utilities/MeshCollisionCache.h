// The physics kit's triangle and convex meshes made from a mesh for mesh colliders: made on
// first request, or cooked while the mesh loads when its usage flags ask for it, and released
// with the mesh. Between load and awake a slot holds a cooked stream, never handed on as a mesh.
#pragma once

class Mesh;

class MeshCollisionCache
{
public:
    enum
    {
        kTriangleKind = 0,
        kConvexKind = 1
    };
    // Mesh usage flag bits.
    enum
    {
        kPrepareConvexAtLoad = 2,
        kPrepareTrianglesAtLoad = 4
    };

    MeshCollisionCache() { Init(); }
    ~MeshCollisionCache() { Release(); }
    MeshCollisionCache(const MeshCollisionCache&) = delete;
    MeshCollisionCache& operator=(const MeshCollisionCache&) = delete;

    void Init();
    // Kit meshes through their own release, streams destroyed as streams; dirty stays.
    void Release();
    // The geometry changed: kit meshes must be rebuilt by their users.
    void MarkDirty();
    // The kit mesh, made when there is none (null when the module cannot make one).
    void* GetTriangleMesh(Mesh& mesh);
    void* GetConvexMesh(Mesh& mesh);
    // Right after the mesh was read, possibly on the loading thread.
    void PrepareFromUsageFlags(Mesh& mesh);
    void Awake(int awakeMode);

    bool IsDirty() const { return m_Dirty; }
    void ClearDirty() { m_Dirty = false; }
    bool HasTriangleMesh() const { return m_Triangle.pointer != nullptr && !m_Triangle.isStream; }
    bool HasConvexMesh() const { return m_Convex.pointer != nullptr && !m_Convex.isStream; }
    bool HasTriangleStream() const { return m_Triangle.pointer != nullptr && m_Triangle.isStream; }
    bool HasConvexStream() const { return m_Convex.pointer != nullptr && m_Convex.isStream; }

private:
    struct Slot
    {
        void* pointer;
        bool isStream;
    };

    static void* GetKitMesh(Slot& slot, Mesh& mesh, int kind);
    static void TurnStreamIntoKitMesh(Slot& slot, int kind);
    static void ReleaseSlot(Slot& slot, int kind);

    Slot m_Convex;
    Slot m_Triangle;
    bool m_Dirty;
};
