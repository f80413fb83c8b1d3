// The internal calls of "RivizAdudiv.Physics2D": the 2D settings, collision filtering and the
// queries in their single, All and NonAlloc forms. Hits reach managed memory with the collider
// replaced by its scripting object.
#include <cstring>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace
{
    // Where the managed RaycastHit2D keeps each field, from the runtime; the native record's own
    // offsets while the managed one is missing.
    struct Hit2DLayout
    {
        // A null class also stands for "no managed class", so a fresh layout already matches a
        // missing class and serves the native offsets below without any lookup.
        MonoClass* klass = nullptr;
        int centroid = offsetof(RaycastHit2D, centroid);
        int point = offsetof(RaycastHit2D, point);
        int normal = offsetof(RaycastHit2D, normal);
        int distance = offsetof(RaycastHit2D, distance);
        int fraction = offsetof(RaycastHit2D, fraction);
        // In the native record this slot holds the native collider, in the managed one a reference
        // to its scripting object. WriteHit2D writes the reference in both cases, so a written
        // record must not be read back as a native hit.
        int collider = offsetof(RaycastHit2D, collider);
    };

    // Null either when there is no MonoManager or when its common classes hold no raycastHit2D.
    // RaycastHit2DLayout then falls back to native offsets, and HitArray2D returns null.
    MonoClass* RaycastHit2DClass()
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr ? manager->GetCommonClasses().raycastHit2D : nullptr;
    }

    // Looked up by name on each call, with nothing cached here. ColliderArray2D is the user and
    // returns null instead of an array when the class is missing.
    MonoClass* Collider2DClass()
    {
        return GetEngineScriptingClass("Collider2D", true);
    }

    // Offsets are cached per class: the field lookup runs again only when the class pointer
    // differs from the one the cache was built for. Callers get a reference to the shared static,
    // so a later call that sees another class changes the offsets behind it.
    const Hit2DLayout& RaycastHit2DLayout()
    {
        // One mutable instance serves every caller and is rewritten in place, with no lock here.
        static Hit2DLayout layout;
        MonoClass* klass = RaycastHit2DClass();
        if (klass == layout.klass)
            return layout;
        // Go back to the native offsets before reading, so that a slot the read leaves alone holds
        // the native default and not an offset from the previous class. It also makes the cache
        // right when the class has gone away and klass is null.
        layout = Hit2DLayout();
        // The key is set after the reset, which would otherwise clear it to null and force a new
        // lookup on the next call.
        layout.klass = klass;
        // Each slot pairs an address inside the static layout with a managed field name, so the
        // read fills the cache directly. The strings must match the managed struct's field names;
        // a new field needs a member in Hit2DLayout, an entry here and a copy in WriteHit2D.
        const ScriptingFieldOffsetSlot fields[] = { { &layout.centroid, "m_Centroid" }, { &layout.point, "m_Point" },
                                                    { &layout.normal, "m_Normal" },     { &layout.distance, "m_Distance" },
                                                    { &layout.fraction, "m_Fraction" }, { &layout.collider, "m_Collider" } };
        if (klass != nullptr)
            ReadScriptingValueTypeFieldOffsets(klass, fields, sizeof(fields) / sizeof(fields[0]));
        return layout;
    }

    // Fills one managed hit at a raw address, which may be an array element or the record a single
    // cast was given. Fields go one by one because the managed offsets may differ from the native
    // ones, which rules out copying the whole struct.
    void WriteHit2D(void* record, const RaycastHit2D& hit)
    {
        const Hit2DLayout& layout = RaycastHit2DLayout();
        char* bytes = static_cast<char*>(record);
        // The target is only a byte address plus a runtime offset, so memcpy is used to write
        // without assuming a native type there. The sizes come from the native fields, so the
        // managed fields must be of the same width.
        std::memcpy(bytes + layout.centroid, &hit.centroid, sizeof(hit.centroid));
        std::memcpy(bytes + layout.point, &hit.point, sizeof(hit.point));
        std::memcpy(bytes + layout.normal, &hit.normal, sizeof(hit.normal));
        std::memcpy(bytes + layout.distance, &hit.distance, sizeof(hit.distance));
        std::memcpy(bytes + layout.fraction, &hit.fraction, sizeof(hit.fraction));
        // The collider is not copied as bytes: the native pointer is turned into its scripting
        // object first, and the reference is stored through the scripting helper, not with memcpy.
        StoreScriptingReference(bytes + layout.collider, GetScriptingObject(hit.collider));
    }

    // Builds the result of the All casts, sized exactly to the hits. No hits gives an empty array,
    // while null means only that the managed hit class is missing.
    MonoArray* HitArray2D(const dynamic_array<RaycastHit2D>& hits)
    {
        MonoClass* klass = RaycastHit2DClass();
        if (klass == nullptr)
            return nullptr;
        MonoArray* array = CreateScriptingArray(klass, hits.size());
        // The step between elements comes from the managed array, not from sizeof(RaycastHit2D),
        // since the two records may differ in size. With a size of zero or less the loop is
        // skipped, because element addresses could not be worked out.
        const int elementSize = GetScriptingValueArrayElementSize(array);
        for (uint32_t i = 0; i < hits.size() && elementSize > 0; i++)
            WriteHit2D(ScriptingArrayElementAddressSized(array, elementSize, i), hits[i]);
        return array;
    }

    // The first hits that fit the caller's array; a null array raises before any query.
    bool HasResultArray(MonoArray* results)
    {
        if (results != nullptr)
            return true;
        RaiseNullExceptionNoMessage();
        return false;
    }

    // Fills a caller's array and returns how many entries count. The array must not be null, which
    // the NonAlloc calls make sure of through HasResultArray before they query.
    int WriteHits2D(MonoArray* results, const dynamic_array<RaycastHit2D>& hits)
    {
        // The smaller of the two lengths wins. With an array of 4 and 7 hits, 4 are written and 4
        // is returned; with an array of 10 and 3 hits, 3 is returned and elements 3 to 9 keep
        // their old contents. The explicit uintptr_t lets std::min compare two sizes that may have
        // different types.
        const int count = (int)std::min<uintptr_t>(GetScriptingArrayLength(results), hits.size());
        const int elementSize = GetScriptingValueArrayElementSize(results);
        for (int i = 0; i < count && elementSize > 0; i++)
            WriteHit2D(ScriptingArrayElementAddressSized(results, elementSize, (uintptr_t)i), hits[i]);
        return count;
    }

    // The single forms write the caller's record only for a hit.
    void WriteFirstHit(RaycastHit2D* record, const dynamic_array<RaycastHit2D>& hits)
    {
        // Takes the first entry in the order the query filled the list; nothing is sorted here.
        // The record is typed as a native hit but is written with the managed layout.
        if (record != nullptr && !hits.empty())
            WriteHit2D(record, hits[0]);
    }

    // The collider counterpart of HitArray2D. The elements are references and not value records,
    // so they are set through ScriptingArraySetObject and need no element size or field offsets.
    MonoArray* ColliderArray2D(const dynamic_array<Collider2D*>& colliders)
    {
        MonoClass* klass = Collider2DClass();
        if (klass == nullptr)
            return nullptr;
        MonoArray* array = CreateScriptingArray(klass, colliders.size());
        for (uint32_t i = 0; i < colliders.size(); i++)
            ScriptingArraySetObject(array, i, GetScriptingObject(colliders[i]));
        return array;
    }

    // Same limits as WriteHits2D: it stops at the shorter length, returns that count and leaves
    // the remaining slots as they were, so callers must read only the returned number of entries.
    int WriteColliders2D(MonoArray* results, const dynamic_array<Collider2D*>& colliders)
    {
        const int count = (int)std::min<uintptr_t>(GetScriptingArrayLength(results), colliders.size());
        for (int i = 0; i < count; i++)
            ScriptingArraySetObject(results, (uintptr_t)i, GetScriptingObject(colliders[i]));
        return count;
    }

    // An empty list becomes a null object, which is how the single overlap forms report that
    // nothing was found.
    MonoObject* FirstCollider(const dynamic_array<Collider2D*>& colliders)
    {
        return colliders.empty() ? nullptr : GetScriptingObject(colliders[0]);
    }

    // Without a module (tools, a process that never started it) every query finds nothing.
    Physics2DManager* Manager()
    {
        // Fetched anew on each use and never stored here, so each caller tests the result for null
        // before going through it.
        return GetPhysics2DManager();
    }

    // May be null, and each accessor below checks for that: getters then return zero or false, and
    // setters drop the value.
    Physics2DSettings* Settings()
    {
        return GetPhysics2DSettingsPtr();
    }

    // Settings.

    int Physics2D_get_velocityIterations()
    {
        return Settings() != nullptr ? Settings()->GetVelocityIterations() : 0;
    }
    // The value is handed on unchanged; no clamping happens at this level.
    void Physics2D_set_velocityIterations(int value)
    {
        if (Settings() != nullptr)
            Settings()->SetVelocityIterations(value);
    }
    int Physics2D_get_positionIterations()
    {
        return Settings() != nullptr ? Settings()->GetPositionIterations() : 0;
    }
    void Physics2D_set_positionIterations(int value)
    {
        if (Settings() != nullptr)
            Settings()->SetPositionIterations(value);
    }
    // The vector travels through a pointer in both directions. Without settings the getter does
    // not touch the output, so the caller keeps whatever it had there.
    void Physics2D_INTERNAL_get_gravity(Vector2f* value)
    {
        if (value != nullptr && Settings() != nullptr)
            *value = Settings()->GetGravity();
    }
    void Physics2D_INTERNAL_set_gravity(const Vector2f* value)
    {
        if (value != nullptr && Settings() != nullptr)
            Settings()->SetGravity(*value);
    }
    // The null test must come first: && stops there and gives false when there are no settings.
    MonoBoolean Physics2D_get_raycastsHitTriggers()
    {
        return Settings() != nullptr && Settings()->GetRaycastsHitTriggers();
    }
    // MonoBoolean is an integer type, so comparing with 0 turns any non-zero value, such as 2,
    // into a plain true.
    void Physics2D_set_raycastsHitTriggers(MonoBoolean value)
    {
        if (Settings() != nullptr)
            Settings()->SetRaycastsHitTriggers(value != 0);
    }
    MonoBoolean Physics2D_get_deleteStopsCallbacks()
    {
        return Settings() != nullptr && Settings()->GetDeleteStopsCallbacks();
    }
    void Physics2D_set_deleteStopsCallbacks(MonoBoolean value)
    {
        if (Settings() != nullptr)
            Settings()->SetDeleteStopsCallbacks(value != 0);
    }

