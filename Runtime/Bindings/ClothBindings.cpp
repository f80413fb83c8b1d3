// The cloth internal calls of "RivizAdudiv.Cloth" and its classes and of the cloth renderer:
// one of the physics call tables. Every call resolves its instance with the raising resolver
// first; values go in and out in engine units.
#include "Runtime/Bindings/PhysicsBindings.h"

#include <cstring>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Mono/Host/CommonScriptingClasses.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Renderers/Mesh.h"

namespace
{
    namespace ClothCalls
    {
        // Builds a new managed Vector3 array holding a copy of the native values, shared by the
        // vertices and normals getters. The result is null when there is no MonoManager or its
        // Vector3 class is not set; an empty input still yields a real array of length 0, so a
        // caller can tell the two cases apart.
        MonoArray* VectorArray(const dynamic_array<Vector3f>& values)
        {
            MonoManager* manager = GetMonoManager();
            // The class comes from the manager's common classes, so a missing manager and a class
            // that was not found collapse into the same null test below.
            MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().vector3 : nullptr;
            if (klass == nullptr)
                return nullptr;
            MonoArray* result = CreateScriptingArray(klass, values.size());
            // The block copy relies on Vector3f having the same layout as the managed element:
            // three values move as 3 * sizeof(Vector3f) bytes in one go. With no values there is
            // no element 0 whose address could be taken, hence the guard.
            if (!values.empty())
                std::memcpy(ScriptingArrayElementAddressSized(result, sizeof(Vector3f), 0), values.data(), values.size() * sizeof(Vector3f));
            return result;
        }

// Generates a getter and setter for one float property of Klass. The names are pasted together, so
// (Cloth, damping, ...) gives Cloth_get_damping and Cloth_set_damping, and the table below finds
// them by pasting the same pieces; a name changed in one place must change in the other. When the
// instance does not resolve, the getter returns 0 and the setter does nothing, as the resolver has
// already raised.
#define DUROZ_CLOTH_FLOAT_CALLS(Klass, name, getter, setter)                             \
    float Klass##_get_##name(MonoObject* self)                                           \
    {                                                                                    \
        const Klass* cloth = ScriptingObjectToObjectOrRaise<Klass>(self);                \
        return cloth != nullptr ? cloth->getter() : 0.0f;                                \
    }                                                                                    \
    void Klass##_set_##name(MonoObject* self, float value)                               \
    {                                                                                    \
        if (Klass* cloth = ScriptingObjectToObjectOrRaise<Klass>(self))                  \
            cloth->setter(value);                                                        \
    }
// The bool variant of the pair above. MonoBoolean is an integer type, so the getter reduces its
// answer to exactly 1 or 0 and the setter treats every nonzero value as true. In the getter &&
// binds tighter than ?:, so an unresolved instance gives 0 without the native getter being called.
#define DUROZ_CLOTH_BOOL_CALLS(Klass, name, getter, setter)                              \
    MonoBoolean Klass##_get_##name(MonoObject* self)                                     \
    {                                                                                    \
        const Klass* cloth = ScriptingObjectToObjectOrRaise<Klass>(self);                \
        return cloth != nullptr && cloth->getter() ? 1 : 0;                              \
    }                                                                                    \
    void Klass##_set_##name(MonoObject* self, MonoBoolean value)                         \
    {                                                                                    \
        if (Klass* cloth = ScriptingObjectToObjectOrRaise<Klass>(self))                  \
            cloth->setter(value != 0);                                                   \
    }
// Vectors cross by pointer instead of by value, which is why the generated names carry INTERNAL_.
// The class is fixed to Cloth here, so the macro takes no Klass argument. The getter leaves *value
// untouched if the instance or the pointer is null; the setter reads a null pointer as the zero
// vector and still calls the native setter.
#define DUROZ_CLOTH_VECTOR_CALLS(name, getter, setter)                                   \
    void Cloth_INTERNAL_get_##name(MonoObject* self, Vector3f* value)                    \
    {                                                                                    \
        const Cloth* cloth = ScriptingObjectToObjectOrRaise<Cloth>(self);                \
        if (cloth != nullptr && value != nullptr)                                        \
            *value = cloth->getter();                                                    \
    }                                                                                    \
    void Cloth_INTERNAL_set_##name(MonoObject* self, const Vector3f* value)              \
    {                                                                                    \
        if (Cloth* cloth = ScriptingObjectToObjectOrRaise<Cloth>(self))                  \
            cloth->setter(value != nullptr ? *value : Vector3f(0.0f, 0.0f, 0.0f));       \
    }

