// Cloth components: the base keeps the simulation parameters, the arrays the kit cloth reads
// and writes, the extra drawing attributes and the pause logic; InteractiveCloth is a free
// cloth of the main scene that collides, tears and attaches to colliders.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/PPtr.h"

// Mesh and Collider need no more than a declaration here: the header names them through PPtr and
// plain pointers, without touching their members.
class Mesh;
class Collider;
namespace PhysicsKit
{
    // The kit types stay incomplete as well. They appear below as pointers and references alone,
    // so a file that includes this header doesn't need the kit's own header.
    struct Cloth;
    struct ClothMesh;
    struct ClothDescription;
    struct MeshData;
    struct Scene;
}
struct XorShiftRandom;

// The one generator of every cloth's random acceleration; restarts at each level load.
namespace ClothRandom
{
    XorShiftRandom& Get();
    // Puts the generator back to one fixed state, so the same sequence of calls after two level
    // loads gives the same random accelerations.
    void Reseed();
    // (w & 0x7FFFFF) x 2^-23, in [0, 1).
    float NextUnit();
}

// A kit step leaves a non-zero m_KitVertexCount, ProcessSimulatedMesh brings the drawing arrays up
// to date, and whoever takes the data clears the count so the same step isn't taken twice. Kit
// cloth creation is virtual because the base has nothing to create. Setters keep their value even
// while there is no kit cloth.
class Cloth : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(Cloth, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    Cloth(MemoryLabel label, CreationMode mode);
    ~Cloth() override;
    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int operation) override;
    void FixedUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // The generator restarts at every level load.
    static void InitializeClass();
    static void CleanupClass();

    // Call it before reading positions after a step. For a mesh with seams it also carries the
    // simulated positions over to the drawn duplicates, by way of m_SeamRemap.
    virtual void ProcessSimulatedMesh();
    virtual void PauseSimulation();
    virtual void ResumeSimulation();
    // The base makes none (a subclass that cannot simulate yet keeps none).
    virtual void CreateKitCloth() {}
    virtual void DestroyKitCloth();
    // After its cloth scene's step, on the thread of that scene's job.
    virtual void PostSimulationUpdate() {}

    void SetThickness(float value);
    void SetBendingStiffness(float value);
    void SetStretchingStiffness(float value);
    void SetDamping(float value);
    void SetUseGravity(bool value);
    void SetSelfCollision(bool value);
    void SetExternalAcceleration(const Vector3f& value);
    void SetRandomAcceleration(const Vector3f& value);
    float GetThickness() const { return m_Thickness; }
    float GetBendingStiffness() const { return m_BendingStiffness; }
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    float GetDamping() const { return m_Damping; }
    bool GetUseGravity() const { return m_UseGravity; }
    bool GetSelfCollision() const { return m_SelfCollision; }
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    const Vector3f& GetRandomAcceleration() const { return m_RandomAcceleration; }

    // True: one more reason to sleep; false: one fewer.
    void ChangePauseCount(bool increase);
    // A cloth that can tear gets arrays larger than its counts: a quad of 4 vertices and 6 indices
    // gets room for 8 and 12, while the counts start at 4 and 6. Loop over the counts, not over
    // the array sizes.
    bool SetupMeshData(bool toWorldSpace, bool keepRemap, int tearRoomFactor);
    void FillKitMeshData(PhysicsKit::MeshData& data);
    PhysicsKit::ClothMesh* CookClothMesh(bool tearable);
    // False when cooking failed (no mesh in the descriptor).
    bool SetupClothDescriptor(PhysicsKit::ClothDescription& description, bool tearable);

    PhysicsKit::Cloth* GetKitCloth() const { return m_KitCloth; }
    PhysicsKit::Scene* GetKitScene() const { return m_KitScene; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    int GetPauseCount() const { return m_PauseCount; }
    bool IsPaused() const { return m_Paused; }
    bool GetWakeRequest() const { return m_WakeRequest; }

    uint32_t GetSimulationVertexCount() const { return m_SimulationVertexCount; }
    // Works as a signal as much as a count: non-zero means that a step delivered vertices which
    // have not been taken yet. ClothRenderer::Draw tests it to decide on an upload.
    uint32_t GetKitVertexCount() const { return m_KitVertexCount; }
    void ClearKitVertexCount() { m_KitVertexCount = 0; }
    uint32_t GetRenderVertexCount() const { return m_RenderVertexCount; }
    uint32_t GetSimulationIndexCount() const { return m_SimulationIndexCount; }
    uint32_t GetRenderIndexCount() const { return m_RenderIndexCount; }
    const dynamic_array<Vector3f>& GetSimulationPositions() const { return m_SimulationPositions; }
    const dynamic_array<Vector3f>& GetSimulationNormals() const { return m_SimulationNormals; }
    const dynamic_array<uint16_t>& GetSimulationIndices() const { return m_SimulationIndices; }
    const dynamic_array<Vector3f>& GetDrawingPositions() const { return *m_DrawingPositions; }
    const dynamic_array<Vector3f>& GetDrawingNormals() const { return *m_DrawingNormals; }
    const dynamic_array<uint16_t>& GetDrawingIndices() const { return *m_DrawingIndices; }
    const dynamic_array<Vector4f>& GetTangents() const { return m_Tangents; }
    const dynamic_array<Vector2f>& GetUV0() const { return m_UV0; }
    const dynamic_array<Vector2f>& GetUV1() const { return m_UV1; }
    // Handed out for writing because ClothRenderer resizes the array to the number of drawn
    // positions and fills new entries with white.
    dynamic_array<ColorRGBA32>& GetColors() { return m_Colors; }
    const dynamic_array<uint16_t>& GetParentIndices() const { return m_ParentIndices; }
    // Entry i is the simulated vertex that drawn vertex i follows. A cube with uvs per face has 24
    // entries pointing at 8 welded vertices; an empty array means that drawn and simulated
    // vertices are the same.
    const dynamic_array<uint16_t>& GetSeamRemap() const { return m_SeamRemap; }

protected:
    void ChangeKitFlag(uint32_t flag, bool set);
    Vector3f NextRandomAcceleration() const;
    bool IsGameObjectActive() const;

    PPtr<Mesh> m_Mesh;
    float m_BendingStiffness;
    float m_StretchingStiffness;
    float m_Damping;
    float m_Thickness;
    bool m_UseGravity;
    bool m_SelfCollision;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;

    // Null until a kit cloth is made, and still null after cooking failed, so check it before any
    // kit call.
    PhysicsKit::Cloth* m_KitCloth;
    PhysicsKit::Scene* m_KitScene;
    // Reasons to sleep can overlap, so they are counted. A caller that passes true to
    // ChangePauseCount must later pass false exactly once, or the cloth stays asleep or wakes too
    // early.
    int m_PauseCount;
    bool m_Paused;
    bool m_WakeRequest;

    uint32_t m_SimulationVertexCount;
    uint32_t m_KitVertexCount;
    // Differs from the simulated count when there are seams, 24 against 8 for the cube with uvs.
    // Each vertex added by a tear raises both.
    uint32_t m_RenderVertexCount;
    uint32_t m_SimulationIndexCount;
    uint32_t m_KitIndexCount;
    uint32_t m_RenderIndexCount;
    dynamic_array<Vector3f> m_SimulationPositions;
    dynamic_array<Vector3f> m_RenderPositions;
    dynamic_array<Vector3f> m_SimulationNormals;
    dynamic_array<Vector3f> m_RenderNormals;
    dynamic_array<uint16_t> m_SimulationIndices;
    dynamic_array<uint16_t> m_RenderIndices;
    // Not owned: the three pointers select between arrays of this same object. Without seams the
    // drawn positions are the simulation array itself, so nothing is copied; with seams they are a
    // separate, longer array.
    dynamic_array<Vector3f>* m_DrawingPositions;
    dynamic_array<Vector3f>* m_DrawingNormals;
    dynamic_array<uint16_t>* m_DrawingIndices;
    dynamic_array<Vector4f> m_Tangents;
    dynamic_array<Vector2f> m_UV0;
    dynamic_array<Vector2f> m_UV1;
    dynamic_array<ColorRGBA32> m_Colors;
    uint32_t m_KitParentIndexCount;
    // Names, for a simulated vertex made by a tear, the welded vertex whose attributes it copies.
    // Empty for a cloth that was built without room for tearing.
    dynamic_array<uint16_t> m_ParentIndices;
    dynamic_array<uint16_t> m_SeamRemap;

private:
    BehaviourListNode m_FixedUpdateNode;
};