// Generates one float getter and setter pair. Two spellings are needed because the preprocessor
// can't change case: timeToSleep names the functions Physics2D_get_timeToSleep and
// Physics2D_set_timeToSleep, while TimeToSleep selects GetTimeToSleep and SetTimeToSleep on the
// settings.
#define DUROZ_PHYSICS2D_SOLVER_VALUE(name, Name)                                 \
    float Physics2D_get_##name()                                                 \
    {                                                                            \
        return Settings() != nullptr ? Settings()->Get##Name() : 0.0f;           \
    }                                                                            \
    void Physics2D_set_##name(float value)                                       \
    {                                                                            \
        if (Settings() != nullptr)                                               \
            Settings()->Set##Name(value);                                        \
    }
    // A value added to this list is not reachable from managed code until its get_ and set_ names
    // are also entered in kPhysics2DBindings.
    DUROZ_PHYSICS2D_SOLVER_VALUE(velocityThreshold, VelocityThreshold)
    DUROZ_PHYSICS2D_SOLVER_VALUE(maxLinearCorrection, MaxLinearCorrection)
    DUROZ_PHYSICS2D_SOLVER_VALUE(maxAngularCorrection, MaxAngularCorrection)
    DUROZ_PHYSICS2D_SOLVER_VALUE(maxTranslationSpeed, MaxTranslationSpeed)
    DUROZ_PHYSICS2D_SOLVER_VALUE(maxRotationSpeed, MaxRotationSpeed)
    DUROZ_PHYSICS2D_SOLVER_VALUE(baumgarteScale, BaumgarteScale)
    DUROZ_PHYSICS2D_SOLVER_VALUE(baumgarteTOIScale, BaumgarteTOIScale)
    DUROZ_PHYSICS2D_SOLVER_VALUE(timeToSleep, TimeToSleep)
    DUROZ_PHYSICS2D_SOLVER_VALUE(linearSleepTolerance, LinearSleepTolerance)
    DUROZ_PHYSICS2D_SOLVER_VALUE(angularSleepTolerance, AngularSleepTolerance)
