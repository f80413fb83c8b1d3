// The 2D physics module: one Box2D world for the process with its static ground body, the
// contact filter and listener, and the Physics2DManager that steps it. Physics2DSettings' class
// start-up makes it (when the 2D physics engine module asked for that) and its shutdown deletes
// it with every body. Main thread only.
#pragma once

class b2World;
class b2Body;
class b2Fixture;
class Physics2DManager;
class CollisionListener2D;
class Collider2D;
class Rigidbody2D;

// The player-loop work of 2D physics, handed to whoever installs it in the loop.
struct Physics2DLoopHooks
{
    void (*fixedStep)();
    void (*interpolation)();
};
// Called with the hooks when the module starts and with null when it stops.
using Physics2DLoopHookInstaller = void (*)(const Physics2DLoopHooks* hooks);

// From then on Physics2DSettings' class start-up makes the module. Without it (tools and test
// processes that start the object model alone) there is no world.
void EnablePhysics2DStartUp(Physics2DLoopHookInstaller installer);
// Physics2DSettings' class start-up: the module when start-up was enabled.
void StartPhysics2DModuleIfEnabled();
// Both do nothing when the module already is as asked.
void InitializePhysics2DModule();
void CleanupPhysics2DModule();

// Null while the module does not run.
Physics2DManager* GetPhysics2DManager();
b2World* GetPhysics2DWorld();
b2Body* GetPhysics2DGroundBody();
CollisionListener2D& GetCollisionListener2D();

// What a fixture and a body carry as their user data: the owning collider and rigid body.
Collider2D* GetFixtureCollider(const b2Fixture* fixture);
Rigidbody2D* GetBodyRigidbody(const b2Body* body);
