// Physics2DSettings: the stored settings of 2D physics (manager slot 16): gravity, solver
// iterations and tolerances, whether queries see triggers and whether deactivating objects
// stops contact callbacks, the default material and the 32 x 32 layer collision matrix. Its
// class start-up and shutdown make and delete the 2D physics world. Values are clamped silently,
// both when set and when loaded.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

class PhysicsMaterial2D;

class Physics2DSettings : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(Physics2DSettings, GlobalGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum
    {
        kLayerCount = 32
    };

    Physics2DSettings(MemoryLabel label, CreationMode mode);
    ~Physics2DSettings() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    static void InitializeClass();
    static void CleanupClass();

    const Vector2f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector2f& gravity);
    PPtr<PhysicsMaterial2D> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PhysicsMaterial2D* material);

    int GetVelocityIterations() const { return m_VelocityIterations; }
    void SetVelocityIterations(int iterations);
    int GetPositionIterations() const { return m_PositionIterations; }
    void SetPositionIterations(int iterations);

    float GetVelocityThreshold() const { return m_VelocityThreshold; }
    void SetVelocityThreshold(float value);
    float GetMaxLinearCorrection() const { return m_MaxLinearCorrection; }
    void SetMaxLinearCorrection(float value);
    float GetMaxAngularCorrection() const { return m_MaxAngularCorrection; }
    void SetMaxAngularCorrection(float degrees);
    float GetMaxTranslationSpeed() const { return m_MaxTranslationSpeed; }
    void SetMaxTranslationSpeed(float value);
    float GetMaxRotationSpeed() const { return m_MaxRotationSpeed; }
    void SetMaxRotationSpeed(float degrees);
    float GetBaumgarteScale() const { return m_BaumgarteScale; }
    void SetBaumgarteScale(float value);
    float GetBaumgarteTOIScale() const { return m_BaumgarteTimeOfImpactScale; }
    void SetBaumgarteTOIScale(float value);
    float GetTimeToSleep() const { return m_TimeToSleep; }
    void SetTimeToSleep(float seconds);
    float GetLinearSleepTolerance() const { return m_LinearSleepTolerance; }
    void SetLinearSleepTolerance(float value);
    float GetAngularSleepTolerance() const { return m_AngularSleepTolerance; }
    void SetAngularSleepTolerance(float degrees);

    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool hit) { m_RaycastsHitTriggers = hit; }
    bool GetDeleteStopsCallbacks() const { return m_DeleteStopsCallbacks; }
    void SetDeleteStopsCallbacks(bool stops) { m_DeleteStopsCallbacks = stops; }

    // Layers 0 to 31, either order; other numbers are reported and change nothing.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    const dynamic_array<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

    // The world's gravity from the field, waking the sleeping dynamic bodies it pulls.
    void ApplyGravity();
    // The solver values to the world. Box2D fixes all but the restitution threshold when it is
    // built; those are kept here and reported as they were set.
    void ApplySolverSettings();

private:
    dynamic_array<uint32_t> m_LayerCollisionMatrix;
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    Vector2f m_Gravity;
    int m_VelocityIterations;
    int m_PositionIterations;
    float m_VelocityThreshold;
    float m_MaxLinearCorrection;
    float m_MaxAngularCorrection;
    float m_MaxTranslationSpeed;
    float m_MaxRotationSpeed;
    float m_BaumgarteScale;
    float m_BaumgarteTimeOfImpactScale;
    float m_TimeToSleep;
    float m_LinearSleepTolerance;
    float m_AngularSleepTolerance;
    bool m_RaycastsHitTriggers;
    bool m_DeleteStopsCallbacks;
};

// The settings of the manager table; null before they exist.
Physics2DSettings* GetPhysics2DSettingsPtr();