#undef DUROZ_PHYSICS2D_SOLVER_VALUE

    void Physics2D_IgnoreCollision(MonoObject* a, MonoObject* b, MonoBoolean ignore)
    {
        // Ignored pairs of colliders are held by the manager, unlike ignored layers, which are
        // held by the settings. Without a manager the request is dropped and not remembered for
        // later.
        if (Manager() != nullptr)
            Manager()->IgnoreCollision(ScriptingObjectToObject<Collider2D>(a), ScriptingObjectToObject<Collider2D>(b), ignore != 0);
    }
    // Reports false, meaning the pair is not ignored, when there is no manager to ask.
    MonoBoolean Physics2D_GetIgnoreCollision(MonoObject* a, MonoObject* b)
    {
        return Manager() != nullptr && Manager()->GetIgnoreCollision(ScriptingObjectToObject<Collider2D>(a), ScriptingObjectToObject<Collider2D>(b));
    }
    // Works on the settings alone, so layer filtering can be changed even while no physics manager
    // exists. Both layer indices are passed on as given.
    void Physics2D_IgnoreLayerCollision(int layerA, int layerB, MonoBoolean ignore)
    {
        if (Settings() != nullptr)
            Settings()->IgnoreLayerCollision(layerA, layerB, ignore != 0);
    }
    MonoBoolean Physics2D_GetIgnoreLayerCollision(int layerA, int layerB)
    {
        return Settings() != nullptr && Settings()->GetIgnoreLayerCollision(layerA, layerB);
    }

    // Casts: each family runs its query into a temporary list, then hands out its form.

    template<class Query>
    dynamic_array<RaycastHit2D> Hits(Query query)
    {
        // The list uses the temporary allocator and is returned by value to live only until the
        // end of the caller's expression. Whoever receives it must copy the hits out before then,
        // as WriteFirstHit, HitArray2D and WriteHits2D do.
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        // The query gets a reference, so the lambdas need no null test of their own. Without a
        // manager they never run, their pointer arguments are not read, and the list stays empty.
        if (Manager() != nullptr)
            query(*Manager(), hits);
        return hits;
    }