        // These lines expand to the functions that the table at the end refers to. A property
        // added here stays invisible to scripts until it also gets a row there, and a row without
        // its function does not compile.
        DUROZ_CLOTH_FLOAT_CALLS(Cloth, bendingStiffness, GetBendingStiffness, SetBendingStiffness)
        DUROZ_CLOTH_FLOAT_CALLS(Cloth, stretchingStiffness, GetStretchingStiffness, SetStretchingStiffness)
        DUROZ_CLOTH_FLOAT_CALLS(Cloth, damping, GetDamping, SetDamping)
        DUROZ_CLOTH_FLOAT_CALLS(Cloth, thickness, GetThickness, SetThickness)
        DUROZ_CLOTH_VECTOR_CALLS(externalAcceleration, GetExternalAcceleration, SetExternalAcceleration)
        DUROZ_CLOTH_VECTOR_CALLS(randomAcceleration, GetRandomAcceleration, SetRandomAcceleration)
        DUROZ_CLOTH_BOOL_CALLS(Cloth, useGravity, GetUseGravity, SetUseGravity)
        DUROZ_CLOTH_BOOL_CALLS(Cloth, selfCollision, GetSelfCollision, SetSelfCollision)
        DUROZ_CLOTH_BOOL_CALLS(Cloth, enabled, GetEnabled, SetEnabled)

        MonoArray* Cloth_get_vertices(MonoObject* self)
        {
            const Cloth* cloth = ScriptingObjectToObjectOrRaise<Cloth>(self);
            // The script receives a copy of the simulated positions, so writing into the returned
            // array does not move the cloth. The table has no matching setter.
            return cloth != nullptr ? VectorArray(cloth->GetSimulationPositions()) : nullptr;
        }
        MonoArray* Cloth_get_normals(MonoObject* self)
        {
            const Cloth* cloth = ScriptingObjectToObjectOrRaise<Cloth>(self);
            // Same path as the vertices, but from the separate native list of normals; the array
            // is likewise built afresh on each call.
            return cloth != nullptr ? VectorArray(cloth->GetSimulationNormals()) : nullptr;
        }

        MonoObject* InteractiveCloth_get_mesh(MonoObject* self)
        {
            const InteractiveCloth* cloth = ScriptingObjectToObjectOrRaise<InteractiveCloth>(self);
            // The cast turns what GetMesh returns into a plain Mesh pointer. An unresolved cloth
            // and a cloth without a mesh both end as null, which the next line hands back as a
            // managed null instead of asking for a wrapper.
            Mesh* mesh = cloth != nullptr ? (Mesh*)cloth->GetMesh() : nullptr;
            return mesh != nullptr ? GetScriptingObject(mesh) : nullptr;
        }
        void InteractiveCloth_set_mesh(MonoObject* self, MonoObject* mesh)
        {
            // Only the cloth goes through the raising resolver. The mesh argument uses the plain
            // one, and its result is wrapped in a PPtr because that is the form SetMesh takes.
            if (InteractiveCloth* cloth = ScriptingObjectToObjectOrRaise<InteractiveCloth>(self))
                cloth->SetMesh(PPtr<Mesh>(ScriptingObjectToObject<Mesh>(mesh)));
        }
        // The same macro as for Cloth, now with InteractiveCloth as Klass. The instance is
        // resolved as an InteractiveCloth, and the pasted names start with InteractiveCloth_, so
        // they cannot clash with the Cloth functions.
        DUROZ_CLOTH_FLOAT_CALLS(InteractiveCloth, friction, GetFriction, SetFriction)
        DUROZ_CLOTH_FLOAT_CALLS(InteractiveCloth, density, GetDensity, SetDensity)
        DUROZ_CLOTH_FLOAT_CALLS(InteractiveCloth, pressure, GetPressure, SetPressure)
        DUROZ_CLOTH_FLOAT_CALLS(InteractiveCloth, collisionResponse, GetCollisionResponse, SetCollisionResponse)
        DUROZ_CLOTH_FLOAT_CALLS(InteractiveCloth, tearFactor, GetTearFactor, SetTearFactor)
        DUROZ_CLOTH_FLOAT_CALLS(InteractiveCloth, attachmentTearFactor, GetAttachmentTearFactor, SetAttachmentTearFactor)
        DUROZ_CLOTH_FLOAT_CALLS(InteractiveCloth, attachmentResponse, GetAttachmentResponse, SetAttachmentResponse)
        MonoBoolean InteractiveCloth_get_isTeared(MonoObject* self)
        {
            const InteractiveCloth* cloth = ScriptingObjectToObjectOrRaise<InteractiveCloth>(self);
            // Scripts know this state as isTeared while the native side calls it IsTorn. It is
            // read-only: the table registers a getter row and no setter.
            return cloth != nullptr && cloth->IsTorn() ? 1 : 0;
        }
        void InteractiveCloth_INTERNAL_CALL_AddForceAtPosition(MonoObject* self, const Vector3f* force, const Vector3f* position, float radius, int mode)
        {
            // A null force or position is replaced by the zero vector on its own, so a null
            // position with force (0, 5, 0) applies that force at (0, 0, 0). The radius and the
            // mode number go on unchanged.
            if (InteractiveCloth* cloth = ScriptingObjectToObjectOrRaise<InteractiveCloth>(self))
                cloth->AddForceAtPosition(force != nullptr ? *force : Vector3f(0.0f, 0.0f, 0.0f), position != nullptr ? *position : Vector3f(0.0f, 0.0f, 0.0f),
                                          radius, mode);
        }
        void InteractiveCloth_AttachToCollider(MonoObject* self, MonoObject* collider, MonoBoolean tearable, MonoBoolean twoWayInteraction)
        {
            // The cloth must resolve or the call ends with the exception; the collider goes
            // through the plain resolver and its result is passed on as it is. Both flags are
            // turned from MonoBoolean into real bools here.
            if (InteractiveCloth* cloth = ScriptingObjectToObjectOrRaise<InteractiveCloth>(self))
                cloth->AttachToCollider(ScriptingObjectToObject<Collider>(collider), tearable != 0, twoWayInteraction != 0);
        }
        void InteractiveCloth_DetachFromCollider(MonoObject* self, MonoObject* collider)
        {
            if (InteractiveCloth* cloth = ScriptingObjectToObjectOrRaise<InteractiveCloth>(self))
                cloth->DetachFromCollider(ScriptingObjectToObject<Collider>(collider));
        }

