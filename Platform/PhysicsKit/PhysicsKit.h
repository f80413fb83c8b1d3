// The physics kit: rigid bodies, static and dynamic actors made of shapes, materials, collision
// groups and contact reports in scenes, simulated by Bullet. Callers see only these handles
// and plain values; every value handed in can be read back. Main thread only, but for the
// scene queries.
//
// Collision filtering: shapes carry a group (0 to 31) and the scene's 32 x 32 group table says
// which groups collide; a shape pair can be ignored on its own (until either shape goes). Actors
// carry an actor group (0 to 31); the scene's pair flags of two actor groups say which contact
// events are reported for them.
//
// Materials live in a scene's table by index; index 0 is the scene's default material, used by
// shapes whose index names no material. A contact slides with the dynamic frictions and bounces
// with the restitutions of its two materials, combined by the larger of their two modes. Bullet
// knows one sliding friction per contact: static friction, the second-direction frictions and
// the anisotropy direction are kept and read back, not simulated.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace PhysicsKit
{
    struct SDK;
    struct Scene;
    struct Actor;
    struct Shape;
    struct Material;
    struct Joint;
    struct CCDSkeleton;
    struct TriangleMesh;
    struct ConvexMesh;
    struct ClothMesh;
    struct Cloth;
    struct HeightField;

    // The version of this interface; CreateSDK refuses any other.
    const uint32_t kInterfaceVersion = 0x02080300;

    // Memory for the kit and for Bullet. The first SDK's allocator serves the rest of the
    // process, so memory Bullet took earlier is always freed where it came from.
    class Allocator
    {
    public:
        virtual ~Allocator() {}
        // Aligned to at least 16 bytes and to the alignment asked for. Scene queries call these
        // on the threads they run on.
        virtual void* Allocate(size_t size, size_t alignment) = 0;
        virtual void Free(void* memory) = 0;
    };

    enum ErrorCode
    {
        kErrorInvalidParameter = 1,
        kErrorInvalidOperation = 2,
        kErrorOutOfMemory = 3,
        // The SDK description asked for hardware simulation pages; the kit simulates in software.
        kWarningNoHardwareSimulation = 206
    };

    // Where the kit reports what went wrong.
    class OutputStream
    {
    public:
        virtual ~OutputStream() {}
        virtual void ReportError(int code, const char* message, const char* file, int line) = 0;
        // An inconsistency the kit survives; the answer is ignored (the kit goes on).
        virtual int ReportAssertViolation(const char* message, const char* file, int line) = 0;
    };

    struct SDKDescription
    {
        uint32_t hardwarePageSize = 65536;
        uint32_t hardwarePageCount = 256;
        uint32_t hardwareConvexCount = 2048;
        uint32_t flags = 0;
        // Bit 31: simulate on the calling thread (the only way this kit simulates).
        uint32_t threadMask = 0x80000000u;
        // More scenes than this are refused.
        uint32_t maximumSceneCount = 128;
        // Bytes the kit may use; -1 for no limit (the only setting this kit honours).
        int32_t memoryLimit = -1;
    };

    // Null when the version, the allocator or the stream is wrong, or while test control makes
    // creation fail. One SDK at a time.
    SDK* CreateSDK(uint32_t version, Allocator* allocator, OutputStream* stream, const SDKDescription& description);
    // Releases what is left of its scenes too.
    void ReleaseSDK(SDK* sdk);

    // The mesh-cooking library; false while test control makes its start fail.
    bool InitCooking(OutputStream* stream);
    void CloseCooking();
    bool IsCookingInitialized();

    enum Parameter
    {
        kParameterSkinWidth = 1,
        // The sleep thresholds of actors created afterwards, squared.
        kParameterSleepLinearVelocitySquared = 2,
        kParameterSleepAngularVelocitySquared = 3,
        // Contacts closing slower than minus this do not bounce (it is negative).
        kParameterBounceThreshold = 4,
        kParameterMaxAngularVelocity = 7,
        // Continuous collision for fast bodies: its scale (0 off) and its distance epsilon.
        kParameterContinuousCollision = 8,
        kParameterContinuousCollisionEpsilon = 73,
        // Damping of forces on stacked bodies (1 on).
        kParameterAdaptiveForce = 98,
        kParameterCount = 100
    };
    // False, with an error report, for an unknown parameter or a non-finite value.
    bool SetParameter(SDK* sdk, int parameter, float value);
    // 0 for an unknown parameter.
    float GetParameter(const SDK* sdk, int parameter);

    enum TimeStepMethod : int
    {
        // Steps of the maximum length, at most the iteration count of them.
        kTimeStepFixed = 0,
        // One step of the time simulated, split evenly when it is longer than the maximum.
        kTimeStepVariable = 1
    };

    struct SceneDescription
    {
        Vector3f gravity;
        float maxTimestep = 1.0f / 60.0f;
        int maxIterations = 8;
        TimeStepMethod timeStepMethod = kTimeStepFixed;
    };

    // Null when the SDK has its maximum of scenes. The scene has its default material (index 0).
    Scene* CreateScene(SDK* sdk, const SceneDescription& description);
    // Releases its actors and materials with it.
    void ReleaseScene(Scene* scene);
    void SetGravity(Scene* scene, const Vector3f& gravity);
    Vector3f GetGravity(const Scene* scene);
    void SetTiming(Scene* scene, float maxTimestep, int maxIterations, TimeStepMethod method);
    void GetTiming(const Scene* scene, float& maxTimestep, int& maxIterations, TimeStepMethod& method);
    // Advances the scene, then calls its reports; a time of 0 only finds contacts.
    void Simulate(Scene* scene, float seconds);
    // No actors (static shapes belong to static actors), no joints and no cloths.
    bool IsSceneEmpty(const Scene* scene);
    // A release moves the last actor into the released one's place.
    int GetActorCount(const Scene* scene);
    Actor* GetActor(const Scene* scene, int index);

    // Shape groups 0 to 31; every pair collides in a new scene.
    void SetGroupCollisionFlag(Scene* scene, int group1, int group2, bool collide);
    bool GetGroupCollisionFlag(const Scene* scene, int group1, int group2);

    enum ContactPairFlags
    {
        kNotifyOnStartTouch = 2,
        kNotifyOnEndTouch = 4,
        kNotifyOnTouch = 8
    };
    // Actor groups 0 to 31; 0 for every pair in a new scene.
    void SetActorGroupPairFlags(Scene* scene, int group1, int group2, uint32_t flags);
    uint32_t GetActorGroupPairFlags(const Scene* scene, int group1, int group2);

    enum ShapePairFlags
    {
        kIgnorePair = 1
    };
    // Both shapes of the scene; the setting goes with either shape.
    void SetShapePairFlags(Scene* scene, Shape* shape1, Shape* shape2, uint32_t flags);
    uint32_t GetShapePairFlags(const Scene* scene, const Shape* shape1, const Shape* shape2);

    enum CombineMode : int
    {
        kCombineAverage = 0,
        kCombineMinimum = 1,
        kCombineMultiply = 2,
        kCombineMaximum = 3
    };
    enum MaterialFlags
    {
        // Friction along the anisotropy direction differs (kept, not simulated).
        kMaterialAnisotropic = 1,
        // Contacts with this material slide without friction.
        kMaterialNoFriction = 16
    };
    struct MaterialDescription
    {
        float dynamicFriction = 0.0f;
        float staticFriction = 0.0f;
        float restitution = 0.0f;
        // Along the anisotropy direction.
        float dynamicFrictionV = 0.0f;
        float staticFrictionV = 0.0f;
        Vector3f anisotropyDirection = Vector3f(1.0f, 0.0f, 0.0f);
        uint32_t flags = 0;
        CombineMode frictionCombine = kCombineAverage;
        CombineMode restitutionCombine = kCombineAverage;

        // Frictions finite and not negative, restitution within [0, 1], known combine modes.
        bool IsValid() const;
    };
    // Null, with an error report, for an invalid description (or while test control refuses
    // materials). Takes the lowest free index from 1 on.
    Material* CreateMaterial(Scene* scene, const MaterialDescription& description);
    // The default material cannot be released.
    void ReleaseMaterial(Material* material);
    int GetMaterialIndex(const Material* material);
    // Null for an index without a material.
    Material* GetMaterialFromIndex(const Scene* scene, int index);
    // False, with an error report, for an invalid description; the material keeps its values.
    bool LoadMaterial(Material* material, const MaterialDescription& description);
    MaterialDescription SaveMaterial(const Material* material);

    struct Pose
    {
        Vector3f position;
        Quaternionf rotation;
    };

    enum ShapeType : int
    {
        kShapeBox = 0,
        kShapeSphere = 1,
        // Round ends on the local y axis.
        kShapeCapsule = 2,
        // The hull of a convex mesh; the surface of a triangle mesh (it weighs nothing, and
        // meets no other triangle mesh).
        kShapeConvex = 3,
        kShapeTriangleMesh = 4,
        // A ray-cast wheel on a body: it takes no part in contacts or queries, but casts its
        // own ray down its local y axis each step and pushes the body through its suspension
        // and tires.
        kShapeWheel = 5,
        // A static grid of heights (a HeightField): rows along the local x axis, columns along
        // z, heights up y from 0; it weighs nothing and meets no triangle mesh.
        kShapeHeightField = 6
    };
    // Tire force over slip velocity: 0 at 0, rising to the extremum, then towards the asymptote
    // and flat beyond it, all times the stiffness factor.
    struct TireFunction
    {
        float extremumSlip = 1.0f;
        float extremumValue = 0.02f;
        float asymptoteSlip = 2.0f;
        float asymptoteValue = 0.01f;
        float stiffnessFactor = 1000000.0f;
    };
    // The force of the curve at a slip of that size (its sign left to the caller).
    float EvaluateTireFunction(const TireFunction& function, float slip);
    enum WheelShapeFlags
    {
        // Kept as given: slips are always velocities here.
        kWheelLateralSlipVelocity = 2,
        kWheelLongitudinalSlipVelocity = 4
    };
    // The wheel's top of suspension is the shape's pose; at full extension the wheel's centre
    // stands the suspension travel below it.
    struct WheelDescription
    {
        float radius = 1.0f;
        float suspensionTravel = 1.0f;
        // Spring and damper of the suspension; the target is where along the travel (0 at full
        // extension, 1 fully compressed) the spring pushes nothing.
        float spring = 0.0f;
        float damper = 0.0f;
        float targetValue = 0.0f;
        TireFunction longitudinal;
        TireFunction lateral;
        float inverseWheelMass = 1.0f;
        uint32_t wheelFlags = 0;
        float motorTorque = 0.0f;
        float brakeTorque = 0.0f;
        // Radians about the local y axis.
        float steerAngle = 0.0f;
    };
    // What a wheel touched in the last step.
    struct WheelContact
    {
        Vector3f point;
        Vector3f normal;
        Vector3f longitudinalDirection;
        Vector3f lateralDirection;
        // Of the suspension, along the wheel's up direction.
        float contactForce = 0.0f;
        float longitudinalSlip = 0.0f;
        float lateralSlip = 0.0f;
        Shape* otherShape = nullptr;
    };
    enum MeshShapeFlags
    {
        // Kept, not simulated (spheres roll over the mesh's inner edges as Bullet has them).
        kMeshSmoothSphereCollisions = 1
    };
    enum ShapeFlags
    {
        kShapeTriggerOnEnter = 1,
        kShapeTriggerOnLeave = 2,
        kShapeTriggerOnStay = 4,
        kShapeTrigger = 7,
        // Rays pass through the shape.
        kShapeDisableRaycasting = 64,
        // Continuous collision against other moving bodies too (kept, not simulated apart).
        kShapeDynamicDynamicCCD = 0x2000
    };
    enum CapsuleFlags
    {
        // The capsule stands for a ray swept along it (kept, not simulated).
        kCapsuleSwept = 1
    };
    struct ShapeDescription
    {
        ShapeType type = kShapeBox;
        Vector3f halfExtents = Vector3f(0.5f, 0.5f, 0.5f); // box
        float radius = 0.5f;                              // sphere and capsule
        float height = 1.0f;                              // capsule: between the two end centres
        uint32_t capsuleFlags = 0;                        // capsule: CapsuleFlags
        Pose localPose;                                   // in the actor
        int group = 0;
        int materialIndex = 0;
        uint32_t flags = 0;
        void* userData = nullptr;
        // Continuous collision of fast bodies (kept, not simulated); the caller releases it.
        CCDSkeleton* ccdSkeleton = nullptr;
        // The mesh of a convex or triangle-mesh shape; it cannot be released while shapes use it.
        ConvexMesh* convexMesh = nullptr;
        TriangleMesh* triangleMesh = nullptr;
        uint32_t meshFlags = 0;
        WheelDescription wheel; // wheel
        // Height field: the field (it cannot be released while shapes use it), the local height
        // of one raw unit and the spacing of rows (x) and columns (z). The high material bits,
        // the hole material and the mesh flags are kept, not simulated.
        HeightField* heightField = nullptr;
        float heightScale = 1.0f;
        float rowScale = 1.0f;
        float columnScale = 1.0f;
        int materialIndexHighBits = 0;
        int holeMaterial = 0;
    };
    // Finite sizes and pose, sizes not negative, a group within 0 to 31, a known type.
    bool IsShapeDescriptionValid(const ShapeDescription& description);

    // Flags of a body: the frozen axes of the world (a frozen rotation axis is one it does not
    // turn about), gravity off, kinematic (moved only by its targets), and two kept as given.
    enum BodyFlags
    {
        kBodyDisableGravity = 1,
        kBodyFrozenPositionX = 2,
        kBodyFrozenPositionY = 4,
        kBodyFrozenPositionZ = 8,
        kBodyFrozenRotationX = 16,
        kBodyFrozenRotationY = 32,
        kBodyFrozenRotationZ = 64,
        kBodyFrozen = 126,
        kBodyKinematic = 128,
        kBodyVisualization = 256,
        kBodyEnergySleepTest = 2048,
        kBodyDefaultFlags = kBodyVisualization | kBodyEnergySleepTest
    };
    enum ActorFlags
    {
        // The actor's shapes touch nothing, though queries find them.
        kActorDisableCollision = 1,
        // Kept, not simulated (Bullet's friction is a cone already).
        kActorForceConeFriction = 32
    };
    // How AddForce and its kin take their vector; all take effect at the next step. Smooth forms
    // spread the change over that step.
    enum ForceMode : int
    {
        kForceModeForce = 0,
        kForceModeImpulse = 1,
        kForceModeVelocityChange = 2,
        kForceModeSmoothImpulse = 3,
        kForceModeSmoothVelocityChange = 4,
        kForceModeAcceleration = 5
    };
    // The mass frame (centre of mass and principal axes) sits at massLocalPose in the actor; the
    // inertia is about those axes. Velocities are of the centre of mass, in the world. -1 takes
    // the scene's value (the SDK's parameters) for the sleep and angular speed limits. Damping
    // slows a body by 1 / (1 + step x damping) each step.
    struct BodyDescription
    {
        Pose massLocalPose;
        Vector3f massSpaceInertia = Vector3f(1.0f, 1.0f, 1.0f);
        float mass = 1.0f;
        Vector3f linearVelocity;
        Vector3f angularVelocity;
        float wakeUpCounter = 0.4f;
        float linearDamping = 0.0f;
        float angularDamping = 0.05f;
        float maxAngularVelocity = -1.0f;
        float sleepLinearVelocity = -1.0f;
        float sleepAngularVelocity = -1.0f;
        float sleepEnergyThreshold = -1.0f;
        float sleepDamping = 0.0f;
        // Continuous collision once a step moves a shape with a skeleton farther than this.
        float ccdMotionThreshold = 0.0f;
        float contactReportThreshold = 3.4028235e38f;
        int solverIterationCount = 4;
        uint32_t flags = kBodyDefaultFlags;
    };

    struct ActorDescription
    {
        Pose globalPose;
        // Dynamic with the body's description when it is given; a dynamic actor without one
        // gets a body of this mass, whose mass frame follows its shapes.
        bool dynamic = false;
        float mass = 1.0f;
        const BodyDescription* body = nullptr;
        uint32_t flags = 0;
        int group = 0;
        void* userData = nullptr;
        const ShapeDescription* shapes = nullptr;
        int shapeCount = 0;
    };
    // Null, with an error report, when a description is invalid (non-finite values, negative
    // sizes, a group outside 0 to 31, a dynamic actor without shapes that has no body
    // description, a body without positive mass and inertia) or while test control refuses
    // actors.
    Actor* CreateActor(Scene* scene, const ActorDescription& description);
    // Its shapes go with it.
    void ReleaseActor(Actor* actor);
    Scene* GetScene(const Actor* actor);
    bool IsDynamic(const Actor* actor);
    void* GetUserData(const Actor* actor);
    void SetUserData(Actor* actor, void* userData);
    int GetActorGroup(const Actor* actor);
    void SetActorGroup(Actor* actor, int group);
    Pose GetGlobalPose(const Actor* actor);
    void SetGlobalPose(Actor* actor, const Pose& pose);
    Vector3f GetLinearVelocity(const Actor* actor);
    void SetLinearVelocity(Actor* actor, const Vector3f& velocity);
    // A dynamic actor stays awake for at least the counter's seconds.
    void WakeUp(Actor* actor, float wakeCounter);
    float GetWakeCounter(const Actor* actor);
    bool IsSleeping(const Actor* actor);
    uint32_t GetActorFlags(const Actor* actor);
    void RaiseActorFlag(Actor* actor, uint32_t flag);
    void ClearActorFlag(Actor* actor, uint32_t flag);

    // Bodies: what follows does nothing (and answers zero) for static actors. Values that are
    // not finite are refused with an error report and change nothing.
    // The body as it is now, as a description that makes the same body again.
    BodyDescription SaveBody(const Actor* actor);
    uint32_t GetBodyFlags(const Actor* actor);
    void RaiseBodyFlag(Actor* actor, uint32_t flags);
    void ClearBodyFlag(Actor* actor, uint32_t flags);
    Vector3f GetAngularVelocity(const Actor* actor);
    void SetAngularVelocity(Actor* actor, const Vector3f& velocity);
    float GetLinearDamping(const Actor* actor);
    void SetLinearDamping(Actor* actor, float damping);
    float GetAngularDamping(const Actor* actor);
    void SetAngularDamping(Actor* actor, float damping);
    float GetMass(const Actor* actor);
    // Keeps the inertia.
    void SetMass(Actor* actor, float mass);
    // Mass, mass frame and inertia of the actor's shapes (triggers have none): of the density,
    // or scaled to the total mass when that is above 0. Without a shape of any volume the body
    // keeps what it had.
    void UpdateMassFromShapes(Actor* actor, float density, float totalMass);
    Pose GetMassLocalPose(const Actor* actor);
    void SetMassOffsetLocalPosition(Actor* actor, const Vector3f& position);
    void SetMassOffsetLocalOrientation(Actor* actor, const Quaternionf& orientation);
    Vector3f GetMassSpaceInertia(const Actor* actor);
    // Every component above 0.
    void SetMassSpaceInertia(Actor* actor, const Vector3f& inertia);
    Vector3f GetGlobalMassPosition(const Actor* actor);
    void AddForce(Actor* actor, const Vector3f& force, ForceMode mode, bool wakeUp);
    void AddLocalForce(Actor* actor, const Vector3f& force, ForceMode mode, bool wakeUp);
    void AddTorque(Actor* actor, const Vector3f& torque, ForceMode mode, bool wakeUp);
    void AddLocalTorque(Actor* actor, const Vector3f& torque, ForceMode mode, bool wakeUp);
    void AddForceAtPosition(Actor* actor, const Vector3f& force, const Vector3f& position, ForceMode mode, bool wakeUp);
    // What the next step will add: forces as forces (N), impulses as impulses (N s).
    void GetPendingForces(const Actor* actor, Vector3f& force, Vector3f& impulse, Vector3f& torque, Vector3f& angularImpulse);
    // Of a point of the body given in the world or in the actor.
    Vector3f GetPointVelocity(const Actor* actor, const Vector3f& worldPoint);
    Vector3f GetLocalPointVelocity(const Actor* actor, const Vector3f& localPoint);
    // Asleep until woken, at rest.
    void PutToSleep(Actor* actor);
    // Kinematic bodies: reached during the next step, moving with the velocity of the move.
    void MoveGlobalPose(Actor* actor, const Pose& pose);
    void MoveGlobalPosition(Actor* actor, const Vector3f& position);
    void MoveGlobalOrientation(Actor* actor, const Quaternionf& orientation);
    void SetGlobalPosition(Actor* actor, const Vector3f& position);
    void SetGlobalOrientation(Actor* actor, const Quaternionf& orientation);
    // Kept within 1 to 255; stored for the caller (the scene solves with its own count).
    int GetSolverIterationCount(const Actor* actor);
    void SetSolverIterationCount(Actor* actor, int count);
    // The scene's value while the body has none of its own.
    float GetSleepLinearVelocity(const Actor* actor);
    void SetSleepLinearVelocity(Actor* actor, float velocity);
    float GetSleepAngularVelocity(const Actor* actor);
    void SetSleepAngularVelocity(Actor* actor, float velocity);
    // Angular speed is kept at or below it after each step.
    float GetMaxAngularVelocity(const Actor* actor);
    void SetMaxAngularVelocity(Actor* actor, float velocity);
    float GetCCDMotionThreshold(const Actor* actor);
    void SetCCDMotionThreshold(Actor* actor, float threshold);

    // Null, with an error report, for an invalid description.
    Shape* CreateShape(Actor* actor, const ShapeDescription& description);
    void ReleaseShape(Shape* shape);
    int GetShapeCount(const Actor* actor);
    Shape* GetShape(const Actor* actor, int index);
    Actor* GetActor(const Shape* shape);
    // What the shape was made with, with its current group, material, flags and user data.
    ShapeDescription GetShapeDescription(const Shape* shape);
    void SetShapeGroup(Shape* shape, int group);
    void SetShapeMaterial(Shape* shape, int materialIndex);
    void SetShapeFlags(Shape* shape, uint32_t flags);
    void SetShapeUserData(Shape* shape, void* userData);
    void* GetShapeUserData(const Shape* shape);
    // A shape's dimensions change in place; contacts and pairs stay. Values the description
    // could not hold are refused with an error report, as is a size of another type's.
    void SetBoxHalfExtents(Shape* shape, const Vector3f& halfExtents);
    void SetSphereRadius(Shape* shape, float radius);
    void SetCapsuleDimensions(Shape* shape, float radius, float height);
    // Wheels: each value is refused with an error report where the description could not
    // hold it; nothing happens for a shape of another type.
    void SetWheelRadius(Shape* shape, float radius);
    void SetWheelSuspensionTravel(Shape* shape, float travel);
    void SetWheelSuspension(Shape* shape, float spring, float damper, float targetValue);
    void SetWheelLongitudinalTireFunction(Shape* shape, const TireFunction& function);
    void SetWheelLateralTireFunction(Shape* shape, const TireFunction& function);
    void SetWheelInverseMass(Shape* shape, float inverseMass);
    void SetWheelMotorTorque(Shape* shape, float torque);
    void SetWheelBrakeTorque(Shape* shape, float torque);
    void SetWheelSteerAngle(Shape* shape, float radians);
    // Radians per second; 0 for another shape.
    float GetWheelAxleSpeed(const Shape* shape);
    // False while the wheel touched nothing in the last step.
    bool GetWheelContact(const Shape* shape, WheelContact* contact);
    // The pose in the actor; the pose in the world is the actor's pose times it.
    void SetShapeLocalPose(Shape* shape, const Pose& pose);
    Pose GetShapeGlobalPose(const Shape* shape);
    // Moves the shape within its actor so that it lands there.
    void SetShapeGlobalPose(Shape* shape, const Pose& pose);
    // Corners of the box around the shape where it stands.
    void GetShapeWorldBounds(const Shape* shape, Vector3f& min, Vector3f& max);
    void SetShapeCCDSkeleton(Shape* shape, CCDSkeleton* skeleton);
    CCDSkeleton* GetShapeCCDSkeleton(const Shape* shape);

    // A closed triangle mesh in a shape's own frame: vertices of three floats and triangles of
    // three 32-bit indices, each one stride bytes after the last.
    struct CCDSkeletonDescription
    {
        int vertexCount = 0;
        int triangleCount = 0;
        int vertexStride = 12;
        int triangleStride = 12;
        const void* vertices = nullptr;
        const void* triangles = nullptr;
        uint32_t flags = 0;
    };
    // Null, with an error report, when a count, stride or index is out of range. The kit keeps a
    // copy of the data.
    CCDSkeleton* CreateCCDSkeleton(SDK* sdk, const CCDSkeletonDescription& description);
    void ReleaseCCDSkeleton(SDK* sdk, CCDSkeleton* skeleton);
    int GetCCDSkeletonCount(const SDK* sdk);
    int GetCCDSkeletonVertexCount(const CCDSkeleton* skeleton);
    Vector3f GetCCDSkeletonVertex(const CCDSkeleton* skeleton, int index);
    int GetCCDSkeletonTriangleCount(const CCDSkeleton* skeleton);
    // False outside the mesh.
    bool GetCCDSkeletonTriangle(const CCDSkeleton* skeleton, int index, uint32_t out[3]);

    // Cooked meshes. The cooking library writes a description's mesh into a stream, which the
    // SDK reads back as a kit mesh from where the stream stands. Streams are the caller's.
    class Stream
    {
    public:
        virtual ~Stream() {}
        virtual uint8_t ReadByte() = 0;
        virtual uint16_t ReadWord() = 0;
        virtual uint32_t ReadDword() = 0;
        virtual float ReadFloat() = 0;
        virtual double ReadDouble() = 0;
        // False, with nothing read, when fewer bytes are left.
        virtual bool ReadBuffer(void* buffer, uint32_t size) = 0;
        virtual void StoreByte(uint8_t value) = 0;
        virtual void StoreWord(uint16_t value) = 0;
        virtual void StoreDword(uint32_t value) = 0;
        virtual void StoreFloat(float value) = 0;
        virtual void StoreDouble(double value) = 0;
        virtual void StoreBuffer(const void* buffer, uint32_t size) = 0;
    };
    enum TriangleMeshFlags
    {
        // Each triangle is turned the other way round.
        kMeshFlipNormals = 1,
        // Triangles of 16-bit indices (else 32-bit).
        kMesh16BitIndices = 2
    };
    const int kMeshNotHeightField = 255;
    // The points and triangles both mesh descriptions (triangle and cloth) give.
    struct SimpleTriangleMeshDescription
    {
        int vertexCount = 0;
        int triangleCount = 0;
        int pointStrideBytes = 12;
        int triangleStrideBytes = 12;
        const void* points = nullptr;
        const void* triangles = nullptr;
        uint32_t flags = 0;
    };
    struct TriangleMeshDescription : SimpleTriangleMeshDescription
    {
        // Height fields are not made: kept as given.
        int heightFieldVerticalAxis = kMeshNotHeightField;
        float heightFieldVerticalExtent = 0.0f;
        const void* materialIndices = nullptr;
        float convexEdgeThreshold = 0.001f;
    };
    enum ConvexMeshFlags
    {
        // The hull is found from the points (the only kind made).
        kConvexComputeHull = 4
    };
    struct ConvexMeshDescription
    {
        int vertexCount = 0;
        int pointStrideBytes = 12;
        const void* points = nullptr;
        uint32_t flags = 0;
    };
    // False, with an error report, before cooking starts, for counts, strides or indices out of
    // range (at most 65536 vertices), points that are not finite, or a convex mesh of fewer than
    // four points or without kConvexComputeHull.
    bool CookTriangleMesh(const TriangleMeshDescription& description, Stream& stream);
    bool CookConvexMesh(const ConvexMeshDescription& description, Stream& stream);
    // Null, with an error report, when the stream holds no cooked mesh of the kind or its counts
    // do not fit what it holds.
    TriangleMesh* CreateTriangleMesh(SDK* sdk, Stream& stream);
    ConvexMesh* CreateConvexMesh(SDK* sdk, Stream& stream);
    // Refused with an error report while shapes use the mesh.
    void ReleaseTriangleMesh(SDK* sdk, TriangleMesh* mesh);
    void ReleaseConvexMesh(SDK* sdk, ConvexMesh* mesh);
    int GetTriangleMeshCount(const SDK* sdk);
    int GetConvexMeshCount(const SDK* sdk);
    int GetTriangleMeshVertexCount(const TriangleMesh* mesh);
    Vector3f GetTriangleMeshVertex(const TriangleMesh* mesh, int index);
    int GetTriangleMeshTriangleCount(const TriangleMesh* mesh);
    // False outside the mesh.
    bool GetTriangleMeshTriangle(const TriangleMesh* mesh, int index, uint32_t out[3]);
    int GetConvexMeshVertexCount(const ConvexMesh* mesh);
    Vector3f GetConvexMeshVertex(const ConvexMesh* mesh, int index);
    // The shapes that use the mesh.
    int GetTriangleMeshReferenceCount(const TriangleMesh* mesh);
    int GetConvexMeshReferenceCount(const ConvexMesh* mesh);

    // Height fields: rows x columns samples of 32 bits, row major: bits 0-15 the raw height (0
    // to 32766 are simulated), 16-22 the material index, 23 the tessellation flag, 24-30 the
    // material index again. Each cell is cut from (row, column) to (row + 1, column + 1). Only
    // the heights are simulated: materials, holes and the tessellation bit are kept as given.
    enum HeightFieldFormat
    {
        kHeightFieldS16TM = 1
    };
    struct HeightFieldDescription
    {
        int rows = 0;
        int columns = 0;
        int format = kHeightFieldS16TM;
        int sampleStride = 4;
        const void* samples = nullptr;
        float verticalExtent = 0.0f;
        float thickness = 0.0f;
        float convexEdgeThreshold = 0.0f;
        uint32_t flags = 0;
    };
    // At least 2 x 2 samples, at most 8193 a side, the one format, a stride of at least 4.
    bool IsHeightFieldDescriptionValid(const HeightFieldDescription& description);
    // Null, with an error report, for an invalid description.
    HeightField* CreateHeightField(SDK* sdk, const HeightFieldDescription& description);
    // Takes every sample (and the sizes) of the description; false, changing nothing, when it
    // is invalid. Shapes on the field see the new heights.
    bool LoadHeightField(HeightField* field, const HeightFieldDescription& description);
    // Replaces the samples of a block; the rows are rowStrideBytes apart in samples. False,
    // changing nothing, when the block leaves the field or the stride is too small.
    bool ReplaceHeightFieldBlock(HeightField* field, int startRow, int startColumn, int rows, int columns, int rowStrideBytes, const void* samples);
    // Refused with an error report while shapes use the field.
    void ReleaseHeightField(SDK* sdk, HeightField* field);
    int GetHeightFieldCount(const SDK* sdk);
    int GetHeightFieldRows(const HeightField* field);
    int GetHeightFieldColumns(const HeightField* field);
    // 0 outside the field.
    uint32_t GetHeightFieldSample(const HeightField* field, int row, int column);
    float GetHeightFieldConvexEdgeThreshold(const HeightField* field);
    int GetHeightFieldReferenceCount(const HeightField* field);

    // Scene queries. They may run on any thread: each holds the scene for reading, and every
    // change to actors, shapes and poses, and every step, waits for the readers (and they for
    // it). Shapes are picked by kind (kStaticShapes: of actors without a body) and by group:
    // bit g of the groups mask selects group g. Rays pass through shapes flagged
    // kShapeDisableRaycasting, and so do sweeps and overlaps. Distances are along unit
    // directions; a negative or non-finite distance (but positive infinity for rays) finds
    // nothing. A ray or sweep that starts inside a shape does not hit that shape.
    enum ShapesType
    {
        kStaticShapes = 1,
        kDynamicShapes = 2,
        kAllShapes = 3
    };
    struct RaycastHit
    {
        Shape* shape = nullptr;
        Vector3f point;
        Vector3f normal;
        float distance = 0.0f;
        // The triangle of a mesh shape; 0 for the others.
        uint32_t faceID = 0;
    };
    // Holds a scene for reading across several queries (and reading the shapes they found),
    // so that nothing they found goes meanwhile. Queries inside take no lock of their own;
    // the holder must not change the scene.
    class SceneReadScope
    {
    public:
        explicit SceneReadScope(const Scene* scene);
        ~SceneReadScope();
        SceneReadScope(const SceneReadScope&) = delete;
        SceneReadScope& operator=(const SceneReadScope&) = delete;

    private:
        const Scene* m_Scene;
        bool m_Locked;
    };
    // The nearest hit; hit may be null.
    bool RaycastClosestShape(const Scene* scene, const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t shapesType,
                             uint32_t groups, RaycastHit* hit);
    bool RaycastAnyShape(const Scene* scene, const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t shapesType, uint32_t groups);
    class RaycastReport
    {
    public:
        virtual ~RaycastReport() {}
        // False to stop.
        virtual bool OnHit(const RaycastHit& hit) = 0;
    };
    // Every hit, in the order the broadphase met the shapes (not by distance); the count told.
    int RaycastAllShapes(const Scene* scene, const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t shapesType,
                         uint32_t groups, RaycastReport& report);
    // The one shape alone, whatever its flags.
    bool RaycastShape(const Shape* shape, const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit* hit);

    enum SweepFlags
    {
        kSweepStatics = 1,
        kSweepDynamics = 2,
        // Every shape met, each once, instead of the first.
        kSweepAllHits = 8
    };
    struct SweepHit
    {
        Shape* shape = nullptr;
        Vector3f point;
        Vector3f normal;
        // Of the motion, 0 to 1.
        float fraction = 0.0f;
        uint32_t faceID = 0;
    };
    // The capsule around the segment p0 to p1 moved by motion: up to maxHits hits (the first
    // one alone without kSweepAllHits); the count.
    int LinearCapsuleSweep(const Scene* scene, const Vector3f& p0, const Vector3f& p1, float radius, const Vector3f& motion, uint32_t flags,
                           uint32_t groups, int maxHits, SweepHit* hits);
    // Every shape of the actor but its triggers moved by motion, against the other actors of
    // its scene (every group): up to maxHits hits, the nearest alone without kSweepAllHits,
    // each shape met once (at its nearest) with it; the count. Shapes that are not convex do
    // not move.
    int LinearActorSweep(const Actor* actor, const Vector3f& motion, uint32_t flags, int maxHits, SweepHit* hits);

    class ShapeReport
    {
    public:
        virtual ~ShapeReport() {}
        // Some of the shapes found; false to stop.
        virtual bool OnShapes(Shape* const* shapes, int count) = 0;
    };
    // The shapes whose world boxes the sphere touches (not tested against the shapes
    // themselves), in batches; the count.
    int OverlapSphereShapeBounds(const Scene* scene, const Vector3f& center, float radius, uint32_t shapesType, uint32_t groups, ShapeReport& report);
    // Up to maxShapes shapes whose world boxes touch the box; the count.
    int OverlapBoxShapeBounds(const Scene* scene, const Vector3f& min, const Vector3f& max, uint32_t shapesType, uint32_t groups, int maxShapes,
                              Shape** shapes);
    // Exact tests against the shape itself.
    bool ShapeOverlapsSphere(const Shape* shape, const Vector3f& center, float radius);
    bool ShapeOverlapsCapsule(const Shape* shape, const Vector3f& p0, const Vector3f& p1, float radius);
    // Whether any shape touches the sphere or the capsule (exactly).
    bool CheckOverlapSphere(const Scene* scene, const Vector3f& center, float radius, uint32_t shapesType, uint32_t groups);
    bool CheckOverlapCapsule(const Scene* scene, const Vector3f& p0, const Vector3f& p1, float radius, uint32_t shapesType, uint32_t groups);

    // One point of contact between two shapes; the normal points from the second to the first.
    struct ContactPoint
    {
        Shape* shapes[2];
        Vector3f point;
        Vector3f normal;
        float separation;
    };
    struct ContactPair
    {
        Actor* actors[2];
        Vector3f sumNormalForce;
        Vector3f sumFrictionForce;
        const ContactPoint* points;
        int pointCount;
    };
    class ContactReport
    {
    public:
        virtual ~ContactReport() {}
        // events: the ContactPairFlags that happened and the pair's actor groups asked for.
        virtual void OnContactNotify(const ContactPair& pair, uint32_t events) = 0;
    };
    class TriggerReport
    {
    public:
        virtual ~TriggerReport() {}
        // status: kShapeTriggerOnEnter, OnLeave or OnStay, as the trigger shape asks for them.
        virtual void OnTrigger(Shape* triggerShape, Shape* otherShape, uint32_t status) = 0;
    };
    class Notify
    {
    public:
        virtual ~Notify() {}
        // True to let the kit release the broken joint.
        virtual bool OnJointBreak(float breakingImpulse, Joint* joint) = 0;
    };
    // Reports are the caller's; the scene only points at them.
    void SetContactReport(Scene* scene, ContactReport* report);
    ContactReport* GetContactReport(const Scene* scene);
    void SetTriggerReport(Scene* scene, TriggerReport* report);
    TriggerReport* GetTriggerReport(const Scene* scene);
    void SetNotify(Scene* scene, Notify* notify);
    Notify* GetNotify(const Scene* scene);

    // Joints tie an actor to another or, with a null actor, to the world. Each actor has its
    // frame: an anchor, an axis and a normal in the actor's frame (for the world, in the world).
    // The twist turns about the axis, swing 1 about the normal, swing 2 about axis x normal.
    // A joint whose forces exceed its maximum force or torque after a step breaks: its state
    // becomes broken and the scene's notify hears of it after the step.
    enum JointType : int
    {
        kJointD6 = 0,
        kJointRevolute = 1,
        kJointDistance = 2
    };
    enum JointState : int
    {
        // An actor of the joint was released.
        kJointUnbound = 0,
        kJointSimulating = 1,
        kJointBroken = 2
    };
    enum JointFlags
    {
        // The two actors collide with each other.
        kJointCollisionEnabled = 1
    };
    struct JointDescription
    {
        Actor* actors[2] = { nullptr, nullptr };
        Vector3f localNormal[2] = { Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f) };
        Vector3f localAxis[2] = { Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f) };
        Vector3f localAnchor[2];
        float maxForce = 3.4028235e38f;
        float maxTorque = 3.4028235e38f;
        void* userData = nullptr;
        uint32_t jointFlags = 0;
    };
    struct JointLimit
    {
        float value = 0.0f;
        float restitution = 0.0f;
        float hardness = 1.0f;
    };
    struct JointLimitPair
    {
        JointLimit low;
        JointLimit high;
    };
    struct MotorDescription
    {
        float velocityTarget = 0.0f;
        float maxForce = 0.0f;
        bool freeSpin = false;
    };
    struct SpringDescription
    {
        float spring = 0.0f;
        float damper = 0.0f;
        float targetValue = 0.0f;
    };
    enum RevoluteFlags
    {
        kRevoluteLimitEnabled = 1,
        kRevoluteMotorEnabled = 2,
        kRevoluteSpringEnabled = 4
    };
    // Turns about the axis alone; angles in radians.
    struct RevoluteJointDescription : JointDescription
    {
        JointLimitPair limits;
        MotorDescription motor;
        SpringDescription spring;
        uint32_t flags = 0;
    };
    enum DistanceFlags
    {
        kDistanceMaxEnabled = 1,
        kDistanceMinEnabled = 2,
        kDistanceSpringEnabled = 4
    };
    // Keeps the anchors' distance within the range; the spring makes the range soft.
    struct DistanceJointDescription : JointDescription
    {
        float minDistance = 0.0f;
        float maxDistance = 0.0f;
        SpringDescription spring;
        uint32_t flags = 0;
    };
    enum JointMotion : int
    {
        kMotionLocked = 0,
        kMotionLimited = 1,
        kMotionFree = 2
    };
    struct SoftJointLimit
    {
        float value = 0.0f;
        float restitution = 0.0f;
        float spring = 0.0f;
        float damping = 0.0f;
    };
    struct SoftJointLimitPair
    {
        SoftJointLimit low;
        SoftJointLimit high;
    };
    enum DriveType
    {
        kDrivePosition = 1,
        kDriveVelocity = 2
    };
    struct JointDrive
    {
        uint32_t driveType = 0;
        float spring = 0.0f;
        float damping = 0.0f;
        float forceLimit = 3.4028235e38f;
    };
    enum D6Flags
    {
        // The slerp drive turns the body instead of the swing and twist drives.
        kD6SlerpDrive = 1
    };
    // Six motions; the linear limit is a distance, the angular ones radians.
    struct D6JointDescription : JointDescription
    {
        int xMotion = kMotionFree;
        int yMotion = kMotionFree;
        int zMotion = kMotionFree;
        int swing1Motion = kMotionFree;
        int swing2Motion = kMotionFree;
        int twistMotion = kMotionFree;
        SoftJointLimit linearLimit;
        SoftJointLimit swing1Limit;
        SoftJointLimit swing2Limit;
        SoftJointLimitPair twistLimit;
        JointDrive xDrive;
        JointDrive yDrive;
        JointDrive zDrive;
        JointDrive swingDrive;
        JointDrive twistDrive;
        JointDrive slerpDrive;
        Vector3f drivePosition;
        Quaternionf driveOrientation = Quaternionf::identity;
        Vector3f driveLinearVelocity;
        Vector3f driveAngularVelocity;
        int projectionMode = 0;
        float projectionDistance = 0.1f;
        float projectionAngle = 0.0872f;
        uint32_t flags = 0;
    };
    // Null, with an error report, when the description is refused: no actor at all, both
    // actors the same, an actor of another scene or a static one, values that are not finite,
    // or a maximum force or torque not above 0.
    Joint* CreateJoint(Scene* scene, const D6JointDescription& description);
    Joint* CreateJoint(Scene* scene, const RevoluteJointDescription& description);
    Joint* CreateJoint(Scene* scene, const DistanceJointDescription& description);
    void ReleaseJoint(Joint* joint);
    int GetJointCount(const Scene* scene);
    JointType GetJointType(const Joint* joint);
    JointState GetJointState(const Joint* joint);
    void* GetJointUserData(const Joint* joint);
    // False when the joint is of another kind. A broken or unbound joint still describes
    // itself (a released actor as null).
    bool SaveJoint(const Joint* joint, D6JointDescription& description);
    bool SaveJoint(const Joint* joint, RevoluteJointDescription& description);
    bool SaveJoint(const Joint* joint, DistanceJointDescription& description);
    // False, with an error report and nothing changed, for a description CreateJoint would
    // refuse or of another kind. A broken joint takes the values and stays broken.
    bool LoadJoint(Joint* joint, const D6JointDescription& description);
    bool LoadJoint(Joint* joint, const RevoluteJointDescription& description);
    bool LoadJoint(Joint* joint, const DistanceJointDescription& description);
    void SetBreakable(Joint* joint, float maxForce, float maxTorque);
    void GetBreakable(const Joint* joint, float& maxForce, float& maxTorque);
    // Revolute joints (nothing for the others).
    void SetRevoluteLimits(Joint* joint, const JointLimitPair& limits);
    void SetRevoluteMotor(Joint* joint, const MotorDescription& motor);
    void SetRevoluteSpring(Joint* joint, const SpringDescription& spring);
    uint32_t GetRevoluteFlags(const Joint* joint);
    void SetRevoluteFlags(Joint* joint, uint32_t flags);
    // Of actor 0 against actor 1 about the axis: radians and radians per second.
    float GetRevoluteAngle(const Joint* joint);
    float GetRevoluteVelocity(const Joint* joint);
    // Six-axis joints (nothing for the others).
    void SetDrivePosition(Joint* joint, const Vector3f& position);
    void SetDriveOrientation(Joint* joint, const Quaternionf& orientation);
    void SetDriveLinearVelocity(Joint* joint, const Vector3f& velocity);
    void SetDriveAngularVelocity(Joint* joint, const Vector3f& velocity);

    // Cloth: a triangle mesh of particles held together by stretching and bending links,
    // simulated with the scene's step. Cloths collide with the shapes whose groups their
    // collision group collides with, pull or are pulled by shapes they are attached to, tear
    // (when tearable) where a link is stretched past the tear factor times its rest length, and
    // write their particles and triangles into the caller's mesh data after every step.
    enum ClothFlags
    {
        kClothPressure = 1,
        // Neither moves nor is stepped.
        kClothStatic = 2,
        kClothDisableCollision = 4,
        kClothSelfCollision = 8,
        kClothGravity = 0x20,
        kClothBending = 0x40,
        kClothDamping = 0x100,
        // Shapes are pushed back by the cloth (kept, Bullet's contacts always push both ways).
        kClothTwoWayCollision = 0x200,
        kClothTearable = 0x1000
    };
    enum ClothMeshFlags
    {
        kClothMesh16BitIndices = 2,
        // Cooked with room to split vertices (the cloth still tears only with kClothTearable).
        kClothMeshTearable = 0x100
    };
    struct ClothMeshDescription : SimpleTriangleMeshDescription
    {
    };
    // False, with an error report, before cooking starts, for no triangle, strides too small,
    // indices past the vertices, more than 65536 vertices or points that are not finite.
    bool CookClothMesh(const ClothMeshDescription& description, Stream& stream);
    // Null, with an error report, when the stream holds no cooked cloth mesh.
    ClothMesh* CreateClothMesh(SDK* sdk, Stream& stream);
    // Refused with an error report while cloths use the mesh.
    void ReleaseClothMesh(SDK* sdk, ClothMesh* mesh);
    int GetClothMeshCount(const SDK* sdk);
    uint32_t GetClothMeshFlags(const ClothMesh* mesh);
    int GetClothMeshVertexCount(const ClothMesh* mesh);

    enum MeshDataFlags
    {
        kMeshData16BitIndices = 2
    };
    // Where a cloth writes its state after each step: counts go to the count words, entries
    // never past their capacity. Normals and parent indices (the vertex a split vertex came
    // from, one per vertex) are left out when null; a cloth without parent indices never tears.
    struct MeshData
    {
        void* positions = nullptr;
        void* normals = nullptr;
        int positionStrideBytes = 12;
        int normalStrideBytes = 12;
        uint32_t maxVertices = 0;
        uint32_t* vertexCount = nullptr;
        void* indices = nullptr;
        int indexStrideBytes = 4;
        uint32_t maxIndices = 0;
        uint32_t* indexCount = nullptr;
        void* parentIndices = nullptr;
        int parentIndexStrideBytes = 4;
        uint32_t maxParentIndices = 0;
        uint32_t* parentIndexCount = nullptr;
        uint32_t flags = 0;
    };
    struct ClothDescription
    {
        ClothMesh* clothMesh = nullptr;
        Pose globalPose;
        float thickness = 0.01f;
        float selfCollisionThickness = 0.01f;
        float density = 1.0f;
        float bendingStiffness = 1.0f;
        float stretchingStiffness = 1.0f;
        // Kept and read back.
        float hardStretchLimitationFactor = 1.0f;
        float dampingCoefficient = 0.5f;
        float friction = 0.5f;
        float pressure = 1.0f;
        float tearFactor = 1.5f;
        float collisionResponseCoefficient = 0.2f;
        float attachmentResponseCoefficient = 0.2f;
        float attachmentTearFactor = 1.5f;
        int solverIterations = 5;
        Vector3f externalAcceleration;
        Vector3f windAcceleration;
        float wakeUpCounter = 0.4f;
        // Negative: the scene's.
        float sleepLinearVelocity = -1.0f;
        MeshData meshData;
        int collisionGroup = 0;
        float relativeGridSpacing = 0.25f;
        uint32_t flags = kClothGravity;
        void* userData = nullptr;
    };
    // What a skinned particle may do about its constrain position: stay within the maximum
    // distance of it (the bias, -1 to 1, moves the allowed sphere along the constrain normal,
    // shrinking it), and outside the collision sphere of the radius whose centre lies the
    // distance behind it along the normal.
    struct ClothConstrainCoefficients
    {
        float maxDistance;
        float maxDistanceBias;
        float collisionSphereRadius;
        float collisionSphereDistance;
    };
    enum ClothAttachmentFlags
    {
        kClothAttachmentTwoWay = 1,
        kClothAttachmentTearable = 2
    };
    // Null, with an error report, for a description without cloth mesh, with values that are not
    // finite or out of range, or a collision group outside 0 to 31.
    Cloth* CreateCloth(Scene* scene, const ClothDescription& description);
    void ReleaseCloth(Scene* scene, Cloth* cloth);
    int GetClothCount(const Scene* scene);
    Cloth* GetCloth(const Scene* scene, int index);
    Scene* GetScene(const Cloth* cloth);
    ClothMesh* GetClothMesh(const Cloth* cloth);
    void* GetClothUserData(const Cloth* cloth);
    // Its particles now.
    int GetClothVertexCount(const Cloth* cloth);
    uint32_t GetClothFlags(const Cloth* cloth);
    void SetClothFlags(Cloth* cloth, uint32_t flags);
    // Values that are not finite are refused with an error report.
    void SetClothThickness(Cloth* cloth, float thickness);
    float GetClothThickness(const Cloth* cloth);
    void SetClothSelfCollisionThickness(Cloth* cloth, float thickness);
    float GetClothSelfCollisionThickness(const Cloth* cloth);
    void SetClothBendingStiffness(Cloth* cloth, float stiffness);
    float GetClothBendingStiffness(const Cloth* cloth);
    void SetClothStretchingStiffness(Cloth* cloth, float stiffness);
    float GetClothStretchingStiffness(const Cloth* cloth);
    void SetClothDampingCoefficient(Cloth* cloth, float damping);
    float GetClothDampingCoefficient(const Cloth* cloth);
    void SetClothFriction(Cloth* cloth, float friction);
    float GetClothFriction(const Cloth* cloth);
    void SetClothPressure(Cloth* cloth, float pressure);
    float GetClothPressure(const Cloth* cloth);
    void SetClothTearFactor(Cloth* cloth, float factor);
    float GetClothTearFactor(const Cloth* cloth);
    void SetClothAttachmentTearFactor(Cloth* cloth, float factor);
    float GetClothAttachmentTearFactor(const Cloth* cloth);
    void SetClothCollisionResponseCoefficient(Cloth* cloth, float coefficient);
    float GetClothCollisionResponseCoefficient(const Cloth* cloth);
    void SetClothAttachmentResponseCoefficient(Cloth* cloth, float coefficient);
    float GetClothAttachmentResponseCoefficient(const Cloth* cloth);
    float GetClothDensity(const Cloth* cloth);
    // Added to gravity at every step.
    void SetClothExternalAcceleration(Cloth* cloth, const Vector3f& acceleration);
    Vector3f GetClothExternalAcceleration(const Cloth* cloth);
    bool IsClothSleeping(const Cloth* cloth);
    // Asleep, a cloth is not stepped and meets nothing until woken.
    void PutClothToSleep(Cloth* cloth);
    void WakeUpCloth(Cloth* cloth, float wakeCounter);
    // The particles within the shape (by its thickness) follow it: held to a body, pinned for a
    // static shape. Nothing for a shape of another scene.
    void AttachClothToShape(Cloth* cloth, Shape* shape, uint32_t attachmentFlags);
    void DetachClothFromShape(Cloth* cloth, Shape* shape);
    int GetClothAttachmentCount(const Cloth* cloth);
    // On the particles within the radius, less towards its edge.
    void AddClothForceAtPosition(Cloth* cloth, const Vector3f& position, const Vector3f& force, float radius, ForceMode mode);
    // Skinned cloths, stride bytes between entries; the first vertex-count entries are read.
    void SetClothPositions(Cloth* cloth, const void* positions, int strideBytes);
    void SetClothConstrainPositions(Cloth* cloth, const void* positions, int strideBytes);
    void SetClothConstrainNormals(Cloth* cloth, const void* normals, int strideBytes);
    void SetClothConstrainCoefficients(Cloth* cloth, const ClothConstrainCoefficients* coefficients, int strideBytes);

    // Character controllers: a capsule standing upright (y up) that moves by sweeps instead of
    // by the step. It slides along what it meets, climbs steps up to its step offset and walks
    // slopes whose normal's y is at least the slope limit (a cosine; 0 walks everything). Its
    // actor is a kinematic body the other bodies meet.
    struct ControllerManager;
    struct Controller;
    enum ControllerCollisionFlags
    {
        kControllerCollisionSides = 1,
        kControllerCollisionUp = 2,
        kControllerCollisionDown = 4
    };
    // The answer a hit report gives; the kit takes no other action.
    const int kControllerActionNone = 0;
    struct ControllerShapeHit
    {
        Controller* controller;
        Shape* shape;
        double worldPosition[3];
        Vector3f worldNormal;
        // Of the part of the move that met the shape.
        Vector3f direction;
        float length;
    };
    class ControllerHitReport
    {
    public:
        virtual ~ControllerHitReport() {}
        // Once per shape a move touched.
        virtual int OnShapeHit(const ControllerShapeHit& hit) = 0;
        virtual int OnControllerHit(Controller* controller, Controller* other) = 0;
    };
    struct CapsuleControllerDescription
    {
        double position[3] = { 0.0, 0.0, 0.0 };
        int upDirection = 1;
        float slopeLimit = 0.707f;
        // Kept away from what the capsule meets.
        float skinWidth = 0.1f;
        float stepOffset = 0.5f;
        float radius = 0.0f;
        // Between the two end centres.
        float height = 0.0f;
        int climbingMode = 0;
        int interactionMode = 0;
        ControllerHitReport* callback = nullptr;
        void* userData = nullptr;

        // Slope limit, skin width and step offset finite and not negative, radius and height
        // finite and above 0, up direction y.
        bool IsValid() const;
    };
    // Records come from the allocator.
    ControllerManager* CreateControllerManager(Allocator* allocator);
    // Purges its controllers first.
    void ReleaseControllerManager(ControllerManager* manager);
    void PurgeControllers(ControllerManager* manager);
    int GetControllerCount(const ControllerManager* manager);
    // Null, with an error report, for an invalid description.
    Controller* CreateController(ControllerManager* manager, Scene* scene, const CapsuleControllerDescription& description);
    void ReleaseController(ControllerManager* manager, Controller* controller);
    Actor* GetControllerActor(const Controller* controller);
    void* GetControllerUserData(const Controller* controller);
    // The capsule's centre.
    void GetControllerPosition(const Controller* controller, double position[3]);
    void SetControllerPosition(Controller* controller, const double position[3]);
    // What the controller was made with and its sizes now.
    CapsuleControllerDescription GetControllerDescription(const Controller* controller);
    void SetControllerRadius(Controller* controller, float radius);
    void SetControllerHeight(Controller* controller, float height);
    void SetControllerStepOffset(Controller* controller, float stepOffset);
    // Off: the actor touches no body (the controller still meets the world when it moves).
    void SetControllerCollision(Controller* controller, bool enabled);
    // Things may have moved since the last move.
    void ReportSceneChanged(Controller* controller);
    // Moves by the displacement among the shapes of the groups (bit g: group g), nothing when it
    // is shorter than the minimum distance; the ControllerCollisionFlags of what it met. The
    // report hears of every shape met before this returns.
    uint32_t MoveController(Controller* controller, const Vector3f& displacement, uint32_t activeGroups, float minDistance, float sharpness);

    // Tests drive failures and count calls; none of these count as kit calls.
    namespace TestControl
    {
        void SetSDKCreationFails(bool fails);
        void SetCookingStartFails(bool fails);
        void SetMaterialsRefused(bool refused);
        void SetActorsRefused(bool refused);
        // The next `accepted` valid actors are made, every one after them refused.
        void SetActorsRefusedAfter(int accepted);
        // Every kit call since the last reset.
        uint64_t GetCallCount();
        void ResetCallCount();
        // All switches off and the count at 0.
        void Reset();
    }
}