// Makes the single and All forms of one cast. For Raycast these are
// Physics2D_INTERNAL_CALL_Internal_Raycast and Physics2D_INTERNAL_CALL_RaycastAll. The call text
// is pasted into a lambda, so it must use the names manager and hits. Both forms run the same full
// query; the single one then uses only the first hit. NonAlloc forms are written by hand below,
// because their results array sits in the middle of the parameters.
#define DUROZ_PHYSICS2D_CAST_FORMS(family, params, args, call)                                          \
    void Physics2D_INTERNAL_CALL_Internal_##family(params, RaycastHit2D* hit)                             \
    {                                                                                                   \
        WriteFirstHit(hit, Hits([&](Physics2DManager& manager, dynamic_array<RaycastHit2D>& hits) { call; })); \
    }                                                                                                   \
    MonoArray* Physics2D_INTERNAL_CALL_##family##All(params)                                            \
    {                                                                                                   \
        return HitArray2D(Hits([&](Physics2DManager& manager, dynamic_array<RaycastHit2D>& hits) { call; })); \
    }

// Macro arguments are split at bare commas before they are expanded, so a parameter list written
// with real commas would break into several arguments. This name keeps it as one and turns into a
// comma only after the split. The commas inside the call text are protected by its parentheses.
#define DUROZ_COMMA ,
    // Expands, for the single form, to a function taking start, end, mask, minDepth, maxDepth and
    // then the hit record. Parameter names here must match those used in the call text.
    DUROZ_PHYSICS2D_CAST_FORMS(Linecast, const Vector2f* start DUROZ_COMMA const Vector2f* end DUROZ_COMMA int mask DUROZ_COMMA float minDepth DUROZ_COMMA float maxDepth, ,
                               manager.Linecast(*start, *end, mask, minDepth, maxDepth, hits))
    DUROZ_PHYSICS2D_CAST_FORMS(Raycast, const Vector2f* origin DUROZ_COMMA const Vector2f* direction DUROZ_COMMA float distance DUROZ_COMMA int mask DUROZ_COMMA float minDepth DUROZ_COMMA float maxDepth, ,
                               manager.Raycast(*origin, *direction, distance, mask, minDepth, maxDepth, hits))
    DUROZ_PHYSICS2D_CAST_FORMS(CircleCast, const Vector2f* origin DUROZ_COMMA float radius DUROZ_COMMA const Vector2f* direction DUROZ_COMMA float distance DUROZ_COMMA int mask DUROZ_COMMA float minDepth DUROZ_COMMA float maxDepth, ,
                               manager.CircleCast(*origin, radius, *direction, distance, mask, minDepth, maxDepth, hits))
    DUROZ_PHYSICS2D_CAST_FORMS(BoxCast, const Vector2f* origin DUROZ_COMMA const Vector2f* size DUROZ_COMMA float angle DUROZ_COMMA const Vector2f* direction DUROZ_COMMA float distance DUROZ_COMMA int mask DUROZ_COMMA float minDepth DUROZ_COMMA float maxDepth, ,
                               manager.BoxCast(*origin, *size, angle, *direction, distance, mask, minDepth, maxDepth, hits))
    DUROZ_PHYSICS2D_CAST_FORMS(GetRayIntersection, const Ray* ray DUROZ_COMMA float distance DUROZ_COMMA int mask, ,
                               manager.GetRayIntersection(*ray, distance, mask, hits))
