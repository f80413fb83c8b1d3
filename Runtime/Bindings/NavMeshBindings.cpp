// The internal calls of the navigation classes: "RivizAdudiv.NavMeshAgent", "RivizAdudiv.NavMesh",
// "RivizAdudiv.OffMeshLink", "RivizAdudiv.OffMeshLinkData", "RivizAdudiv.NavMeshPath" and
// "RivizAdudiv.NavMeshObstacle". Every call on a component resolves it with the raising resolver
// first; a null path object raises "(null)" before anything else.
#include "Runtime/Bindings/NavMeshBindings.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/MonoTypes.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Navigation/Runtime/NavMeshQuery.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"

namespace
{
    std::atomic<int> gLivePaths(0);

    MonoClass* NavigationCommonClass(MonoClass* CommonScriptingClasses::*member)
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr ? manager->GetCommonClasses().*member : nullptr;
    }

    NavMesh* SceneNavMesh()
    {
        NavMeshSettings* settings = GetNavMeshSettingsPtr();
        return settings != nullptr ? settings->GetNavMesh() : nullptr;
    }

    // The filter of the static queries: every cost 1, the caller's include mask.
    dtQueryFilter MaskFilter(int mask)
    {
        dtQueryFilter filter;
        filter.includeMask = uint32_t(mask);
        return filter;
    }

    NavMeshPath* NativePath(MonoObject* path)
    {
        return path != nullptr ? static_cast<NavMeshPath*>(GetScriptingPtrField(path)) : nullptr;
    }

    // A null path object raises before anything else; a released one answers null quietly.
    bool PathOrRaise(MonoObject* path, NavMeshPath*& native)
    {
        if (path == nullptr)
        {
            RaiseNullException("(null)");
            return false;
        }
        native = NativePath(path);
        return true;
    }

    MonoArray* VectorArray(const Vector3f* points, size_t count)
    {
        MonoArray* array = CreateScriptingArray(NavigationCommonClass(&CommonScriptingClasses::vector3), count);
        if (array != nullptr && count > 0)
            std::memcpy(ScriptingArrayElementAddressSized(array, sizeof(Vector3f), 0), points, sizeof(Vector3f) * count);
        return array;
    }

    MonoArray* IntArray(const int* values, size_t count)
    {
        MonoArray* array = CreateScriptingArray(NavigationCommonClass(&CommonScriptingClasses::int32), count);
        if (array != nullptr && count > 0)
            std::memcpy(ScriptingArrayElementAddressSized(array, sizeof(int), 0), values, sizeof(int) * count);
        return array;
    }

    // A component's float and bool properties; a script's bool is one byte, any non-zero byte
    // is true.
#define DUROZ_NAV_FLOAT(cls, name, getter, setter)                                \
    float cls##_get_##name(MonoObject* self)                                      \
    {                                                                             \
        const cls* component = ScriptingObjectToObjectOrRaise<cls>(self);         \
        return component != nullptr ? component->getter() : 0.0f;                 \
    }                                                                             \
    void cls##_set_##name(MonoObject* self, float value)                          \
    {                                                                             \
        if (cls* component = ScriptingObjectToObjectOrRaise<cls>(self))           \
            component->setter(value);                                             \
    }
#define DUROZ_NAV_BOOL(cls, name, getter, setter)                                 \
    MonoBoolean cls##_get_##name(MonoObject* self)                                \
    {                                                                             \
        const cls* component = ScriptingObjectToObjectOrRaise<cls>(self);         \
        return component != nullptr && component->getter() ? 1 : 0;               \
    }                                                                             \
    void cls##_set_##name(MonoObject* self, MonoBoolean value)                    \
    {                                                                             \
        if (cls* component = ScriptingObjectToObjectOrRaise<cls>(self))           \
            component->setter(value != 0);                                        \
    }

    // NavMeshAgent.
