/*
 * Runs the lifecycle of the kit's one SDK, its cooking switch, its scenes with their materials and
 * filter tables, and the stepping of a scene through Bullet. Process-wide state ties it together:
 * CreateSDK installs the allocator and Bullet's global callbacks, and error reports go through the
 * current SDK's stream. Simulate locks a scene, marks it as the one this thread is stepping, runs
 * Step, and after unlocking breaks joints and sends the reports. During the step PairFilter drops
 * pairs of actors, the shape pair callback drops pairs of compound children, and the contact
 * callback mixes the materials of what is left. Setters change tables that those callbacks read
 * later, so some need the broadphase pairs made again.
 */
#include "Platform/PhysicsKit/PhysicsKitInternal.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace PhysicsKit
{
    namespace
    {
        std::atomic<uint64_t> gCallCount{ 0 };
        // Raised before use, so the first scene gets 1. It is not set back when a scene or the SDK
        // goes, so a later scene does not take over an earlier one's serial.
        std::atomic<int> gSceneSerial{ 0 };
        // The scene the thread is stepping (for the narrow phase's callbacks), null outside. Read
        // for every contact point: the initial-exec model reads it without a call.
        __attribute__((tls_model("initial-exec"))) thread_local const Scene* tSteppingScene = nullptr;
        // This switch and the ones below are set through TestControl and stay until
        // TestControl::Reset.
        bool gSDKCreationFails = false;
        bool gCookingStartFails = false;
        bool gMaterialsRefused = false;
        bool gActorsRefused = false;
        // Actors still accepted before refusals start; -1 for no limit.
        int gActorsAcceptedBeforeRefusal = -1;
        bool gCookingInitialized = false;

        // The first SDK's allocator, kept for the process: Bullet frees everything it allocated
        // through the functions it had then.
        Allocator* gAllocator = nullptr;
        // Null before CreateSDK and after ReleaseSDK. While it is null, Report and ReportAssert
        // drop their messages.
        SDK* gSDK = nullptr;

        // Raises small alignments to 16, the least the Allocator interface promises: 4 becomes 16,
        // while 32 stays 32. Comparing as int before the cast also turns a negative alignment into
        // 16 instead of a huge size_t.
        void* BulletAllocateAligned(size_t size, int alignment)
        {
            return gAllocator->Allocate(size, alignment < 16 ? 16 : (size_t)alignment);
        }
        void* BulletAllocate(size_t size) { return gAllocator->Allocate(size, 16); }
        // Null is stopped here, so an Allocator's Free need not handle it.
        void BulletFree(void* memory)
        {
            if (memory != nullptr)
                gAllocator->Free(memory);
        }

        // Only the first call has an effect. A later SDK created with another allocator still uses
        // the first one, so that first allocator has to stay alive after its SDK is released.
        void InstallAllocator(Allocator* allocator)
        {
            if (gAllocator != nullptr)
                return;
            // Set before the hooks are handed to Bullet, because they use gAllocator without a
            // check.
            gAllocator = allocator;
            btAlignedAllocSetCustom(&BulletAllocate, &BulletFree);
            btAlignedAllocSetCustomAligned(&BulletAllocateAligned, &BulletFree);
        }

        // Starting values for a new SDK. The sleep thresholds are squares: 0.15 gives 0.0225 and
        // 0.14 gives 0.0196. A number without a case, kParameterContinuousCollision among them,
        // starts at 0.
        float KitDefaultParameter(int parameter)
        {
            switch (parameter)
            {
                case kParameterSkinWidth: return 0.025f;
                case kParameterSleepLinearVelocitySquared: return 0.15f * 0.15f;
                case kParameterSleepAngularVelocitySquared: return 0.14f * 0.14f;
                case kParameterBounceThreshold: return -2.0f;
                case kParameterMaxAngularVelocity: return 7.0f;
                case kParameterContinuousCollisionEpsilon: return 0.01f;
                case kParameterAdaptiveForce: return 1.0f;
                default: return 0.0f;
            }
        }

        // Guards both the index into the 32-entry tables and the shift 1u << group, which is
        // undefined from 32 on.
        bool ValidGroup(int group) { return group >= 0 && group < 32; }

        // For 0.2 and 0.6 the minimum is 0.2, the product 0.12, the maximum 0.6 and the average
        // 0.4. A mode without a case averages too.
        float Combine(float a, float b, int mode)
        {
            switch (mode)
            {
                case kCombineMinimum: return std::min(a, b);
                case kCombineMultiply: return a * b;
                case kCombineMaximum: return std::max(a, b);
                default: return 0.5f * (a + b);
            }
        }

        // Both callbacks run for what every compound child meets, each step: they read the
        // shapes through their Bullet shapes (SetShapeIndices) and the scene being stepped.
        const Scene& SceneOf(const Shape& shape)
        {
            // Simulate sets the stepping scene, which saves going through the actor for each pair.
            // Outside a step the shape's own actor leads to the scene.
            const Scene* stepping = tSteppingScene;
            return stepping != nullptr ? *stepping : *shape.actor->scene;
        }

        // Bullet goes on with the pair when this returns true. Shapes that do not belong to the
        // kit pass unfiltered.
        bool ShapePairCallback(const btCollisionShape* first, const btCollisionShape* second)
        {
            const Shape* a = Detail::ShapeOf(first);
            const Shape* b = Detail::ShapeOf(second);
            if (a == nullptr || b == nullptr)
                return true;
            // Both Bullet shapes must carry the same second user index. This is tested before the
            // groups, since the lookup below uses only the first shape's scene and would judge the
            // second by the wrong table.
            if (first->getUserIndex2() != second->getUserIndex2())
            {
                Detail::ReportAssert("Shapes of two scenes met", __FILE__, __LINE__);
                return false;
            }
            return Detail::GroupsMayCollide(SceneOf(*a), *a, Detail::PackedGroup(first), *b, Detail::PackedGroup(second));
        }

        // Gives every new contact point of two kit shapes the combination of their materials.
        bool MaterialContactCallback(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int, const btCollisionObjectWrapper* second, int, int)
        {
            // For a compound, the wrapper gives the child shape that touched, so each child
            // contributes its own material. Bullet calls this only when one of the two objects has
            // the custom material callback flag set.
            const btCollisionShape* shapeA = first->getCollisionShape();
            const btCollisionShape* shapeB = second->getCollisionShape();
            const Shape* a = Detail::ShapeOf(shapeA);
            const Shape* b = Detail::ShapeOf(shapeB);
            if (a == nullptr || b == nullptr)
                return false;
            const Scene& scene = SceneOf(*a);
            const MaterialDescription& ma = Detail::MaterialOf(scene, Detail::PackedMaterial(shapeA, *a));
            const MaterialDescription& mb = Detail::MaterialOf(scene, Detail::PackedMaterial(shapeB, *b));
            // One material with the flag is enough to remove friction from the contact. The
            // restitution below is not affected by it.
            const bool noFriction = ((ma.flags | mb.flags) & kMaterialNoFriction) != 0;
            // The larger enum value of the two modes wins, so swapping the shapes gives the same
            // result. Friction 0.2 with average (0) against 0.6 with multiply (2) is multiplied
            // and gives 0.12, not 0.4.
            point.m_combinedFriction = noFriction ? 0.0f : Combine(ma.dynamicFriction, mb.dynamicFriction, std::max((int)ma.frictionCombine, (int)mb.frictionCombine));
            point.m_combinedRestitution = Combine(ma.restitution, mb.restitution, std::max((int)ma.restitutionCombine, (int)mb.restitutionCombine));
            return true;
        }

        // A range test, which relies on the combine modes being numbered without gaps from average
        // to maximum.
        bool ValidCombine(CombineMode mode) { return mode >= kCombineAverage && mode <= kCombineMaximum; }
        // There is no upper limit: friction above 1 is accepted. NaN and infinity are refused.
        bool ValidFriction(float value) { return std::isfinite(value) && value >= 0.0f; }

        // Re-makes every broadphase proxy, so pairs are kept or found again under the filters
        // of now (Bullet asks its filter only when a pair appears).
        void RefreshBroadphase(Scene& scene)
        {
            scene.filtersChanged = false;
            for (Actor* actor : scene.actors)
                Detail::RefreshActorProxies(*actor);
        }

        // Expects what Simulate ensures: a finite, non-negative time, the write lock held and
        // tSteppingScene set. A time of 0 finds contacts but leaves pending forces, kinematic
        // targets, wake counters and cloths as they were.
        void Step(Scene& scene, float seconds)
        {
            // The refresh is put off until here, so many group changes between two steps cost one
            // pass over the actors.
            if (scene.filtersChanged)
                RefreshBroadphase(scene);
            // The parameter is kept negative while Bullet wants a positive speed, so the default
            // of -2 becomes 2. Reading it at every step lets a SetParameter call take effect on
            // existing scenes.
            scene.world->getSolverInfo().m_restitutionVelocityThreshold = -scene.sdk->parameters[kParameterBounceThreshold];
            // One pass over the actors before the step and one after.
            for (Actor* actor : scene.actors)
            {
                if (actor->body == nullptr)
                    continue;
                // A body with time left on its counter is activated before each step, so Bullet's
                // own sleeping cannot hold it down before the counter runs out.
                if (actor->wakeCounter > 0.0f)
                    actor->body->activate(true);
                // A step of no length adds no work to the body, so what is pending waits for the
                // next step that takes time.
                if (seconds > 0.0f)
                    Detail::ApplyPendingBodyWork(*actor);
            }

            if (seconds == 0.0f)
                scene.world->performDiscreteCollisionDetection();
            else
            {
                Detail::PrepareCloths(scene);
                // With a maximum of 1/60 s and 8 iterations, the fixed method turns 0.04 s into
                // two steps of 1/60 s, and Bullet carries the remaining 0.0067 s to the next call.
                // For 0.5 s it would need 30 steps, takes 8 and drops the other 22.
                if (scene.timeStepMethod == kTimeStepVariable)
                {
                    // All the time is simulated here, even if the steps must grow. 0.04 s over a
                    // maximum of 1/60 s is 2.4, rounded up to 3 steps of 0.0133 s. 0.5 s would
                    // need 30 steps, is capped at 8, and each then lasts 0.0625 s, longer than the
                    // maximum.
                    const int steps = seconds <= scene.maxTimestep ? 1 : std::min(scene.maxIterations, (int)std::ceil(seconds / scene.maxTimestep));
                    // With 0 as the number of substeps, Bullet takes the given time as a single
                    // step and does not cut it into fixed ones.
                    for (int i = 0; i < steps; i++)
                        scene.world->stepSimulation(seconds / steps, 0);
                }
                else
                    scene.world->stepSimulation(seconds, scene.maxIterations, scene.maxTimestep);
                // Runs once per Simulate, after all substeps, so a kinematic target serves the
                // whole time simulated. Trigger objects are placed here because the bodies they
                // belong to have just moved.
                for (Actor* actor : scene.actors)
                {
                    actor->hasKinematicTarget = false;
                    Detail::PlaceTriggerObjects(*actor);
                    // The counter falls by the time asked for, whatever Bullet made of it, and
                    // stops at 0.
                    actor->wakeCounter = std::max(0.0f, actor->wakeCounter - seconds);
                }
                Detail::FinishCloths(scene, seconds);
            }
            Detail::BalanceBroadphaseAfterStep(scene);
        }
    }

    namespace Detail
    {
        // A count for tests, taken on every call (the write-back makes two a body a step): a
        // plain load and store, not a locked add; calls made at once on two threads may count once.
        void CountCall() { gCallCount.store(gCallCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

        // Needs an allocator installed by CreateSDK, as gAllocator is not checked.
        void* Allocate(size_t size) { return gAllocator->Allocate(size, 16); }
        void Free(void* memory)
        {
            if (memory != nullptr)
                gAllocator->Free(memory);
        }

        // Needs a current SDK with a stream, else the message is lost. CreateSDK and InitCooking
        // therefore write to the stream they are given.
        void Report(int code, const char* message, const char* file, int line)
        {
            if (gSDK != nullptr && gSDK->stream != nullptr)
                gSDK->stream->ReportError(code, message, file, line);
        }

        void ReportAssert(const char* message, const char* file, int line)
        {
            if (gSDK != nullptr && gSDK->stream != nullptr)
                gSDK->stream->ReportAssertViolation(message, file, line);
        }

        bool MaterialsRefused() { return gMaterialsRefused; }
        // Asking has a side effect: while a limit is set, each false answer uses up one accepted
        // actor. After SetActorsRefusedAfter(2) the answers are false, false, then true from there
        // on, because the count stays at 0. A count of -1 is never lowered.
        bool ActorsRefused()
        {
            if (gActorsRefused || gActorsAcceptedBeforeRefusal == 0)
                return true;
            if (gActorsAcceptedBeforeRefusal > 0)
                gActorsAcceptedBeforeRefusal--;
            return false;
        }

        // Takes the groups from the shape descriptions, where the narrow phase's callback takes
        // them from the Bullet shapes.
        bool ShapesMayCollide(const Scene& scene, const Shape& a, const Shape& b)
        {
            return GroupsMayCollide(scene, a, a.description.group, b, b.description.group);
        }

        // Both groups must be 0 to 31, as nothing is checked here. For groups 3 and 5 it tests bit
        // 5 of word 3; reading one row is enough because SetGroupCollisionFlag writes both
        // directions.
        bool GroupsMayCollide(const Scene& scene, const Shape& a, int groupA, const Shape& b, int groupB)
        {
            if ((scene.groupCollision[groupA] & (1u << groupB)) == 0)
                return false;
            // Most of the cost is the lookup, so an empty set skips making the key.
            return scene.ignoredShapePairs.empty() || scene.ignoredShapePairs.count(PairKey(&a, &b)) == 0;
        }

        const MaterialDescription& MaterialOf(const Scene& scene, const Shape& shape) { return MaterialOf(scene, shape.description.materialIndex); }

        // Index 0, a negative index, one past the table and the slot of a released material all
        // end at material 0. That one exists from CreateScene on and cannot be released, so there
        // is always a description to refer to.
        const MaterialDescription& MaterialOf(const Scene& scene, int index)
        {
            if (index > 0 && index < (int)scene.materials.size() && scene.materials[index] != nullptr)
                return scene.materials[index]->description;
            return scene.materials[0]->description;
        }

        // Has to run before a shape's memory is freed. The sets hold bare pointers, and a leftover
        // entry could match a new shape placed at the same address.
        void ForgetShape(Scene& scene, const Shape& shape)
        {
            ForgetClothShape(scene, shape);
            for (auto it = scene.ignoredShapePairs.begin(); it != scene.ignoredShapePairs.end();)
            {
                if (it->first == &shape || it->second == &shape)
                    it = scene.ignoredShapePairs.erase(it);
                else
                    ++it;
            }
            // The entries are erased without a report, so this loop sends no leave event for the
            // pairs it drops.
            for (auto it = scene.triggerPairs.begin(); it != scene.triggerPairs.end();)
            {
                if (it->second.trigger == &shape || it->second.other == &shape)
                    it = scene.triggerPairs.erase(it);
                else
                    ++it;
            }
        }

        void ForgetActorPairs(Scene& scene, const Actor& actor)
        {
            scene.touchingPairs.EraseIf([&](const PairKey& key, const Scene::TouchingPair& pair) {
                if (key.first != &actor && key.second != &actor)
                    return false;
                // touchingPairsSeen counts the pairs already met in the current step. A pair
                // removed after it was counted must be taken off again, or the count would no
                // longer agree with the table.
                if (pair.lastStep == scene.stepIndex)
                    scene.touchingPairsSeen--;
                return true;
            });
        }

        // Statics have no body and kinematic bodies follow their targets, so neither counts as
        // moving.
        bool Moves(const Actor& actor) { return actor.body != nullptr && (actor.bodyFlags & kBodyKinematic) == 0; }

        // The object's one shape, or null for a compound of several (or none).
        const Shape* SoleShape(const btCollisionObject* object)
        {
            const btCollisionShape* shape = object->getCollisionShape();
            if (shape == nullptr || !shape->isCompound())
                return ShapeOf(shape);
            const btCompoundShape* compound = static_cast<const btCompoundShape*>(shape);
            return compound->getNumChildShapes() == 1 ? ShapeOf(compound->getChildShape(0)) : nullptr;
        }

        // Pairs of actors whose shapes may not touch never reach the narrow phase; a compound's
        // children are filtered one by one (ShapePairCallback).
        class PairFilter : public btOverlapFilterCallback
        {
        public:
            explicit PairFilter(Scene& scene)
                : m_Scene(scene) {}
            // Bullet asks this when two proxies begin to overlap and keeps the answer as long as
            // the pair exists. A change to what it reads therefore needs the proxies refreshed.
            bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
            {
                // Each side's mask must accept the other side's group; one refusal drops the pair.
                if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 || (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0)
                    return false;
                const btCollisionObject* objectA = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
                const btCollisionObject* objectB = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
                const Actor* a = ActorOf(objectA);
                const Actor* b = ActorOf(objectB);
                // An object without an actor is left to the cloth code, so below this point both
                // actors exist.
                if (a == nullptr || b == nullptr)
                    return ClothMayCollide(objectA, objectB);
                // A body's own trigger objects, and actors that touch nothing.
                if (a == b || ((a->flags | b->flags) & kActorDisableCollision) != 0)
                    return false;
                // Neither side moves by itself (statics and kinematic bodies): only a trigger
                // of a body meets the other.
                if (!Moves(*a) && !Moves(*b))
                {
                    // An object without contact response is a trigger. Between two sides that do
                    // not move, the pair is kept only if exactly one is a trigger and at least one
                    // actor has a body. A kinematic body's trigger meets a solid static; two
                    // solids, two triggers or two statics are dropped.
                    const bool triggerA = !objectA->hasContactResponse();
                    const bool triggerB = !objectB->hasContactResponse();
                    if (triggerA == triggerB || (a->body == nullptr && b->body == nullptr))
                        return false;
                }
                const Shape* sa = SoleShape(objectA);
                const Shape* sb = SoleShape(objectB);
                // When either side has several shapes the pair passes, since some children may be
                // allowed to touch. With one shape on each side the answer is final here and saves
                // the narrow phase the work.
                return sa == nullptr || sb == nullptr || ShapesMayCollide(m_Scene, *sa, *sb);
            }

        private:
            // Not owned. The scene owns this filter and deletes it in ReleaseScene before it goes
            // itself.
            Scene& m_Scene;
        };
    }

    bool MaterialDescription::IsValid() const
    {
        // Contacts use the stored values without checking them, so NaN, infinity and unknown modes
        // have to be stopped here. The flags are not checked, and the anisotropy direction need
        // not have unit length.
        return ValidFriction(dynamicFriction) && ValidFriction(staticFriction) && ValidFriction(dynamicFrictionV) && ValidFriction(staticFrictionV) &&
               std::isfinite(restitution) && restitution >= 0.0f && restitution <= 1.0f && std::isfinite(anisotropyDirection.x) &&
               std::isfinite(anisotropyDirection.y) && std::isfinite(anisotropyDirection.z) && ValidCombine(frictionCombine) && ValidCombine(restitutionCombine);
    }

    SDK* CreateSDK(uint32_t version, Allocator* allocator, OutputStream* stream, const SDKDescription& description)
    {
        Detail::CountCall();
        // The arguments are tested before anything global changes, so a refused call leaves a
        // running SDK as it was.
        if (version != kInterfaceVersion || allocator == nullptr || gSDK != nullptr || gSDKCreationFails)
        {
            if (stream != nullptr)
                stream->ReportError(kErrorInvalidOperation, gSDK != nullptr ? "Only one physics SDK can exist" : "The physics SDK could not be created", __FILE__, __LINE__);
            return nullptr;
        }
        // Comes before anything is made, because Detail::Allocate and Bullet's hooks use the
        // installed allocator unchecked.
        InstallAllocator(allocator);
        // These three are Bullet globals, shared by every world in the process. ReleaseSDK sets
        // them back to null.
        gCompoundChildShapePairCallback = &ShapePairCallback;
        gCompoundCompoundChildShapePairCallback = &ShapePairCallback;
        gContactAddedCallback = &MaterialContactCallback;

        SDK* sdk = Detail::New<SDK>();
        sdk->stream = stream;
        sdk->description = description;
        sdk->sceneCount = 0;
        sdk->skeletonCount = 0;
        sdk->triangleMeshCount = 0;
        sdk->convexMeshCount = 0;
        sdk->clothMeshCount = 0;
        sdk->heightFieldCount = 0;
        for (int i = 0; i < kParameterCount; i++)
            sdk->parameters[i] = KitDefaultParameter(i);
        // Set before the warning below, as Report finds its stream through gSDK. The default
        // description asks for 256 pages, so it raises that warning.
        gSDK = sdk;
        if (description.hardwarePageCount > 0)
            Detail::Report(kWarningNoHardwareSimulation, "No hardware simulation: scenes are simulated in software", __FILE__, __LINE__);
        return sdk;
    }

    void ReleaseSDK(SDK* sdk)
    {
        Detail::CountCall();
        // A pointer that is not the current SDK is ignored. The allocator stays installed, because
        // Bullet may still free memory through it.
        if (sdk == nullptr || sdk != gSDK)
            return;
        Detail::Delete(sdk);
        gSDK = nullptr;
        gCompoundChildShapePairCallback = nullptr;
        gCompoundCompoundChildShapePairCallback = nullptr;
        gContactAddedCallback = nullptr;
    }

    // Does not need an SDK, and may be called again while cooking is already started.
    bool InitCooking(OutputStream* stream)
    {
        Detail::CountCall();
        if (gCookingStartFails)
        {
            if (stream != nullptr)
                stream->ReportError(kErrorInvalidOperation, "The cooking library could not be started", __FILE__, __LINE__);
            return false;
        }
        gCookingInitialized = true;
        return true;
    }

    void CloseCooking()
    {
        Detail::CountCall();
        gCookingInitialized = false;
    }

    bool IsCookingInitialized()
    {
        Detail::CountCall();
        return gCookingInitialized;
    }

    bool SetParameter(SDK* sdk, int parameter, float value)
    {
        Detail::CountCall();
        // The index must be 1 to 99; 0 is refused although the array has that slot. Numbers
        // without a name in the enum are stored and read back like the others.
        if (sdk == nullptr || parameter <= 0 || parameter >= kParameterCount || !std::isfinite(value))
        {
            // Large enough for the longest message: 37 characters of text, 47 for the largest
            // negative float and 11 for the smallest int make 95, and the terminator fills the
            // last byte.
            char message[96];
            snprintf(message, sizeof(message), "Invalid value %f for physics parameter %d", value, parameter);
            Detail::Report(kErrorInvalidParameter, message, __FILE__, __LINE__);
            return false;
        }
        sdk->parameters[parameter] = value;
        return true;
    }

    // A result of 0 may also be a stored value, so it does not tell an unknown parameter from one
    // set to 0.
    float GetParameter(const SDK* sdk, int parameter)
    {
        Detail::CountCall();
        if (sdk == nullptr || parameter <= 0 || parameter >= kParameterCount)
            return 0.0f;
        return sdk->parameters[parameter];
    }

    Scene* CreateScene(SDK* sdk, const SceneDescription& description)
    {
        Detail::CountCall();
        if (sdk == nullptr)
            return nullptr;
        if ((uint32_t)sdk->sceneCount >= sdk->description.maximumSceneCount)
        {
            Detail::Report(kErrorInvalidOperation, "Too many physics scenes", __FILE__, __LINE__);
            return nullptr;
        }
        Scene* scene = Detail::New<Scene>();
        scene->sdk = sdk;
        scene->serial = ++gSceneSerial;
        // Made in the order of their needs: the dispatcher takes the configuration, and the world
        // takes all four parts. The world does not own them, so ReleaseScene deletes each one.
        scene->configuration = Detail::New<btSoftBodyRigidBodyCollisionConfiguration>();
        scene->dispatcher = Detail::New<btCollisionDispatcher>(scene->configuration);
        scene->broadphase = Detail::New<btDbvtBroadphase>();
        scene->solver = Detail::New<btSequentialImpulseConstraintSolver>();
        scene->world = Detail::New<btSoftRigidDynamicsWorld>(scene->dispatcher, scene->broadphase, scene->solver, scene->configuration);
        scene->filter = Detail::New<Detail::PairFilter>(*scene);
        // Installed while the world is still empty, so that the first pair of actors is already
        // filtered.
        scene->broadphase->getOverlappingPairCache()->setOverlapFilterCallback(scene->filter);
        Detail::InstallBodyTickCallbacks(*scene);
        scene->gravity = description.gravity;
        scene->world->setGravity(Detail::ToBullet(description.gravity));
        scene->maxTimestep = description.maxTimestep;
        scene->maxIterations = description.maxIterations;
        scene->timeStepMethod = description.timeStepMethod;
        // All 32 bits set in each word: every group collides with every other and with itself.
        for (uint32_t& word : scene->groupCollision)
            word = 0xFFFFFFFFu;
        for (auto& row : scene->actorPairFlags)
            for (uint32_t& flags : row)
                flags = 0;
        scene->filtersChanged = false;
        scene->wheelCount = 0;
        scene->broadphaseInserts[0] = scene->broadphaseInserts[1] = 0;
        scene->fixedLeavesSeen = 0;
        scene->contactReport = nullptr;
        scene->triggerReport = nullptr;
        scene->notify = nullptr;
        scene->stepIndex = 0;
        scene->pairSerial = 0;
        scene->touchingPairsSeen = 0;

        // Made by hand and not with CreateMaterial, which starts at index 1 and can be refused by
        // test control. As the first entry pushed it takes index 0, where MaterialOf expects it.
        Material* fallback = Detail::New<Material>();
        fallback->scene = scene;
        fallback->index = 0;
        fallback->description.dynamicFriction = 0.5f;
        fallback->description.staticFriction = 0.5f;
        scene->materials.push_back(fallback);
        sdk->sceneCount++;
        return scene;
    }

    void ReleaseScene(Scene* scene)
    {
        Detail::CountCall();
        if (scene == nullptr)
            return;
        // Joints and cloths go first, while the actors they may be tied to still exist.
        Detail::ReleaseJoints(*scene);
        Detail::ReleaseCloths(*scene);
        // Ends only because ReleaseActor takes the actor out of this list. Releasing from the back
        // means no other actor has to be moved into the gap.
        while (!scene->actors.empty())
            ReleaseActor(scene->actors.back());
        for (Material* material : scene->materials)
            Detail::Delete(material);
        // The world is deleted before the parts it points to, and the filter after the broadphase
        // whose pair cache refers to it.
        Detail::Delete(scene->world);
        Detail::Delete(scene->solver);
        Detail::Delete(scene->broadphase);
        Detail::Delete(scene->dispatcher);
        Detail::Delete(scene->configuration);
        Detail::Delete(scene->filter);
        // Frees a place under the SDK's scene limit. It must come before the scene is deleted, as
        // the SDK is reached through it.
        scene->sdk->sceneCount--;
        Detail::Delete(scene);
    }

    void SetGravity(Scene* scene, const Vector3f& gravity)
    {
        Detail::CountCall();
        if (scene == nullptr)
            return;
        scene->gravity = gravity;
        scene->world->setGravity(Detail::ToBullet(gravity));
        // Bullet gives bodies the world's gravity only when they are added.
        for (Actor* actor : scene->actors)
        {
            if (actor->body != nullptr && (actor->bodyFlags & (kBodyDisableGravity | kBodyKinematic)) == 0)
                actor->body->setGravity(Detail::ToBullet(gravity));
        }
    }

    Vector3f GetGravity(const Scene* scene)
    {
        Detail::CountCall();
        return scene != nullptr ? scene->gravity : Vector3f();
    }

    void SetTiming(Scene* scene, float maxTimestep, int maxIterations, TimeStepMethod method)
    {
        Detail::CountCall();
        if (scene == nullptr)
            return;
        // Written as !(maxTimestep > 0) so that NaN is refused too. One bad value refuses the
        // whole call, and the scene keeps its old timing.
        if (!(maxTimestep > 0.0f) || !std::isfinite(maxTimestep) || maxIterations < 1 || (method != kTimeStepFixed && method != kTimeStepVariable))
        {
            Detail::Report(kErrorInvalidParameter, "Invalid scene timing", __FILE__, __LINE__);
            return;
        }
        scene->maxTimestep = maxTimestep;
        scene->maxIterations = maxIterations;
        scene->timeStepMethod = method;
    }

    // The outputs are written in every case; without a scene they become 0, 0 and the fixed
    // method.
    void GetTiming(const Scene* scene, float& maxTimestep, int& maxIterations, TimeStepMethod& method)
    {
        Detail::CountCall();
        maxTimestep = scene != nullptr ? scene->maxTimestep : 0.0f;
        maxIterations = scene != nullptr ? scene->maxIterations : 0;
        method = scene != nullptr ? scene->timeStepMethod : kTimeStepFixed;
    }

    void Simulate(Scene* scene, float seconds)
    {
        Detail::CountCall();
        if (scene == nullptr)
            return;
        // Negative and non-finite times end here, before the lock is taken or any state is
        // touched.
        if (!std::isfinite(seconds) || seconds < 0.0f)
        {
            Detail::Report(kErrorInvalidParameter, "Invalid time to simulate", __FILE__, __LINE__);
            return;
        }
        {
            // Held until the block closes, so queries on other threads see the scene either before
            // or after the whole step.
            const Detail::SceneWriteLock lock(*scene);
            Detail::RefreshJointFrames(*scene);
            // The former value is put back instead of null, so a Simulate running inside another
            // on the same thread does not take the outer one's scene away.
            const Scene* outer = tSteppingScene;
            tSteppingScene = scene;
            Step(*scene, seconds);
            tSteppingScene = outer;
        }
        // Outside the lock: a report may ask the scene again.
        if (seconds > 0.0f)
            Detail::BreakJoints(*scene);
        // Also runs for a time of 0, since contacts were found then too. Joints are only broken
        // after a step that took time.
        Detail::RunReports(*scene, seconds);
    }

    bool IsSceneEmpty(const Scene* scene)
    {
        Detail::CountCall();
        return scene == nullptr || (scene->actors.empty() && scene->joints.empty() && scene->cloths.empty());
    }

    int GetActorCount(const Scene* scene)
    {
        Detail::CountCall();
        return scene != nullptr ? (int)scene->actors.size() : 0;
    }

    Actor* GetActor(const Scene* scene, int index)
    {
        Detail::CountCall();
        if (scene == nullptr || index < 0 || index >= (int)scene->actors.size())
            return nullptr;
        return scene->actors[index];
    }

    // The narrow phase callbacks read the table directly, but the broadphase pairs follow only
    // when the next Simulate sees filtersChanged.
    void SetGroupCollisionFlag(Scene* scene, int group1, int group2, bool collide)
    {
        Detail::CountCall();
        if (scene == nullptr)
            return;
        if (!ValidGroup(group1) || !ValidGroup(group2))
        {
            Detail::Report(kErrorInvalidParameter, "Shape groups are 0 to 31", __FILE__, __LINE__);
            return;
        }
        // Kept to notice calls that change nothing: setting a flag to the value it already has
        // must not cost a refresh.
        const uint32_t before1 = scene->groupCollision[group1];
        const uint32_t before2 = scene->groupCollision[group2];
        if (collide)
        {
            // Both directions are written to keep the table symmetric. For groups 2 and 5, bit 5
            // is set in word 2 and bit 2 in word 5; for a group with itself both lines touch the
            // same bit.
            scene->groupCollision[group1] |= 1u << group2;
            scene->groupCollision[group2] |= 1u << group1;
        }
        else
        {
            scene->groupCollision[group1] &= ~(1u << group2);
            scene->groupCollision[group2] &= ~(1u << group1);
        }
        // Only pairs of actors there now were made under the old table: actors added later
        // get theirs under the new one, and re-making every proxy would also reorder Bullet's
        // pairs and manifolds for nothing.
        if (!scene->actors.empty() && (before1 != scene->groupCollision[group1] || before2 != scene->groupCollision[group2]))
            scene->filtersChanged = true;
    }

    bool GetGroupCollisionFlag(const Scene* scene, int group1, int group2)
    {
        Detail::CountCall();
        if (scene == nullptr || !ValidGroup(group1) || !ValidGroup(group2))
            return false;
        return (scene->groupCollision[group1] & (1u << group2)) != 0;
    }

    void SetActorGroupPairFlags(Scene* scene, int group1, int group2, uint32_t flags)
    {
        Detail::CountCall();
        if (scene == nullptr)
            return;
        if (!ValidGroup(group1) || !ValidGroup(group2))
        {
            Detail::Report(kErrorInvalidParameter, "Actor groups are 0 to 31", __FILE__, __LINE__);
            return;
        }
        // Written both ways, so a reader may look the groups up in either order. The flags are
        // stored as given, unknown bits included.
        scene->actorPairFlags[group1][group2] = flags;
        scene->actorPairFlags[group2][group1] = flags;
    }

    uint32_t GetActorGroupPairFlags(const Scene* scene, int group1, int group2)
    {
        Detail::CountCall();
        if (scene == nullptr || !ValidGroup(group1) || !ValidGroup(group2))
            return 0;
        return scene->actorPairFlags[group1][group2];
    }

    void SetShapePairFlags(Scene* scene, Shape* shape1, Shape* shape2, uint32_t flags)
    {
        Detail::CountCall();
        if (scene == nullptr || shape1 == nullptr || shape2 == nullptr)
            return;
        if (shape1->actor->scene != scene || shape2->actor->scene != scene)
        {
            Detail::Report(kErrorInvalidParameter, "Both shapes must be in the scene", __FILE__, __LINE__);
            return;
        }
        const Detail::PairKey key(shape1, shape2);
        // Only the kIgnorePair bit of the flags counts. Comparing it with the present setting lets
        // a call that changes nothing return before the refresh.
        const bool ignored = scene->ignoredShapePairs.count(key) != 0;
        if ((flags & kIgnorePair) != 0 && !ignored)
            scene->ignoredShapePairs.insert(key);
        else if ((flags & kIgnorePair) == 0 && ignored)
            scene->ignoredShapePairs.erase(key);
        else
            return;
        // Only these two actors' pairs were made under the old setting.
        scene->world->refreshBroadphaseProxy(shape1->actor->object);
        // Two shapes of one actor share its object, so a second refresh would repeat the first.
        if (shape2->actor != shape1->actor)
            scene->world->refreshBroadphaseProxy(shape2->actor->object);
    }

    uint32_t GetShapePairFlags(const Scene* scene, const Shape* shape1, const Shape* shape2)
    {
        Detail::CountCall();
        if (scene == nullptr || shape1 == nullptr || shape2 == nullptr)
            return 0;
        return scene->ignoredShapePairs.count(Detail::PairKey(shape1, shape2)) != 0 ? (uint32_t)kIgnorePair : 0u;
    }

    Material* CreateMaterial(Scene* scene, const MaterialDescription& description)
    {
        Detail::CountCall();
        if (scene == nullptr)
            return nullptr;
        if (gMaterialsRefused || !description.IsValid())
        {
            Detail::Report(kErrorInvalidParameter, "Invalid material description", __FILE__, __LINE__);
            return nullptr;
        }
        // Finds the first empty slot after the default. With materials at 0, 1 and 3 the new one
        // gets 2; with 0 to 3 all taken the table grows and it gets 4. A shape that still names a
        // reused index will use the new material.
        int index = 1;
        while (index < (int)scene->materials.size() && scene->materials[index] != nullptr)
            index++;
        if (index == (int)scene->materials.size())
            scene->materials.push_back(nullptr);
        Material* material = Detail::New<Material>();
        material->scene = scene;
        material->index = index;
        material->description = description;
        scene->materials[index] = material;
        return material;
    }

    void ReleaseMaterial(Material* material)
    {
        Detail::CountCall();
        if (material == nullptr)
            return;
        if (material->index == 0)
        {
            Detail::Report(kErrorInvalidOperation, "The default material cannot be released", __FILE__, __LINE__);
            return;
        }
        // The slot is emptied, not erased, so the other materials keep their indices. Shapes that
        // still name this one fall back to the default through MaterialOf.
        material->scene->materials[material->index] = nullptr;
        Detail::Delete(material);
    }

    // -1 stands for no material, since 0 is the default material's index.
    int GetMaterialIndex(const Material* material)
    {
        Detail::CountCall();
        return material != nullptr ? material->index : -1;
    }

    Material* GetMaterialFromIndex(const Scene* scene, int index)
    {
        Detail::CountCall();
        if (scene == nullptr || index < 0 || index >= (int)scene->materials.size())
            return nullptr;
        return scene->materials[index];
    }

    bool LoadMaterial(Material* material, const MaterialDescription& description)
    {
        Detail::CountCall();
        if (material == nullptr)
            return false;
        if (!description.IsValid())
        {
            Detail::Report(kErrorInvalidParameter, "Invalid material description", __FILE__, __LINE__);
            return false;
        }
        // Copied into the existing material, so its index and its pointer stay valid and shapes
        // need no change.
        material->description = description;
        return true;
    }

    MaterialDescription SaveMaterial(const Material* material)
    {
        Detail::CountCall();
        // Without a material the answer is a default description, with all frictions 0.
        return material != nullptr ? material->description : MaterialDescription();
    }

    // Stored as a bare pointer that may be null. The object has to stay alive until it is replaced
    // or the scene is released.
    void SetContactReport(Scene* scene, ContactReport* report)
    {
        Detail::CountCall();
        if (scene != nullptr)
            scene->contactReport = report;
    }

    ContactReport* GetContactReport(const Scene* scene)
    {
        Detail::CountCall();
        return scene != nullptr ? scene->contactReport : nullptr;
    }

    void SetTriggerReport(Scene* scene, TriggerReport* report)
    {
        Detail::CountCall();
        if (scene != nullptr)
            scene->triggerReport = report;
    }

    TriggerReport* GetTriggerReport(const Scene* scene)
    {
        Detail::CountCall();
        return scene != nullptr ? scene->triggerReport : nullptr;
    }

    void SetNotify(Scene* scene, Notify* notify)
    {
        Detail::CountCall();
        if (scene != nullptr)
            scene->notify = notify;
    }

    Notify* GetNotify(const Scene* scene)
    {
        Detail::CountCall();
        return scene != nullptr ? scene->notify : nullptr;
    }

    namespace TestControl
    {
        void SetSDKCreationFails(bool fails) { gSDKCreationFails = fails; }
        void SetCookingStartFails(bool fails) { gCookingStartFails = fails; }
        void SetMaterialsRefused(bool refused) { gMaterialsRefused = refused; }
        void SetActorsRefused(bool refused) { gActorsRefused = refused; }
        // 0 refuses from the next actor on, and a negative number means no limit.
        void SetActorsRefusedAfter(int accepted) { gActorsAcceptedBeforeRefusal = accepted; }
        uint64_t GetCallCount() { return gCallCount.load(std::memory_order_relaxed); }
        void ResetCallCount() { gCallCount.store(0, std::memory_order_relaxed); }
        // Leaves the kit's own state alone: the SDK, the installed allocator, whether cooking is
        // started and the scene serials all stay.
        void Reset()
        {
            gSDKCreationFails = false;
            gCookingStartFails = false;
            gMaterialsRefused = false;
            gActorsRefused = false;
            gActorsAcceptedBeforeRefusal = -1;
            ResetCallCount();
        }
    }
}
