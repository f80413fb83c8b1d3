/*
 * Holds the 2D physics values in clamped fields and passes on to the Box2D world the ones it can
 * take at run time. A solver setter clamps, stores and then pushes; on a load Transfer fills the
 * fields, CheckConsistency brings them into range and AwakeFromLoad does the pushing. The fields
 * are the master copy, so both push methods read them afresh and simply return while there is no
 * world. The collision matrix has one 32-bit word for each layer, and bit b of word a is set while
 * layers a and b collide.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"
#include <box2d/box2d.h>
#include <cmath>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Physics2DSettings)

namespace
{
    // Meta flags that Transfer attaches to m_Gravity; the stored-form test looks for this same bit
    // in the field's type tree node.
    const int kGravityMeta = 0x200000;
    const int kMatrixMeta = 1;
    const uint32_t kAllLayers = 0xFFFFFFFFu;
    const float kMinimumSolverValue = 0.0001f;
    const float kMaximumSolverValue = 1000000.0f;

    // At least one iteration is kept: 0 and -5 both become 1, while 2 and 50 pass through
    // unchanged.
    int ClampedIterations(int iterations)
    {
        return iterations < 2 ? 1 : iterations;
    }

    // NaN fails the first test and takes the minimum.
    float ClampedSolverValue(float value)
    {
        if (!(value >= kMinimumSolverValue))
            return kMinimumSolverValue;
        // Infinity is not below the maximum, so it ends up as 1000000 just as 5000000 does.
        return value < kMaximumSolverValue ? value : kMaximumSolverValue;
    }

    // Both numbers serve as an array index and as a shift count, so 32 has to be refused too:
    // shifting a 32-bit word by 32 is undefined.
    bool ValidLayers(int a, int b)
    {
        return a >= 0 && a < Physics2DSettings::kLayerCount && b >= 0 && b < Physics2DSettings::kLayerCount;
    }

    void ReportLayerNumbers(const char* operation, int line)
    {
        // The text names the highest usable layer, 31, and not the count of 32.
        const core::string message = Format("Failed %s : layer numbers must be between 0 and %d", operation, Physics2DSettings::kLayerCount - 1);
        LogMessage(message.c_str(), 0, "", line, kLogModeError, 0, 0);
    }
}

Physics2DSettings::Physics2DSettings(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_LayerCollisionMatrix(label)
    , m_Gravity(0.0f, -9.81f)
    , m_VelocityIterations(8)
    , m_PositionIterations(3)
    , m_VelocityThreshold(1.0f)
    , m_MaxLinearCorrection(0.2f)
    , m_MaxAngularCorrection(8.0f)
    , m_MaxTranslationSpeed(100.0f)
    , m_MaxRotationSpeed(360.0f)
    , m_BaumgarteScale(0.2f)
    , m_BaumgarteTimeOfImpactScale(0.75f)
    , m_TimeToSleep(0.5f)
    , m_LinearSleepTolerance(0.01f)
    , m_AngularSleepTolerance(2.0f)
    , m_RaycastsHitTriggers(true)
    , m_DeleteStopsCallbacks(true)
{
    // All bits set means that every layer starts out colliding with every layer, itself included.
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, kAllLayers);
}

Physics2DSettings::~Physics2DSettings() = default;

// Repeats the constructor's defaults for an object that has already been used, so a changed
// default must be changed in both places. Only the fields are written here; the world sees them at
// the next ApplyGravity and ApplySolverSettings.
void Physics2DSettings::Reset()
{
    Super::Reset();
    // Emptied first because resize_initialized fills only the entries it adds: without this, 32
    // old words would stay and keep their ignored pairs.
    m_LayerCollisionMatrix.clear();
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, kAllLayers);
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_RaycastsHitTriggers = true;
    m_DeleteStopsCallbacks = true;
}

// Clamps the fields in place instead of calling the setters, so the world is not touched from
// here. A loaded matrix of 8 words keeps words 0 to 7 and gains all-ones words 8 to 31.
void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_VelocityIterations = ClampedIterations(m_VelocityIterations);
    m_PositionIterations = ClampedIterations(m_PositionIterations);
    // The list holds addresses, so the assignment below reaches the members themselves. A new
    // solver field needs an entry here as well as in Reset, Transfer and the constructor.
    for (float* value : { &m_VelocityThreshold, &m_MaxLinearCorrection, &m_MaxAngularCorrection, &m_MaxTranslationSpeed, &m_MaxRotationSpeed,
                          &m_BaumgarteScale, &m_BaumgarteTimeOfImpactScale, &m_TimeToSleep, &m_LinearSleepTolerance, &m_AngularSleepTolerance })
        *value = ClampedSolverValue(*value);
    // Every lookup reads entries 0 to 31: a short matrix is filled with colliding layers.
    if (m_LayerCollisionMatrix.size() != (size_t)kLayerCount)
        m_LayerCollisionMatrix.resize_initialized(kLayerCount, kAllLayers);
}

void Physics2DSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ApplyGravity();
    ApplySolverSettings();
}

// The order and the names of these calls are the stored form: moving, renaming or dropping one
// changes how existing data is read, and the stored-form test compares the whole sequence.
template<class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", kGravityMeta);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Transfer(m_DeleteStopsCallbacks, "m_DeleteStopsCallbacks");
    // The two bools before this leave the position off a word boundary, so padding is written or
    // skipped before the matrix.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kMatrixMeta);
}
DUROZ_IMPLEMENT_SERIALIZE(Physics2DSettings)

void Physics2DSettings::InitializeClass()
{
    StartPhysics2DModuleIfEnabled();
}

void Physics2DSettings::CleanupClass()
{
    CleanupPhysics2DModule();
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    // Stored before the push, because ApplyGravity takes its value from the field and not from an
    // argument.
    m_Gravity = gravity;
    ApplyGravity();
}

void Physics2DSettings::SetDefaultMaterial(PhysicsMaterial2D* material)
{
    m_DefaultMaterial = material;
}

void Physics2DSettings::SetVelocityIterations(int iterations)
{
    // Nothing is pushed: Box2D takes iteration counts as arguments of each world step, not as
    // world state.
    m_VelocityIterations = ClampedIterations(iterations);
}

void Physics2DSettings::SetPositionIterations(int iterations)
{
    m_PositionIterations = ClampedIterations(iterations);
}

// Every solver setter has the same body: clamp, store, then push from the fields. The clamp is
// silent, so a caller learns the value in use only from the getter.
#define DUROZ_PHYSICS2D_SOLVER_SETTER(Setter, field) \
    void Physics2DSettings::Setter(float value)      \
    {                                                \
        field = ClampedSolverValue(value);           \
        ApplySolverSettings();                       \
    }
DUROZ_PHYSICS2D_SOLVER_SETTER(SetVelocityThreshold, m_VelocityThreshold)
DUROZ_PHYSICS2D_SOLVER_SETTER(SetMaxLinearCorrection, m_MaxLinearCorrection)
DUROZ_PHYSICS2D_SOLVER_SETTER(SetMaxAngularCorrection, m_MaxAngularCorrection)
DUROZ_PHYSICS2D_SOLVER_SETTER(SetMaxTranslationSpeed, m_MaxTranslationSpeed)
DUROZ_PHYSICS2D_SOLVER_SETTER(SetMaxRotationSpeed, m_MaxRotationSpeed)
DUROZ_PHYSICS2D_SOLVER_SETTER(SetBaumgarteScale, m_BaumgarteScale)
DUROZ_PHYSICS2D_SOLVER_SETTER(SetBaumgarteTOIScale, m_BaumgarteTimeOfImpactScale)
DUROZ_PHYSICS2D_SOLVER_SETTER(SetTimeToSleep, m_TimeToSleep)
DUROZ_PHYSICS2D_SOLVER_SETTER(SetLinearSleepTolerance, m_LinearSleepTolerance)
DUROZ_PHYSICS2D_SOLVER_SETTER(SetAngularSleepTolerance, m_AngularSleepTolerance)
#undef DUROZ_PHYSICS2D_SOLVER_SETTER

void Physics2DSettings::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (!ValidLayers(layerA, layerB))
    {
        ReportLayerNumbers("IgnoreLayerCollision", 242);
        return;
    }
    // Both words are indexed below, so the matrix must have its full 32 entries before a bit is
    // changed.
    if (m_LayerCollisionMatrix.size() != (size_t)kLayerCount)
        m_LayerCollisionMatrix.resize_initialized(kLayerCount, kAllLayers);
    if (ignore)
    {
        // The pair is written in both words to keep the matrix symmetric. Ignoring 8 and 9 clears
        // bit 9 of word 8, leaving 0xFFFFFDFF, and bit 8 of word 9, leaving 0xFFFFFEFF. For 5 and
        // 5 both lines clear the same bit, which does no harm. The shifted 1 is unsigned so that
        // layer 31 stays in range.
        m_LayerCollisionMatrix[layerA] &= ~(1u << layerB);
        m_LayerCollisionMatrix[layerB] &= ~(1u << layerA);
    }
    else
    {
        m_LayerCollisionMatrix[layerA] |= 1u << layerB;
        m_LayerCollisionMatrix[layerB] |= 1u << layerA;
    }
}

bool Physics2DSettings::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    if (!ValidLayers(layerA, layerB))
    {
        ReportLayerNumbers("GetIgnoreLayerCollision", 267);
        // A bad layer number reads as not ignored, after the report.
        return false;
    }
    // A const query cannot fill a short matrix, so a missing word gives the answer the fill would
    // give: the layers collide.
    if ((size_t)layerA >= m_LayerCollisionMatrix.size())
        return false;
    // One word is enough, since IgnoreLayerCollision sets both directions together.
    return (m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

void Physics2DSettings::ApplyGravity()
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    // Zero gravity still has to reach the world, but it pulls on nothing, so sleeping bodies are
    // left asleep.
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        // Box2D does not move sleeping bodies and setting the world's gravity does not wake them,
        // so a resting body would otherwise ignore the new direction. Static and kinematic bodies
        // and those with gravity scale 0 are not affected by gravity and are skipped.
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f && !body->IsAwake())
            body->SetAwake(true);
    }
}

void Physics2DSettings::ApplySolverSettings()
{
    // Of the solver values only the restitution threshold is a run-time value in this Box2D: it
    // lives on each fixture, so existing fixtures take the new one before the next step.
    b2World* world = GetPhysics2DWorld();
    // Box2D locks the world during a step; the walk over the fixtures is then skipped and only the
    // field holds the new threshold.
    if (world == nullptr || world->IsLocked())
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            fixture->SetRestitutionThreshold(m_VelocityThreshold);
}

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    // The cast is unchecked: it relies on this manager slot holding nothing but a
    // Physics2DSettings. A null entry stays null.
    return static_cast<Physics2DSettings*>(GetManagerFromContext(ManagerContext::kPhysics2DSettings));
}