        // Returns a managed copy of the skinning coefficients. The element class is not taken from
        // the common classes but looked up by name on each call, and the result is null when that
        // lookup or the cloth fails.
        MonoArray* SkinnedCloth_get_coefficients(MonoObject* self)
        {
            const SkinnedCloth* cloth = ScriptingObjectToObjectOrRaise<SkinnedCloth>(self);
            MonoManager* manager = GetMonoManager();
            MonoClass* klass = manager != nullptr ? manager->FindEngineClass("ClothSkinningCoefficient", false) : nullptr;
            if (cloth == nullptr || klass == nullptr)
                return nullptr;
            // Held by reference, so the length and the bytes copied below come from the same
            // native list and no temporary copy is made.
            const dynamic_array<ClothConstrainCoefficients>& coefficients = cloth->GetCoefficients();
            MonoArray* result = CreateScriptingArray(klass, coefficients.size());
            // The elements are copied as raw bytes, so the managed ClothSkinningCoefficient must
            // match ClothConstrainCoefficients field for field and in size. A field added on one
            // side only would shift every element after the first.
            if (!coefficients.empty())
                std::memcpy(ScriptingArrayElementAddressSized(result, sizeof(ClothConstrainCoefficients), 0), coefficients.data(),
                            coefficients.size() * sizeof(ClothConstrainCoefficients));
            return result;
        }
        // Takes the managed elements as a native pointer and a count. A null array and an empty
        // one are treated alike: both reach SetCoefficients as (nullptr, 0), so the assignment is
        // still carried out, not skipped.
        void SkinnedCloth_set_coefficients(MonoObject* self, MonoArray* coefficients)
        {
            SkinnedCloth* cloth = ScriptingObjectToObjectOrRaise<SkinnedCloth>(self);
            if (cloth == nullptr)
                return;
            const size_t count = coefficients != nullptr ? (size_t)GetScriptingArrayLength(coefficients) : 0;
            // Points straight into the managed array's storage, with no copy made here, and
            // depends on the same matching layout as the getter. The address of element 0 is taken
            // only when there is such an element.
            const ClothConstrainCoefficients* data =
                count != 0 ? reinterpret_cast<const ClothConstrainCoefficients*>(ScriptingArrayElementAddressSized(coefficients, sizeof(ClothConstrainCoefficients), 0))
                           : nullptr;
            cloth->SetCoefficients(data, count);
        }
        DUROZ_CLOTH_FLOAT_CALLS(SkinnedCloth, worldVelocityScale, GetWorldVelocityScale, SetWorldVelocityScale)
        DUROZ_CLOTH_FLOAT_CALLS(SkinnedCloth, worldAccelerationScale, GetWorldAccelerationScale, SetWorldAccelerationScale)
        void SkinnedCloth_SetEnabledFading(MonoObject* self, MonoBoolean enabled, float fadeTime)
        {
            // The flag and the fade time travel together in one call, so this is a method row in
            // the table and not a property pair.
            if (SkinnedCloth* cloth = ScriptingObjectToObjectOrRaise<SkinnedCloth>(self))
                cloth->SetEnabledFading(enabled != 0, fadeTime);
        }