// An attachment that is stored with the cloth and made again at each rebuild. In aggregate
// initialisation the two-way flag comes before the tearable flag, the reverse of the parameters of
// AttachToCollider. The stored form takes ten bytes.
struct ClothAttachment
{
    PPtr<Collider> m_Collider;
    bool m_TwoWayInteraction = false;
    bool m_Tearable = false;

    static const char* GetTypeString() { return "ClothAttachment"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class InteractiveCloth : public Cloth
{
    DUROZ_DECLARE_OBJECT_CLASS(InteractiveCloth, Cloth)
    DUROZ_DECLARE_SERIALIZE()
public:
    InteractiveCloth(MemoryLabel label, CreationMode mode);
    ~InteractiveCloth() override;
    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void FixedUpdate() override;
    void ProcessSimulatedMesh() override;
    void PauseSimulation() override;
    void ResumeSimulation() override;
    // May be called again on a live cloth to rebuild it. Attachments from m_AttachedColliders are
    // then restored, and those made through AttachToCollider are lost.
    void CreateKitCloth() override;

    void SetMesh(PPtr<Mesh> mesh);
    void SetFriction(float value);
    void SetDensity(float value);
    // After the cloth has torn the value is still stored, but the kit's pressure flag stays off.
    void SetPressure(float value);
    void SetCollisionResponse(float value);
    // The kit receives 1 plus this value, so 0.5 becomes 1.5. Going from 0 to a positive factor
    // rebuilds the cloth, since the arrays need room for torn vertices; going from 0.5 to 0.7
    // changes just the factor. Pointers from GetKitCloth must be fetched again after a rebuild.
    void SetTearFactor(float value);
    void SetAttachmentTearFactor(float value);
    void SetAttachmentResponse(float value);
    float GetFriction() const { return m_Friction; }
    float GetDensity() const { return m_Density; }
    float GetPressure() const { return m_Pressure; }
    float GetCollisionResponse() const { return m_CollisionResponse; }
    float GetTearFactor() const { return m_TearFactor; }
    float GetAttachmentTearFactor() const { return m_AttachmentTearFactor; }
    float GetAttachmentResponse() const { return m_AttachmentResponse; }
    dynamic_array<ClothAttachment>& GetAttachedColliders() { return m_AttachedColliders; }

    // Does nothing for a collider that is not active. The attachment goes to the kit cloth and not
    // into m_AttachedColliders, so the next rebuild drops it.
    void AttachToCollider(Collider* collider, bool tearable, bool twoWayInteraction);
    void DetachFromCollider(Collider* collider);
    // Doesn't wake a paused cloth.
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, float radius, int forceMode);
    bool IsTorn() const { return m_Torn; }
    void CheckTearing();

private:
    float m_Friction;
    float m_Density;
    float m_Pressure;
    float m_CollisionResponse;
    float m_TearFactor;
    float m_AttachmentTearFactor;
    float m_AttachmentResponse;
    dynamic_array<ClothAttachment> m_AttachedColliders;
    PPtr<Mesh> m_CreationMesh;
    bool m_Torn;
};