#define DUROZ_AGENT_OR_RETURN(value)                                          \
    NavMeshAgent* agent = ScriptingObjectToObjectOrRaise<NavMeshAgent>(self); \
    if (agent == nullptr)                                                     \
        return value;

    DUROZ_NAV_FLOAT(NavMeshAgent, stoppingDistance, GetStoppingDistance, SetStoppingDistance)
    DUROZ_NAV_FLOAT(NavMeshAgent, baseOffset, GetBaseOffset, SetBaseOffset)
    DUROZ_NAV_FLOAT(NavMeshAgent, speed, GetSpeed, SetSpeed)
    DUROZ_NAV_FLOAT(NavMeshAgent, angularSpeed, GetAngularSpeed, SetAngularSpeed)
    DUROZ_NAV_FLOAT(NavMeshAgent, acceleration, GetAcceleration, SetAcceleration)
    DUROZ_NAV_FLOAT(NavMeshAgent, radius, GetRadius, SetRadius)
    DUROZ_NAV_FLOAT(NavMeshAgent, height, GetHeight, SetHeight)

    DUROZ_NAV_BOOL(NavMeshAgent, autoTraverseOffMeshLink, GetAutoTraverseOffMeshLink, SetAutoTraverseOffMeshLink)
    DUROZ_NAV_BOOL(NavMeshAgent, autoBraking, GetAutoBraking, SetAutoBraking)
    DUROZ_NAV_BOOL(NavMeshAgent, autoRepath, GetAutoRepath, SetAutoRepath)
    DUROZ_NAV_BOOL(NavMeshAgent, updatePosition, GetUpdatePosition, SetUpdatePosition)
    DUROZ_NAV_BOOL(NavMeshAgent, updateRotation, GetUpdateRotation, SetUpdateRotation)

    int NavMeshAgent_get_walkableMask(MonoObject* self)
    {
        DUROZ_AGENT_OR_RETURN(0)
        return int(agent->GetWalkableMask());
    }
    void NavMeshAgent_set_walkableMask(MonoObject* self, int value)
    {
        DUROZ_AGENT_OR_RETURN()
        agent->SetWalkableMask(uint32_t(value));
    }
    int NavMeshAgent_get_avoidancePriority(MonoObject* self)
    {
        DUROZ_AGENT_OR_RETURN(0)
        return agent->GetAvoidancePriority();
    }
    void NavMeshAgent_set_avoidancePriority(MonoObject* self, int value)
    {
        DUROZ_AGENT_OR_RETURN()
        agent->SetAvoidancePriority(value);
    }
    int NavMeshAgent_get_obstacleAvoidanceType(MonoObject* self)
    {
        DUROZ_AGENT_OR_RETURN(0)
        return agent->GetObstacleAvoidanceType();
    }
    void NavMeshAgent_set_obstacleAvoidanceType(MonoObject* self, int value)
    {
        DUROZ_AGENT_OR_RETURN()
        agent->SetObstacleAvoidanceType(value);
    }
    float NavMeshAgent_get_remainingDistance(MonoObject* self)
    {
        DUROZ_AGENT_OR_RETURN(0.0f)
        return agent->GetRemainingDistance();
    }

#define DUROZ_AGENT_FLAG(name, getter)                     \
    MonoBoolean NavMeshAgent_get_##name(MonoObject* self)  \
    {                                                      \
        DUROZ_AGENT_OR_RETURN(0)                           \
        return agent->getter() ? 1 : 0;                    \
    }
    DUROZ_AGENT_FLAG(isOnOffMeshLink, IsOnOffMeshLink)
    DUROZ_AGENT_FLAG(hasPath, HasPath)
    DUROZ_AGENT_FLAG(pathPending, PathPending)
    DUROZ_AGENT_FLAG(isPathStale, IsPathStale)
#undef DUROZ_AGENT_FLAG

    int NavMeshAgent_get_pathStatus(MonoObject* self)
    {
        DUROZ_AGENT_OR_RETURN(int(kPathInvalid))
        return agent->GetPathStatus();
    }

#define DUROZ_AGENT_VECTOR_GET(name, getter)                                  \
    void NavMeshAgent_INTERNAL_get_##name(MonoObject* self, Vector3f* value)  \
    {                                                                         \
        DUROZ_AGENT_OR_RETURN()                                               \
        *value = agent->getter();                                             \
    }