        // ClothRenderer is a class of its own beside the cloth classes; the macro accepts it
        // because it needs nothing more than a resolvable type with a fitting getter and setter.
        DUROZ_CLOTH_BOOL_CALLS(ClothRenderer, pauseWhenNotVisible, GetPauseWhenNotVisible, SetPauseWhenNotVisible)

#undef DUROZ_CLOTH_FLOAT_CALLS
#undef DUROZ_CLOTH_BOOL_CALLS
#undef DUROZ_CLOTH_VECTOR_CALLS

#define DUROZ_CLOTH_CALL(klass, method) { "RivizAdudiv." #klass "::" #method, &klass##_##method }
#define DUROZ_CLOTH_PAIR(klass, name) DUROZ_CLOTH_CALL(klass, get_##name), DUROZ_CLOTH_CALL(klass, set_##name)

        const ScriptingInternalCall kClothBindings[] = {
            DUROZ_CLOTH_PAIR(Cloth, bendingStiffness),
            DUROZ_CLOTH_PAIR(Cloth, stretchingStiffness),
            DUROZ_CLOTH_PAIR(Cloth, damping),
            DUROZ_CLOTH_PAIR(Cloth, thickness),
            DUROZ_CLOTH_CALL(Cloth, INTERNAL_get_externalAcceleration),
            DUROZ_CLOTH_CALL(Cloth, INTERNAL_set_externalAcceleration),
            DUROZ_CLOTH_CALL(Cloth, INTERNAL_get_randomAcceleration),
            DUROZ_CLOTH_CALL(Cloth, INTERNAL_set_randomAcceleration),
            DUROZ_CLOTH_PAIR(Cloth, useGravity),
            DUROZ_CLOTH_PAIR(Cloth, selfCollision),
            DUROZ_CLOTH_PAIR(Cloth, enabled),
            DUROZ_CLOTH_CALL(Cloth, get_vertices),
            DUROZ_CLOTH_CALL(Cloth, get_normals),
            DUROZ_CLOTH_PAIR(ClothRenderer, pauseWhenNotVisible),
            DUROZ_CLOTH_PAIR(InteractiveCloth, mesh),
            DUROZ_CLOTH_PAIR(InteractiveCloth, friction),
            DUROZ_CLOTH_PAIR(InteractiveCloth, density),
            DUROZ_CLOTH_PAIR(InteractiveCloth, pressure),
            DUROZ_CLOTH_PAIR(InteractiveCloth, collisionResponse),
            DUROZ_CLOTH_PAIR(InteractiveCloth, tearFactor),
            DUROZ_CLOTH_PAIR(InteractiveCloth, attachmentTearFactor),
            DUROZ_CLOTH_PAIR(InteractiveCloth, attachmentResponse),
            DUROZ_CLOTH_CALL(InteractiveCloth, get_isTeared),
            DUROZ_CLOTH_CALL(InteractiveCloth, INTERNAL_CALL_AddForceAtPosition),
            DUROZ_CLOTH_CALL(InteractiveCloth, AttachToCollider),
            DUROZ_CLOTH_CALL(InteractiveCloth, DetachFromCollider),
            DUROZ_CLOTH_PAIR(SkinnedCloth, coefficients),
            DUROZ_CLOTH_PAIR(SkinnedCloth, worldVelocityScale),
            DUROZ_CLOTH_PAIR(SkinnedCloth, worldAccelerationScale),
            DUROZ_CLOTH_CALL(SkinnedCloth, SetEnabledFading),
        };

#undef DUROZ_CLOTH_CALL
#undef DUROZ_CLOTH_PAIR
    }
}

// Hands out the cloth table together with its length. The table sits in an unnamed namespace, so
// this function is how code elsewhere gets at it.
const ScriptingInternalCall* GetClothInternalCalls(size_t& count)
{
    // The length has to be worked out here, where the array type is still visible; the returned
    // pointer no longer carries it and the table has no end marker. It counts expanded entries,
    // and a PAIR row adds two: 19 pairs and 11 single calls give 49.
    count = sizeof(ClothCalls::kClothBindings) / sizeof(ClothCalls::kClothBindings[0]);
    return ClothCalls::kClothBindings;
}