#undef DUROZ_COMMA
#undef DUROZ_PHYSICS2D_CAST_FORMS

    int Physics2D_INTERNAL_CALL_LinecastNonAlloc(const Vector2f* start, const Vector2f* end, MonoArray* results, int mask, float minDepth, float maxDepth)
    {
        // A null array leaves here before Hits runs, so no query is spent on it. The 0 says that
        // no entries were written.
        if (!HasResultArray(results))
            return 0;
        // The lambda captures by reference, which is sound because Hits runs it before returning
        // and keeps no copy of it.
        return WriteHits2D(results, Hits([&](Physics2DManager& manager, dynamic_array<RaycastHit2D>& hits) {
                               manager.Linecast(*start, *end, mask, minDepth, maxDepth, hits);
                           }));
    }
    // The results array comes between direction and distance, not at the end. Internal calls are
    // bound by name, so a changed parameter order here must be matched in the managed declaration.
    int Physics2D_INTERNAL_CALL_RaycastNonAlloc(const Vector2f* origin, const Vector2f* direction, MonoArray* results, float distance, int mask,
                                                float minDepth, float maxDepth)
    {
        if (!HasResultArray(results))
            return 0;
        return WriteHits2D(results, Hits([&](Physics2DManager& manager, dynamic_array<RaycastHit2D>& hits) {
                               manager.Raycast(*origin, *direction, distance, mask, minDepth, maxDepth, hits);
                           }));
    }
    // The radius is passed by value between two vector pointers, and the results array follows the
    // direction, as in the ray form.
    int Physics2D_INTERNAL_CALL_CircleCastNonAlloc(const Vector2f* origin, float radius, const Vector2f* direction, MonoArray* results, float distance,
                                                   int mask, float minDepth, float maxDepth)
    {
        if (!HasResultArray(results))
            return 0;
        return WriteHits2D(results, Hits([&](Physics2DManager& manager, dynamic_array<RaycastHit2D>& hits) {
                               manager.CircleCast(*origin, radius, *direction, distance, mask, minDepth, maxDepth, hits);
                           }));
    }
    // Size and angle describe the box, and direction and distance its path; the results array
    // again separates the direction from the distance.
    int Physics2D_INTERNAL_CALL_BoxCastNonAlloc(const Vector2f* origin, const Vector2f* size, float angle, const Vector2f* direction, MonoArray* results,
                                                float distance, int mask, float minDepth, float maxDepth)
    {
        if (!HasResultArray(results))
            return 0;
        return WriteHits2D(results, Hits([&](Physics2DManager& manager, dynamic_array<RaycastHit2D>& hits) {
                               manager.BoxCast(*origin, *size, angle, *direction, distance, mask, minDepth, maxDepth, hits);
                           }));
    }
    // Takes a Ray and, unlike the other casts, has no minDepth and maxDepth to pass on.
    int Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc(const Ray* ray, MonoArray* results, float distance, int mask)
    {
        if (!HasResultArray(results))
            return 0;
        return WriteHits2D(results, Hits([&](Physics2DManager& manager, dynamic_array<RaycastHit2D>& hits) {
                               manager.GetRayIntersection(*ray, distance, mask, hits);
                           }));
    }

    // Overlaps.

    template<class Query>
    dynamic_array<Collider2D*> Colliders(Query query)
    {
        // The collider version of Hits, with the same rules: a temporary list, empty without a
        // manager, to be used within the caller's expression. It holds native pointers, which the
        // form functions turn into scripting objects.
        dynamic_array<Collider2D*> colliders(kMemTempAlloc);
        if (Manager() != nullptr)
            query(*Manager(), colliders);
        return colliders;
    }