#define DUROZ_AGENT_VECTOR_SET(name, setter)                                        \
    void NavMeshAgent_INTERNAL_set_##name(MonoObject* self, const Vector3f* value)  \
    {                                                                               \
        DUROZ_AGENT_OR_RETURN()                                                     \
        agent->setter(*value);                                                      \
    }
    DUROZ_AGENT_VECTOR_GET(destination, GetDestination)
    DUROZ_AGENT_VECTOR_GET(velocity, GetVelocity)
    DUROZ_AGENT_VECTOR_SET(velocity, SetVelocity)
    DUROZ_AGENT_VECTOR_GET(nextPosition, GetNextPosition)
    DUROZ_AGENT_VECTOR_SET(nextPosition, SetNextPosition)
    DUROZ_AGENT_VECTOR_GET(steeringTarget, GetSteeringTarget)
    DUROZ_AGENT_VECTOR_GET(desiredVelocity, GetDesiredVelocity)
    DUROZ_AGENT_VECTOR_GET(pathEndPosition, GetPathEndPosition)
#undef DUROZ_AGENT_VECTOR_GET
#undef DUROZ_AGENT_VECTOR_SET

    void NavMeshAgent_INTERNAL_set_destination(MonoObject* self, const Vector3f* value)
    {
        DUROZ_AGENT_OR_RETURN()
        agent->SetDestination(*value);
    }
    MonoBoolean NavMeshAgent_INTERNAL_CALL_SetDestination(MonoObject* self, const Vector3f* target)
    {
        DUROZ_AGENT_OR_RETURN(0)
        return agent->SetDestination(*target) ? 1 : 0;
    }
    MonoBoolean NavMeshAgent_INTERNAL_CALL_Warp(MonoObject* self, const Vector3f* position)
    {
        DUROZ_AGENT_OR_RETURN(0)
        agent->Warp(*position);
        return agent->IsInCrowd() ? 1 : 0;
    }
    void NavMeshAgent_INTERNAL_CALL_Move(MonoObject* self, const Vector3f* offset)
    {
        DUROZ_AGENT_OR_RETURN()
        agent->Move(*offset);
    }
    MonoBoolean NavMeshAgent_INTERNAL_CALL_Raycast(MonoObject* self, const Vector3f* target, NavMeshHit* hit)
    {
        DUROZ_AGENT_OR_RETURN(0)
        return agent->Raycast(*target, *hit) ? 1 : 0;
    }
    MonoBoolean NavMeshAgent_INTERNAL_CALL_CalculatePathInternal(MonoObject* self, const Vector3f* target, MonoObject* path)
    {
        NavMeshPath* native = nullptr;
        if (!PathOrRaise(path, native))
            return 0;
        DUROZ_AGENT_OR_RETURN(0)
        return native != nullptr && agent->CalculatePath(*target, *native) ? 1 : 0;
    }
    void NavMeshAgent_Stop(MonoObject* self, MonoBoolean stopUpdates)
    {
        DUROZ_AGENT_OR_RETURN()
        agent->Stop(stopUpdates != 0);
    }
    void NavMeshAgent_Resume(MonoObject* self)
    {
        DUROZ_AGENT_OR_RETURN()
        agent->Resume();
    }
    void NavMeshAgent_ResetPath(MonoObject* self)
    {
        DUROZ_AGENT_OR_RETURN()
        agent->ResetPath();
    }
    MonoBoolean NavMeshAgent_SetPath(MonoObject* self, MonoObject* path)
    {
        NavMeshPath* native = nullptr;
        if (!PathOrRaise(path, native))
            return 0;
        DUROZ_AGENT_OR_RETURN(0)
        return native != nullptr && agent->SetPath(*native) ? 1 : 0;
    }
    void NavMeshAgent_CopyPathTo(MonoObject* self, MonoObject* path)
    {
        NavMeshPath* native = nullptr;
        if (!PathOrRaise(path, native))
            return;
        DUROZ_AGENT_OR_RETURN()
        if (native != nullptr)
            agent->CopyPathTo(*native);
    }
    MonoBoolean NavMeshAgent_FindClosestEdge(MonoObject* self, NavMeshHit* hit)
    {
        DUROZ_AGENT_OR_RETURN(0)
        return agent->FindClosestEdge(*hit) ? 1 : 0;
    }
    MonoBoolean NavMeshAgent_SamplePathPosition(MonoObject* self, int mask, float maxDistance, NavMeshHit* hit)
    {
        DUROZ_AGENT_OR_RETURN(0)
        return agent->SamplePathPosition(mask, maxDistance, *hit) ? 1 : 0;
    }
    void NavMeshAgent_SetLayerCost(MonoObject* self, int layer, float cost)
    {
        DUROZ_AGENT_OR_RETURN()
        agent->SetLayerCost(layer, cost);
    }
    float NavMeshAgent_GetLayerCost(MonoObject* self, int layer)
    {
        DUROZ_AGENT_OR_RETURN(0.0f)
        return agent->GetLayerCost(layer);
    }
    void NavMeshAgent_ActivateCurrentOffMeshLink(MonoObject* self, MonoBoolean activated)
    {
        DUROZ_AGENT_OR_RETURN()
        agent->ActivateCurrentOffMeshLink(activated != 0);
    }
    void NavMeshAgent_CompleteOffMeshLink(MonoObject* self)
    {
        DUROZ_AGENT_OR_RETURN()
        agent->CompleteOffMeshLink();
    }
    OffMeshLinkData NavMeshAgent_GetCurrentOffMeshLinkDataInternal(MonoObject* self)
    {
        OffMeshLinkData data = { 0, 0, 0, 0, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f) };
        DUROZ_AGENT_OR_RETURN(data)
        agent->GetCurrentOffMeshLinkData(data);
        return data;
    }
    OffMeshLinkData NavMeshAgent_GetNextOffMeshLinkDataInternal(MonoObject* self)
    {
        OffMeshLinkData data = { 0, 0, 0, 0, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f) };
        DUROZ_AGENT_OR_RETURN(data)
        agent->GetNextOffMeshLinkData(data);
        return data;
    }
