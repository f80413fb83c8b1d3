#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Camera/Components/OverlayTestFixture.h"
#include "Runtime/Camera/Components/WindZone.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
    class WindZoneTest : public OverlayTest
    {
    protected:
        WindZone* MakeZone(int mode, const Vector3f& position, const Quaternionf& rotation = Quaternionf(0, 0, 0, 1))
        {
            GameObject* gameObject = MakeGameObject("wind");
            Transform* transform = TransformOf(gameObject);
            transform->SetPosition(position);
            transform->SetRotation(rotation);
            WindZone* zone = static_cast<WindZone*>(AddComponent(*gameObject, kClassID_WindZone, nullptr));
            zone->SetMode(mode);
            return zone;
        }

        static float Pulse(const WindZone& zone, float time, const AABB& box)
        {
            const float phase = 3.1415927f * time * zone.GetWindPulseFrequency() + 0.1f * box.m_Center.x + 0.1f * box.m_Center.z;
            return 1.0f + zone.GetWindPulseMagnitude() * 0.333f * (std::cos(phase) + std::cos(0.375f * phase) + std::cos(0.05f * phase));
        }

        const AABB box{ Vector3f(0, 0, 0), Vector3f(1, 2, 1) };
    };

    Quaternionf AboutY(float degrees)
    {
        const float half = degrees * 0.5f * 3.14159265f / 180.0f;
        return Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half));
    }
}

TEST_F(WindZoneTest, ResetWritesTheGeneratorsStoredForm)
{
    WindZone* zone = Create<WindZone>();
    zone->Reset();
    EXPECT_EQ(BytesOf(StoredOverlay("reset wind zone")), Written(*zone));
    EXPECT_EQ(0, zone->GetMode());
    EXPECT_EQ(20.0f, zone->GetRadius());
}

TEST_F(WindZoneTest, NoZonesGiveNoWind)
{
    const Vector4f wind = GetWindManager().ComputeWindForce(box);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), wind);
}

TEST_F(WindZoneTest, ASphericalZoneReachesOnlyWithinItsRadius)
{
    WindZone* far = MakeZone(1, Vector3f(26, 0, 0));
    EXPECT_EQ(Vector4f(0, 0, 0, 0), far->ComputeWind(box, 2.0f)) << "25 from the box, radius 20";

    WindZone* touching = MakeZone(1, Vector3f(1, 0, 0));
    const Vector4f wind = touching->ComputeWind(box, 2.0f);
    const float pulse = Pulse(*touching, 2.0f, box);
    // Towards (0, 1, 0) from (1, 0, 0), at full strength.
    const float s = std::sqrt(0.5f);
    EXPECT_NEAR(-s * pulse, wind.x, 1e-5f);
    EXPECT_NEAR(s * pulse, wind.y, 1e-5f);
    EXPECT_NEAR(0.0f, wind.z, 1e-6f);
    EXPECT_NEAR(pulse, wind.w, 1e-6f);
}

TEST_F(WindZoneTest, DegenerateSphericalZonesGiveNoNaN)
{
    WindZone* zero = MakeZone(1, Vector3f(0, 0, 0));
    zero->SetRadius(0.0f);
    const Vector4f none = zero->ComputeWind(box, 1.0f);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), none) << "radius 0 touching the box";

    WindZone* onTarget = MakeZone(1, Vector3f(0, 1, 0));
    const Vector4f wind = onTarget->ComputeWind(box, 1.0f);
    EXPECT_EQ(0.0f, wind.x);
    EXPECT_EQ(0.0f, wind.y);
    EXPECT_EQ(0.0f, wind.z);
    EXPECT_FALSE(std::isnan(wind.w));
    EXPECT_GT(wind.w, 0.0f);
}

TEST_F(WindZoneTest, ADirectionalZoneTurnedAboutYBlowsAlongX)
{
    WindZone* zone = MakeZone(0, Vector3f(100, 100, 100), AboutY(90.0f));
    zone->SetWindPulseMagnitude(0.0f);
    const Vector4f at0 = zone->ComputeWind(box, 0.0f);
    const Vector4f at7 = zone->ComputeWind(box, 7.0f);
    EXPECT_NEAR(1.0f, at0.x, 1e-5f);
    EXPECT_NEAR(0.0f, at0.z, 1e-5f);
    EXPECT_EQ(1.0f, at0.w) << "pulse magnitude 0: the pulse is exactly 1";
    EXPECT_EQ(at0, at7);
}

TEST_F(WindZoneTest, OppositeEqualZonesCancelAndDoubleTheTurbulence)
{
    WindZone* a = MakeZone(0, Vector3f(0, 0, 0));
    WindZone* b = MakeZone(0, Vector3f(0, 0, 0), AboutY(180.0f));
    a->SetWindPulseMagnitude(0.0f);
    b->SetWindPulseMagnitude(0.0f);
    EXPECT_TRUE(a->IsInWindManager());
    const Vector4f sum = GetWindManager().ComputeWindForce(box);
    EXPECT_NEAR(0.0f, sum.x, 1e-5f);
    EXPECT_NEAR(0.0f, sum.z, 1e-5f);
    EXPECT_EQ(2.0f, sum.w);

    b->SetEnabled(false);
    EXPECT_FALSE(b->IsInWindManager());
    EXPECT_NEAR(a->ComputeWind(box, 0.0f).z, GetWindManager().ComputeWindForce(box).z, 1e-5f);
}