// Makes all three forms of one overlap query. Here NonAlloc fits the macro too, because the
// results array always follows the shape's own parameters and comes before mask. Since mask,
// minDepth and maxDepth are declared by the macro, params must list only the shape. For
// OverlapCircle the NonAlloc form takes point, radius, results, mask, minDepth, maxDepth.
#define DUROZ_PHYSICS2D_OVERLAP_FORMS(family, params, call)                                                             \
    MonoObject* Physics2D_INTERNAL_CALL_##family(params, int mask, float minDepth, float maxDepth)                      \
    {                                                                                                                   \
        return FirstCollider(Colliders([&](Physics2DManager& manager, dynamic_array<Collider2D*>& colliders) { call; }));   \
    }                                                                                                                   \
    MonoArray* Physics2D_INTERNAL_CALL_##family##All(params, int mask, float minDepth, float maxDepth)                  \
    {                                                                                                                   \
        return ColliderArray2D(Colliders([&](Physics2DManager& manager, dynamic_array<Collider2D*>& colliders) { call; })); \
    }                                                                                                                   \
    int Physics2D_INTERNAL_CALL_##family##NonAlloc(params, MonoArray* results, int mask, float minDepth, float maxDepth) \
    {                                                                                                                   \
        if (!HasResultArray(results))                                                                                   \
            return 0;                                                                                                   \
        return WriteColliders2D(results, Colliders([&](Physics2DManager& manager, dynamic_array<Collider2D*>& colliders) { call; })); \
    }

// Defined again because the cast section removed it; it serves the shapes below that have more
// than one parameter.
#define DUROZ_COMMA ,
    // The call text must use the names manager and colliders, which are the lambda's parameters,
    // along with the mask and depths from the macro's signature.
    DUROZ_PHYSICS2D_OVERLAP_FORMS(OverlapPoint, const Vector2f* point, manager.OverlapPoint(*point, mask, minDepth, maxDepth, colliders))
    DUROZ_PHYSICS2D_OVERLAP_FORMS(OverlapCircle, const Vector2f* point DUROZ_COMMA float radius,
                                  manager.OverlapCircle(*point, radius, mask, minDepth, maxDepth, colliders))
    DUROZ_PHYSICS2D_OVERLAP_FORMS(OverlapArea, const Vector2f* pointA DUROZ_COMMA const Vector2f* pointB,
                                  manager.OverlapArea(*pointA, *pointB, mask, minDepth, maxDepth, colliders))
#undef DUROZ_COMMA
#undef DUROZ_PHYSICS2D_OVERLAP_FORMS