#undef DUROZ_AGENT_OR_RETURN

    // NavMesh, on the scene's asset.
    MonoBoolean NavMesh_INTERNAL_CALL_Raycast(const Vector3f* source, const Vector3f* target, NavMeshHit* hit, int mask)
    {
        NavMesh* navMesh = SceneNavMesh();
        if (navMesh == nullptr)
        {
            hit->Reset();
            return 0;
        }
        return navMesh->Raycast(*hit, *source, *target, MaskFilter(mask)) ? 1 : 0;
    }
    MonoBoolean NavMesh_INTERNAL_CALL_CalculatePathInternal(const Vector3f* source, const Vector3f* target, int mask, MonoObject* path)
    {
        NavMeshPath* native = nullptr;
        if (!PathOrRaise(path, native))
            return 0;
        NavMesh* navMesh = SceneNavMesh();
        if (navMesh == nullptr || native == nullptr)
            return 0;
        return navMesh->CalculatePolygonPath(*native, *source, *target, MaskFilter(mask)) > 0 ? 1 : 0;
    }
    MonoBoolean NavMesh_INTERNAL_CALL_FindClosestEdge(const Vector3f* position, NavMeshHit* hit, int mask)
    {
        NavMesh* navMesh = SceneNavMesh();
        if (navMesh == nullptr)
        {
            hit->Reset();
            return 0;
        }
        return navMesh->DistanceToEdge(*hit, *position, MaskFilter(mask)) ? 1 : 0;
    }
    MonoBoolean NavMesh_INTERNAL_CALL_SamplePosition(const Vector3f* position, NavMeshHit* hit, float maxDistance, int mask)
    {
        NavMesh* navMesh = SceneNavMesh();
        if (navMesh == nullptr)
        {
            hit->Reset();
            return 0;
        }
        return navMesh->SamplePosition(*hit, *position, MaskFilter(mask), maxDistance) ? 1 : 0;
    }
    void NavMesh_SetLayerCost(int layer, float cost)
    {
        if (NavMeshLayers* layers = GetNavMeshLayersPtr())
            layers->SetLayerCost(layer, cost);
    }
    float NavMesh_GetLayerCost(int layer)
    {
        NavMeshLayers* layers = GetNavMeshLayersPtr();
        return layers != nullptr ? layers->GetLayerCost(layer) : 0.0f;
    }
    int NavMesh_GetNavMeshLayerFromName(MonoString* name)
    {
        NavMeshLayers* layers = GetNavMeshLayersPtr();
        return layers != nullptr ? layers->GetNavMeshLayerFromName(ScriptingStringToUTF8(name)) : -1;
    }
    void NavMesh_TriangulateInternal(MonoArray** vertices, MonoArray** indices, MonoArray** areas)
    {
        dynamic_array<Vector3f> v(kMemTempAlloc);
        dynamic_array<int> i(kMemTempAlloc);
        dynamic_array<int> a(kMemTempAlloc);
        if (NavMesh* navMesh = SceneNavMesh())
            navMesh->Triangulate(v, i, a);
        StoreScriptingReference(vertices, reinterpret_cast<MonoObject*>(VectorArray(v.data(), v.size())));
        StoreScriptingReference(indices, reinterpret_cast<MonoObject*>(IntArray(i.data(), i.size())));
        StoreScriptingReference(areas, reinterpret_cast<MonoObject*>(IntArray(a.data(), a.size())));
    }
    void NavMesh_Triangulate(MonoArray** vertices, MonoArray** indices)
    {
        NavMesh* navMesh = SceneNavMesh();
        if (navMesh == nullptr)
            return;
        dynamic_array<Vector3f> v(kMemTempAlloc);
        dynamic_array<int> i(kMemTempAlloc);
        dynamic_array<int> a(kMemTempAlloc);
        navMesh->Triangulate(v, i, a);
        if (vertices != nullptr)
            StoreScriptingReference(vertices, reinterpret_cast<MonoObject*>(VectorArray(v.data(), v.size())));
        if (indices != nullptr)
            StoreScriptingReference(indices, reinterpret_cast<MonoObject*>(IntArray(i.data(), i.size())));
    }
    void NavMesh_AddOffMeshLinks() {}
    void NavMesh_RestoreNavMesh() {}

    // OffMeshLink.
