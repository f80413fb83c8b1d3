// Test helper: while alive, the physics module is one that records its cooking calls and hands
// out kit meshes and cooked streams as distinct tagged objects, so a test can tell which kind
// reached which operation.
#pragma once

#include <memory>
#include <string>
#include <vector>
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"

class ScriptedPhysics : public IPhysics
{
public:
    struct Handle
    {
        std::string what; // "triangle mesh", "convex mesh", "triangle stream", "convex stream"
        int serial;
    };

    ScriptedPhysics()
        : m_Previous(GetIPhysics())
    {
        SetIPhysics(this);
    }
    ~ScriptedPhysics() override { SetIPhysics(m_Previous); }
    ScriptedPhysics(const ScriptedPhysics&) = delete;
    ScriptedPhysics& operator=(const ScriptedPhysics&) = delete;

    // "create triangle mesh from mesh", "cook convex stream", "create convex mesh from convex
    // stream 2", "release triangle mesh 3", "destroy triangle stream 1", ...
    std::vector<std::string>& Calls() { return m_Calls; }
    // Null meshes from cooking when false.
    bool cookingWorks = true;
    // What the gravity query answers.
    Vector3f gravity = Vector3f(0.0f, -9.81f, 0.0f);

    static const Handle* Describe(void* pointer) { return static_cast<const Handle*>(pointer); }

    void* CreateKitMeshFromMesh(Mesh&, int kind, const Matrix4x4f&, int flags) override
    {
        m_Calls.push_back(std::string("create ") + KindName(kind) + " mesh from mesh" + (flags != 0 ? " with flags" : ""));
        return cookingWorks ? Make(std::string(KindName(kind)) + " mesh") : nullptr;
    }
    void* CookMeshIntoStream(Mesh&, int kind) override
    {
        m_Calls.push_back(std::string("cook ") + KindName(kind) + " stream");
        return Make(std::string(KindName(kind)) + " stream");
    }
    void* CreateKitMeshFromStream(int kind, void* stream) override
    {
        m_Calls.push_back(std::string("create ") + KindName(kind) + " mesh from " + Name(stream));
        return Make(std::string(KindName(kind)) + " mesh");
    }
    void ReleaseTriangleMesh(void* mesh) override { m_Calls.push_back("release triangle mesh: " + Name(mesh)); }
    void ReleaseConvexMesh(void* mesh) override { m_Calls.push_back("release convex mesh: " + Name(mesh)); }
    void DestroyCookedStream(void* stream) override { m_Calls.push_back("destroy stream: " + Name(stream)); }
    Vector3f GetGravity() override { return gravity; }

private:
    static const char* KindName(int kind) { return kind == 0 ? "triangle" : kind == 1 ? "convex" : "unknown"; }
    void* Make(const std::string& what)
    {
        m_Handles.push_back(std::unique_ptr<Handle>(new Handle{ what, int(m_Handles.size()) + 1 }));
        return m_Handles.back().get();
    }
    static std::string Name(void* pointer)
    {
        const Handle* handle = Describe(pointer);
        return handle == nullptr ? "null" : handle->what + " " + std::to_string(handle->serial);
    }

    IPhysics* m_Previous;
    std::vector<std::string> m_Calls;
    std::vector<std::unique_ptr<Handle>> m_Handles;
};
