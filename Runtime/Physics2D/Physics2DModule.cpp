#include "Runtime/Physics2D/Physics2DModule.h"
#include <box2d/box2d.h>
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/ContactFilter2D.h"
#include "Runtime/Physics2D/Physics2DComponentHooks.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
    struct Physics2DModuleRecord
    {
        Physics2DManager* manager = nullptr;
        b2World* world = nullptr;
        b2Body* groundBody = nullptr;
        bool startUpEnabled = false;
        Physics2DLoopHookInstaller installer = nullptr;
    };
    Physics2DModuleRecord gPhysics2D;
    CollisionListener2D gCollisionListener2D;
    ContactFilter2D gContactFilter2D;
    Physics2DComponentHooks gPhysics2DComponentHooks = {};

    void Physics2DFixedStepCallback()
    {
        if (gPhysics2D.manager != nullptr)
            gPhysics2D.manager->FixedUpdate();
    }

    void Physics2DInterpolationCallback()
    {
        if (gPhysics2D.manager != nullptr)
            gPhysics2D.manager->Interpolate();
    }

    template<class T, class Action>
    void ForEachLiving(Action action)
    {
        dynamic_array<int> ids(kMemTempAlloc);
        Object::FindAllDerivedObjects(T::kClassID, &ids, false);
        for (int id : ids)
        {
            if (T* object = static_cast<T*>(InstanceIDToObjectThreadSafe(id)))
                action(*object);
        }
    }

    const Physics2DLoopHooks kPhysics2DLoopHooks = { &Physics2DFixedStepCallback, &Physics2DInterpolationCallback };
}

void EnablePhysics2DStartUp(Physics2DLoopHookInstaller installer)
{
    gPhysics2D.startUpEnabled = true;
    gPhysics2D.installer = installer;
}

void StartPhysics2DModuleIfEnabled()
{
    if (gPhysics2D.startUpEnabled)
        InitializePhysics2DModule();
}

void InitializePhysics2DModule()
{
    if (gPhysics2D.world != nullptr)
        return;
    gPhysics2D.manager = DUROZ_NEW(Physics2DManager, kMemPhysics)();
    SetIPhysics2D(gPhysics2D.manager);

    gPhysics2D.world = DUROZ_NEW(b2World, kMemPhysics)(b2Vec2(0.0f, -9.81f));
    gPhysics2D.world->SetContactListener(&gCollisionListener2D);
    gPhysics2D.world->SetContactFilter(&gContactFilter2D);

    b2BodyDef ground;
    ground.type = b2_staticBody;
    ground.allowSleep = true;
    ground.awake = true;
    ground.enabled = true;
    ground.gravityScale = 1.0f;
    gPhysics2D.groundBody = gPhysics2D.world->CreateBody(&ground);

    // Settings that woke before the world existed (loaded with mainData) reach it now.
    if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
    {
        settings->ApplyGravity();
        settings->ApplySolverSettings();
    }
    InstallCollision2DConversion();
    if (gPhysics2D.installer != nullptr)
        gPhysics2D.installer(&kPhysics2DLoopHooks);
}

void CleanupPhysics2DModule()
{
    if (gPhysics2D.world == nullptr)
        return;
    if (gPhysics2D.installer != nullptr)
        gPhysics2D.installer(nullptr);
    // Scene objects are gone by now; whatever still lives lets go of its body before the world
    // deletes it.
    ForEachLiving<Rigidbody2D>([](Rigidbody2D& rigidbody) { rigidbody.ForgetBody(); });
    ForEachLiving<Collider2D>([](Collider2D& collider) { collider.ForgetFixtures(); });
    ForEachLiving<Joint2D>([](Joint2D& joint) { joint.ForgetJoint(); });
    gCollisionListener2D.Clear();
    DUROZ_DELETE(gPhysics2D.world, kMemPhysics);
    gPhysics2D.world = nullptr;
    gPhysics2D.groundBody = nullptr;
    SetIPhysics2D(nullptr);
    DUROZ_DELETE(gPhysics2D.manager, kMemPhysics);
    gPhysics2D.manager = nullptr;
}

Physics2DManager* GetPhysics2DManager()
{
    return gPhysics2D.manager;
}

b2World* GetPhysics2DWorld()
{
    return gPhysics2D.world;
}

b2Body* GetPhysics2DGroundBody()
{
    return gPhysics2D.groundBody;
}

CollisionListener2D& GetCollisionListener2D()
{
    return gCollisionListener2D;
}

Physics2DComponentHooks& GetPhysics2DComponentHooks()
{
    return gPhysics2DComponentHooks;
}

Collider2D* GetFixtureCollider(const b2Fixture* fixture)
{
    return fixture != nullptr ? reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer) : nullptr;
}

Rigidbody2D* GetBodyRigidbody(const b2Body* body)
{
    return body != nullptr ? reinterpret_cast<Rigidbody2D*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}