#define DUROZ_LINK_OR_RETURN(value)                                        \
    OffMeshLink* link = ScriptingObjectToObjectOrRaise<OffMeshLink>(self); \
    if (link == nullptr)                                                   \
        return value;

    DUROZ_NAV_BOOL(OffMeshLink, activated, GetActivated, SetActivated)
    DUROZ_NAV_BOOL(OffMeshLink, biDirectional, GetBiDirectional, SetBiDirectional)
    DUROZ_NAV_BOOL(OffMeshLink, autoUpdatePositions, GetAutoUpdatePositions, SetAutoUpdatePositions)

    MonoBoolean OffMeshLink_get_occupied(MonoObject* self)
    {
        DUROZ_LINK_OR_RETURN(0)
        return link->GetOccupied() ? 1 : 0;
    }
    float OffMeshLink_get_costOverride(MonoObject* self)
    {
        DUROZ_LINK_OR_RETURN(0.0f)
        return link->GetCostOverride();
    }
    void OffMeshLink_set_costOverride(MonoObject* self, float value)
    {
        DUROZ_LINK_OR_RETURN()
        link->SetCostOverride(value);
    }
    int OffMeshLink_get_navMeshLayer(MonoObject* self)
    {
        DUROZ_LINK_OR_RETURN(0)
        return int(link->GetNavMeshLayer());
    }
    void OffMeshLink_set_navMeshLayer(MonoObject* self, int value)
    {
        DUROZ_LINK_OR_RETURN()
        link->SetNavMeshLayer(uint32_t(value));
    }
    MonoObject* OffMeshLink_get_startTransform(MonoObject* self)
    {
        DUROZ_LINK_OR_RETURN(nullptr)
        return GetScriptingObject(link->GetStartTransform());
    }
    void OffMeshLink_set_startTransform(MonoObject* self, MonoObject* value)
    {
        DUROZ_LINK_OR_RETURN()
        link->SetStartTransform(ScriptingObjectToObject<Transform>(value));
    }
    MonoObject* OffMeshLink_get_endTransform(MonoObject* self)
    {
        DUROZ_LINK_OR_RETURN(nullptr)
        return GetScriptingObject(link->GetEndTransform());
    }
    void OffMeshLink_set_endTransform(MonoObject* self, MonoObject* value)
    {
        DUROZ_LINK_OR_RETURN()
        link->SetEndTransform(ScriptingObjectToObject<Transform>(value));
    }
    void OffMeshLink_UpdatePositions(MonoObject* self)
    {
        DUROZ_LINK_OR_RETURN()
        link->UpdatePositions();
    }