#define DUROZ_PHYSICS2D_CALL(name) { "RivizAdudiv.Physics2D::" #name, &Physics2D_##name }
    const ScriptingInternalCall kPhysics2DBindings[] = {
        DUROZ_PHYSICS2D_CALL(get_velocityIterations),
        DUROZ_PHYSICS2D_CALL(set_velocityIterations),
        DUROZ_PHYSICS2D_CALL(get_positionIterations),
        DUROZ_PHYSICS2D_CALL(set_positionIterations),
        DUROZ_PHYSICS2D_CALL(INTERNAL_get_gravity),
        DUROZ_PHYSICS2D_CALL(INTERNAL_set_gravity),
        DUROZ_PHYSICS2D_CALL(get_raycastsHitTriggers),
        DUROZ_PHYSICS2D_CALL(set_raycastsHitTriggers),
        DUROZ_PHYSICS2D_CALL(get_deleteStopsCallbacks),
        DUROZ_PHYSICS2D_CALL(set_deleteStopsCallbacks),
        DUROZ_PHYSICS2D_CALL(get_velocityThreshold),
        DUROZ_PHYSICS2D_CALL(set_velocityThreshold),
        DUROZ_PHYSICS2D_CALL(get_maxLinearCorrection),
        DUROZ_PHYSICS2D_CALL(set_maxLinearCorrection),
        DUROZ_PHYSICS2D_CALL(get_maxAngularCorrection),
        DUROZ_PHYSICS2D_CALL(set_maxAngularCorrection),
        DUROZ_PHYSICS2D_CALL(get_maxTranslationSpeed),
        DUROZ_PHYSICS2D_CALL(set_maxTranslationSpeed),
        DUROZ_PHYSICS2D_CALL(get_maxRotationSpeed),
        DUROZ_PHYSICS2D_CALL(set_maxRotationSpeed),
        DUROZ_PHYSICS2D_CALL(get_baumgarteScale),
        DUROZ_PHYSICS2D_CALL(set_baumgarteScale),
        DUROZ_PHYSICS2D_CALL(get_baumgarteTOIScale),
        DUROZ_PHYSICS2D_CALL(set_baumgarteTOIScale),
        DUROZ_PHYSICS2D_CALL(get_timeToSleep),
        DUROZ_PHYSICS2D_CALL(set_timeToSleep),
        DUROZ_PHYSICS2D_CALL(get_linearSleepTolerance),
        DUROZ_PHYSICS2D_CALL(set_linearSleepTolerance),
        DUROZ_PHYSICS2D_CALL(get_angularSleepTolerance),
        DUROZ_PHYSICS2D_CALL(set_angularSleepTolerance),
        DUROZ_PHYSICS2D_CALL(IgnoreCollision),
        DUROZ_PHYSICS2D_CALL(GetIgnoreCollision),
        DUROZ_PHYSICS2D_CALL(IgnoreLayerCollision),
        DUROZ_PHYSICS2D_CALL(GetIgnoreLayerCollision),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_Internal_Linecast),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_LinecastAll),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_LinecastNonAlloc),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_Internal_Raycast),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_RaycastAll),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_RaycastNonAlloc),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_Internal_CircleCast),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_CircleCastAll),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_CircleCastNonAlloc),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_Internal_BoxCast),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_BoxCastAll),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_BoxCastNonAlloc),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_Internal_GetRayIntersection),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_GetRayIntersectionAll),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_GetRayIntersectionNonAlloc),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_OverlapPoint),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_OverlapPointAll),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_OverlapPointNonAlloc),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_OverlapCircle),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_OverlapCircleAll),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_OverlapCircleNonAlloc),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_OverlapArea),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_OverlapAreaAll),
        DUROZ_PHYSICS2D_CALL(INTERNAL_CALL_OverlapAreaNonAlloc),
    };
#undef DUROZ_PHYSICS2D_CALL
}

// The bodies', materials', colliders' and joints' calls, registered with the world's
// (Rigidbody2DBindings.cpp, Collider2DBindings.cpp, Joint2DBindings.cpp).
void RegisterRigidbody2DBindings();
void RegisterCollider2DBindings();
void RegisterJoint2DBindings();

// The single entry point for the 2D physics calls: it registers the table above and then the calls
// of the other three binding groups.
void RegisterPhysics2DBindings()
{
    // The table is passed without a count and has no closing entry, so it must stay a real array
    // here; a plain pointer would lose its length.
    RegisterScriptingInternalCalls(kPhysics2DBindings);
    RegisterRigidbody2DBindings();
    RegisterCollider2DBindings();
    RegisterJoint2DBindings();
}