#undef DUROZ_LINK_OR_RETURN

    MonoObject* OffMeshLinkData_GetOffMeshLinkInternal(int instanceID)
    {
        Object* object = FindObjectByInstanceID(instanceID);
        return object != nullptr && object->IsDerivedFrom<OffMeshLink>() ? GetScriptingObject(object) : nullptr;
    }

    // NavMeshPath: the managed object owns its native record through m_Ptr.
    void NavMeshPath__ctor(MonoObject* self)
    {
        if (self == nullptr)
            return;
        NavMeshPath* native = DUROZ_NEW(NavMeshPath, kMemNavigation)();
        if (!SetScriptingPtrField(self, native))
        {
            DUROZ_DELETE(native, kMemNavigation);
            return;
        }
        gLivePaths++;
        SetScriptingObjectFieldByName(self, "m_corners", nullptr);
    }
    void FreeNavMeshPath(void* record)
    {
        NavMeshPath* native = static_cast<NavMeshPath*>(record);
        DUROZ_DELETE(native, kMemNavigation);
        gLivePaths--;
    }
    // Run by the finaliser: the field is cleared at once, the record goes on the main thread.
    void NavMeshPath_DestroyNavMeshPath(MonoObject* self)
    {
        NavMeshPath* native = NativePath(self);
        if (native == nullptr)
            return;
        SetScriptingPtrField(self, nullptr);
        if (Thread::CurrentThreadIsMainThread())
            FreeNavMeshPath(native);
        else
            QueueScriptingRelease(&FreeNavMeshPath, native);
    }
    MonoArray* NavMeshPath_CalculateCornersInternal(MonoObject* self)
    {
        NavMeshPath* native = NativePath(self);
        NavMesh* navMesh = SceneNavMesh();
        if (native == nullptr || navMesh == nullptr || native->polygonCount <= 0)
            return VectorArray(nullptr, 0);
        const int n = native->polygonCount + 2;
        const size_t bytes = size_t(n) * sizeof(Vector3f) + 15;
        // Small paths take the stack; longer ones the temporary allocator.
        alignas(16) uint8_t stack[2000];
        uint8_t* scratch = bytes < sizeof(stack) ? stack : static_cast<uint8_t*>(DUROZ_MALLOC(kMemTempAlloc, bytes));
        if (scratch == nullptr)
            return VectorArray(nullptr, 0);
        Vector3f* corners = reinterpret_cast<Vector3f*>((reinterpret_cast<uintptr_t>(scratch) + 15) & ~uintptr_t(15));
        const int found = navMesh->CalculatePathCorners(corners, n, *native);
        MonoArray* array = VectorArray(corners, size_t(found > 0 ? found : 0));
        if (scratch != stack)
            DUROZ_FREE(kMemTempAlloc, scratch);
        return array;
    }
    void NavMeshPath_ClearCornersInternal(MonoObject* self)
    {
        if (NavMeshPath* native = NativePath(self))
            native->polygonCount = 0;
    }
    int NavMeshPath_get_status(MonoObject* self)
    {
        NavMeshPath* native = NativePath(self);
        return native != nullptr ? native->status : int(kPathInvalid);
    }

    // NavMeshObstacle.
    DUROZ_NAV_FLOAT(NavMeshObstacle, height, GetHeight, SetHeight)
    DUROZ_NAV_FLOAT(NavMeshObstacle, radius, GetRadius, SetRadius)
    // Stored as given: the consistency check raises a negative threshold to 0 later.
    DUROZ_NAV_FLOAT(NavMeshObstacle, carvingMoveThreshold, GetMoveThreshold, SetMoveThreshold)
    DUROZ_NAV_BOOL(NavMeshObstacle, carving, GetCarving, SetCarving)

    void NavMeshObstacle_INTERNAL_get_velocity(MonoObject* self, Vector3f* value)
    {
        if (const NavMeshObstacle* obstacle = ScriptingObjectToObjectOrRaise<NavMeshObstacle>(self))
            *value = obstacle->GetVelocity();
    }

    void NavMeshObstacle_INTERNAL_set_velocity(MonoObject* self, const Vector3f* value)
    {
        if (NavMeshObstacle* obstacle = ScriptingObjectToObjectOrRaise<NavMeshObstacle>(self))
            obstacle->SetVelocity(*value);
    }

#undef DUROZ_NAV_FLOAT
#undef DUROZ_NAV_BOOL

#define DUROZ_NAVIGATION_CALL(cls, name) { "RivizAdudiv." #cls "::" #name, &cls##_##name }
#define DUROZ_NAVIGATION_PAIR(cls, name) DUROZ_NAVIGATION_CALL(cls, get_##name), DUROZ_NAVIGATION_CALL(cls, set_##name)
    const ScriptingInternalCall kNavMeshAgentBindings[] = {
        DUROZ_NAVIGATION_PAIR(NavMeshAgent, stoppingDistance),
        DUROZ_NAVIGATION_PAIR(NavMeshAgent, baseOffset),
        DUROZ_NAVIGATION_PAIR(NavMeshAgent, speed),
        DUROZ_NAVIGATION_PAIR(NavMeshAgent, angularSpeed),
        DUROZ_NAVIGATION_PAIR(NavMeshAgent, acceleration),
        DUROZ_NAVIGATION_PAIR(NavMeshAgent, radius),
        DUROZ_NAVIGATION_PAIR(NavMeshAgent, height),
        DUROZ_NAVIGATION_PAIR(NavMeshAgent, autoTraverseOffMeshLink),
        DUROZ_NAVIGATION_PAIR(NavMeshAgent, autoBraking),
        DUROZ_NAVIGATION_PAIR(NavMeshAgent, autoRepath),
        DUROZ_NAVIGATION_PAIR(NavMeshAgent, updatePosition),
        DUROZ_NAVIGATION_PAIR(NavMeshAgent, updateRotation),
        DUROZ_NAVIGATION_PAIR(NavMeshAgent, walkableMask),
        DUROZ_NAVIGATION_PAIR(NavMeshAgent, avoidancePriority),
        DUROZ_NAVIGATION_PAIR(NavMeshAgent, obstacleAvoidanceType),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, get_remainingDistance),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, get_isOnOffMeshLink),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, get_hasPath),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, get_pathPending),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, get_isPathStale),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, get_pathStatus),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, INTERNAL_get_destination),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, INTERNAL_set_destination),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, INTERNAL_get_velocity),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, INTERNAL_set_velocity),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, INTERNAL_get_nextPosition),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, INTERNAL_set_nextPosition),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, INTERNAL_get_steeringTarget),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, INTERNAL_get_desiredVelocity),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, INTERNAL_get_pathEndPosition),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, INTERNAL_CALL_SetDestination),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, INTERNAL_CALL_Warp),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, INTERNAL_CALL_Move),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, INTERNAL_CALL_Raycast),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, INTERNAL_CALL_CalculatePathInternal),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, Stop),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, Resume),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, ResetPath),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, SetPath),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, CopyPathTo),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, FindClosestEdge),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, SamplePathPosition),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, SetLayerCost),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, GetLayerCost),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, ActivateCurrentOffMeshLink),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, CompleteOffMeshLink),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, GetCurrentOffMeshLinkDataInternal),
        DUROZ_NAVIGATION_CALL(NavMeshAgent, GetNextOffMeshLinkDataInternal),
    };
    const ScriptingInternalCall kNavMeshBindings[] = {
        DUROZ_NAVIGATION_CALL(NavMesh, INTERNAL_CALL_Raycast),
        DUROZ_NAVIGATION_CALL(NavMesh, INTERNAL_CALL_CalculatePathInternal),
        DUROZ_NAVIGATION_CALL(NavMesh, INTERNAL_CALL_FindClosestEdge),
        DUROZ_NAVIGATION_CALL(NavMesh, INTERNAL_CALL_SamplePosition),
        DUROZ_NAVIGATION_CALL(NavMesh, SetLayerCost),
        DUROZ_NAVIGATION_CALL(NavMesh, GetLayerCost),
        DUROZ_NAVIGATION_CALL(NavMesh, GetNavMeshLayerFromName),
        DUROZ_NAVIGATION_CALL(NavMesh, TriangulateInternal),
        DUROZ_NAVIGATION_CALL(NavMesh, Triangulate),
        DUROZ_NAVIGATION_CALL(NavMesh, AddOffMeshLinks),
        DUROZ_NAVIGATION_CALL(NavMesh, RestoreNavMesh),
    };
    const ScriptingInternalCall kOffMeshLinkBindings[] = {
        DUROZ_NAVIGATION_PAIR(OffMeshLink, activated),
        DUROZ_NAVIGATION_CALL(OffMeshLink, get_occupied),
        DUROZ_NAVIGATION_PAIR(OffMeshLink, costOverride),
        DUROZ_NAVIGATION_PAIR(OffMeshLink, biDirectional),
        DUROZ_NAVIGATION_PAIR(OffMeshLink, navMeshLayer),
        DUROZ_NAVIGATION_PAIR(OffMeshLink, autoUpdatePositions),
        DUROZ_NAVIGATION_PAIR(OffMeshLink, startTransform),
        DUROZ_NAVIGATION_PAIR(OffMeshLink, endTransform),
        DUROZ_NAVIGATION_CALL(OffMeshLink, UpdatePositions),
        DUROZ_NAVIGATION_CALL(OffMeshLinkData, GetOffMeshLinkInternal),
    };
    const ScriptingInternalCall kNavMeshPathBindings[] = {
        { "RivizAdudiv.NavMeshPath::.ctor", &NavMeshPath__ctor },
        DUROZ_NAVIGATION_CALL(NavMeshPath, DestroyNavMeshPath),
        DUROZ_NAVIGATION_CALL(NavMeshPath, CalculateCornersInternal),
        DUROZ_NAVIGATION_CALL(NavMeshPath, ClearCornersInternal),
        DUROZ_NAVIGATION_CALL(NavMeshPath, get_status),
    };
    const ScriptingInternalCall kNavMeshObstacleBindings[] = {
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, get_height),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, set_height),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, get_radius),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, set_radius),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, INTERNAL_get_velocity),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, INTERNAL_set_velocity),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, get_carving),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, set_carving),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, get_carvingMoveThreshold),
        DUROZ_NAVIGATION_CALL(NavMeshObstacle, set_carvingMoveThreshold),
    };
#undef DUROZ_NAVIGATION_PAIR
#undef DUROZ_NAVIGATION_CALL
}

void RegisterNavMeshBindings()
{
    RegisterScriptingInternalCalls(kNavMeshAgentBindings);
    RegisterScriptingInternalCalls(kNavMeshBindings);
    RegisterScriptingInternalCalls(kOffMeshLinkBindings);
    RegisterScriptingInternalCalls(kNavMeshPathBindings);
    RegisterScriptingInternalCalls(kNavMeshObstacleBindings);
}

int GetLiveScriptingNavMeshPathCount()
{
    return gLivePaths.load();
}
