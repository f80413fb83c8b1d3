/*
 * Compares native structs with the managed value types they stand for, so that bindings can cast
 * managed memory to a struct without converting it. A static table built from offsetof and sizeof
 * supplies the native half, and the running Mono runtime supplies the other half, because field
 * placement is settled when a class is loaded. The main test takes each table row, finds the
 * managed class by name, then compares total size, number of instance fields, and the offset and
 * width of each field. The rows do not depend on one another and the table is only read once
 * built. A second test pins one pointer-holding record to a literal size.
 */
#include <gtest/gtest.h>
#include <cstddef>
#include <string>
#include <vector>
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Bindings/CachingBindings.h"
#include "Runtime/Bindings/FontBindings.h"
#include "Runtime/Bindings/GUIStyleBindings.h"
#include "Runtime/Bindings/PhysicsBindings.h"
#include "Runtime/Bindings/ScriptingDeviceValues.h"
#include "Runtime/Bindings/ScriptingDrawMeshArguments.h"
#include "Runtime/Bindings/ScriptingMeshRecords.h"
#include "Runtime/Bindings/ScriptingParticleRecords.h"
#include "Runtime/Bindings/ScriptingRenderBuffer.h"
#include "Runtime/Bindings/ScriptingWebCamDevice.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/IMGUI/TextGeneratorPopulation.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"

namespace
{
    // One field as both sides must see it. This is an aggregate filled by position, in the order
    // name, offset, size. The last two have the same type, so swapping them in a hand-written
    // entry still compiles and shows up only as a failed comparison.
    struct MirrorField
    {
        // The spelling used by the managed class, which is looked up literally and often differs
        // from the native member: Rectf::x is listed as "m_XMin". The table stores string literals
        // here, so the pointer stays valid and nothing has to free it.
        const char* managedName;
        // Bytes from the start of the value itself, with no object header counted, since the
        // structs are laid over the raw value.
        size_t offset;
        // Width in bytes of this field alone, without any padding that follows it. A managed
        // reference counts as one pointer.
        size_t size;
    };

    // A native mirror of a managed value type of the engine assembly: the bindings read and write
    // the managed bytes through it, so size and every field must lie where the runtime puts them.
    struct MirrorRow
    {
        // The name handed to the class lookup. A nested type is written with a slash after its
        // outer class, which keeps "ParticleSystem/Particle" apart from the plain "Particle" of
        // the legacy records.
        const char* managedClass;
        // Size of the whole value including padding inside and at the end, which makes it the
        // distance between neighbouring elements of a managed array.
        size_t size;
        // List each managed instance field once. The order is free because fields are found by
        // name, but the number of entries is compared with the class, so a missing or repeated
        // entry changes the result.
        std::vector<MirrorField> fields;
    };

    // No engine code reads a two-dimensional ray; its layout is held all the same.
    struct Ray2DMirror
    {
        // The managed names for these two members are given in the table, so only their order and
        // types matter here.
        Vector2f origin;
        // Its offset is the size of Vector2f. With two 4-byte floats in that type, direction
        // starts at byte 8 and the whole mirror takes 16.
        Vector2f direction;
    };

// Takes both numbers from the compiler, so a changed native struct changes its row without an edit
// here. sizeof(Native::member) needs no object because its operand is never evaluated. offsetof is
// guaranteed only for standard-layout types, so a mirror should stay a plain struct. For
// ScriptingRenderBuffer::bufferPtr in a 64-bit build this gives offset 8 and size 8. An array
// member would come out as one entry of the array's full size, so BoneInfluence and the extra
// member of ParticleScriptRecord are split by hand into 4-byte entries, as in weight + 12 for
// m_Weight3.
#define DUROZ_MIRROR_FIELD(Native, member, managedName) \
    MirrorField { managedName, offsetof(Native, member), sizeof(Native::member) }
// The managed matrix has sixteen separate floats where the native one has a single array, so each
// element is located by index. The managed name gives the row, then the column, while storage runs
// down the columns: index = column * 4 + row. For m23 that is 3 * 4 + 2 = 14, which is 56 bytes
// past the start of m_Data. Exchanging row and column would describe a transposed matrix, with the
// same total size and field count but different offsets.
#define DUROZ_MATRIX_ELEMENT(name, index) \
    MirrorField { name, offsetof(Matrix4x4f, m_Data) + (index) * sizeof(float), sizeof(float) }

    // One row per mirror; a binding that reads or writes a value type in place adds its row.
    const std::vector<MirrorRow>& MirrorRows()
    {
        // The newer and the older acceleration event share one native record.
        static const std::vector<MirrorField> accelerationFields = {
            DUROZ_MIRROR_FIELD(ScriptingAccelerationEvent, x, "x"), DUROZ_MIRROR_FIELD(ScriptingAccelerationEvent, y, "y"),
            DUROZ_MIRROR_FIELD(ScriptingAccelerationEvent, z, "z"), DUROZ_MIRROR_FIELD(ScriptingAccelerationEvent, deltaTime, "m_TimeDelta")
        };
        // Built on the first call and kept for the rest of the run. The shared acceleration fields
        // have to be initialised before it, since two rows copy them. ContactPoint and
        // ClothSkinningCoefficient use literal numbers instead of a native type: 12 + 12 + 8 + 8 =
        // 40 for two vectors and two references, and four floats of 4 for 16. The 8-byte
        // references make the ContactPoint row correct only where pointers have 64 bits. A literal
        // row does not follow a change in native code and has to be edited by hand.
        static const std::vector<MirrorRow> rows = {
            { "TreeInstance",
              sizeof(TreeInstance),
              { DUROZ_MIRROR_FIELD(TreeInstance, position, "m_Position"), DUROZ_MIRROR_FIELD(TreeInstance, widthScale, "m_WidthScale"),
                DUROZ_MIRROR_FIELD(TreeInstance, heightScale, "m_HeightScale"), DUROZ_MIRROR_FIELD(TreeInstance, color, "m_Color"),
                DUROZ_MIRROR_FIELD(TreeInstance, lightmapColor, "m_LightmapColor"), DUROZ_MIRROR_FIELD(TreeInstance, index, "m_Index"),
                DUROZ_MIRROR_FIELD(TreeInstance, distance, "m_TemporaryDistance") } },
            { "CacheIndex",
              sizeof(CacheIndexNative),
              { DUROZ_MIRROR_FIELD(CacheIndexNative, name, "name"), DUROZ_MIRROR_FIELD(CacheIndexNative, bytesUsed, "bytesUsed"),
                DUROZ_MIRROR_FIELD(CacheIndexNative, expires, "expires") } },
            { "Internal_DrawArguments",
              sizeof(ScriptingGUIStyleDrawArguments),
              { DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawArguments, style, "target"), DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawArguments, position, "position"),
                DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawArguments, isHover, "isHover"), DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawArguments, isActive, "isActive"),
                DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawArguments, on, "on"),
                DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawArguments, hasKeyboardFocus, "hasKeyboardFocus") } },
            { "Internal_DrawWithTextSelectionArguments",
              sizeof(ScriptingGUIStyleDrawWithTextSelectionArguments),
              { DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawWithTextSelectionArguments, style, "target"),
                DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawWithTextSelectionArguments, position, "position"),
                DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawWithTextSelectionArguments, firstSelectedIndex, "firstPos"),
                DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawWithTextSelectionArguments, lastSelectedIndex, "lastPos"),
                DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawWithTextSelectionArguments, cursorColor, "cursorColor"),
                DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawWithTextSelectionArguments, selectionColor, "selectionColor"),
                DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawWithTextSelectionArguments, isHover, "isHover"),
                DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawWithTextSelectionArguments, isActive, "isActive"),
                DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawWithTextSelectionArguments, on, "on"),
                DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawWithTextSelectionArguments, hasKeyboardFocus, "hasKeyboardFocus"),
                DUROZ_MIRROR_FIELD(ScriptingGUIStyleDrawWithTextSelectionArguments, drawSelectionAsComposition, "drawSelectionAsComposition") } },
            { "Vector2", sizeof(Vector2f), { DUROZ_MIRROR_FIELD(Vector2f, x, "x"), DUROZ_MIRROR_FIELD(Vector2f, y, "y") } },
            { "NetworkPlayer", sizeof(NetworkPlayerNative), { DUROZ_MIRROR_FIELD(NetworkPlayerNative, index, "index") } },
            { "NetworkViewID", sizeof(NetworkViewIDNative), { DUROZ_MIRROR_FIELD(NetworkViewIDNative, a, "a"), DUROZ_MIRROR_FIELD(NetworkViewIDNative, b, "b"), DUROZ_MIRROR_FIELD(NetworkViewIDNative, c, "c") } },
            { "NetworkMessageInfo",
              sizeof(NetworkMessageInfoNative),
              { DUROZ_MIRROR_FIELD(NetworkMessageInfoNative, m_TimeStamp, "m_TimeStamp"), DUROZ_MIRROR_FIELD(NetworkMessageInfoNative, m_Sender, "m_Sender"),
                DUROZ_MIRROR_FIELD(NetworkMessageInfoNative, m_ViewID, "m_ViewID") } },
            { "Vector3", sizeof(Vector3f), { DUROZ_MIRROR_FIELD(Vector3f, x, "x"), DUROZ_MIRROR_FIELD(Vector3f, y, "y"), DUROZ_MIRROR_FIELD(Vector3f, z, "z") } },
            { "Vector4",
              sizeof(Vector4f),
              { DUROZ_MIRROR_FIELD(Vector4f, x, "x"), DUROZ_MIRROR_FIELD(Vector4f, y, "y"), DUROZ_MIRROR_FIELD(Vector4f, z, "z"), DUROZ_MIRROR_FIELD(Vector4f, w, "w") } },
            { "Quaternion",
              sizeof(Quaternionf),
              { DUROZ_MIRROR_FIELD(Quaternionf, x, "x"), DUROZ_MIRROR_FIELD(Quaternionf, y, "y"), DUROZ_MIRROR_FIELD(Quaternionf, z, "z"),
                DUROZ_MIRROR_FIELD(Quaternionf, w, "w") } },
            { "Color",
              sizeof(ColorRGBAf),
              { DUROZ_MIRROR_FIELD(ColorRGBAf, r, "r"), DUROZ_MIRROR_FIELD(ColorRGBAf, g, "g"), DUROZ_MIRROR_FIELD(ColorRGBAf, b, "b"),
                DUROZ_MIRROR_FIELD(ColorRGBAf, a, "a") } },
            { "Color32",
              sizeof(ColorRGBA32),
              { DUROZ_MIRROR_FIELD(ColorRGBA32, r, "r"), DUROZ_MIRROR_FIELD(ColorRGBA32, g, "g"), DUROZ_MIRROR_FIELD(ColorRGBA32, b, "b"),
                DUROZ_MIRROR_FIELD(ColorRGBA32, a, "a") } },
            { "Rect",
              sizeof(Rectf),
              { DUROZ_MIRROR_FIELD(Rectf, x, "m_XMin"), DUROZ_MIRROR_FIELD(Rectf, y, "m_YMin"), DUROZ_MIRROR_FIELD(Rectf, width, "m_Width"),
                DUROZ_MIRROR_FIELD(Rectf, height, "m_Height") } },
            { "CharacterInfo",
              sizeof(ManagedCharacterInfo),
              { DUROZ_MIRROR_FIELD(ManagedCharacterInfo, index, "index"), DUROZ_MIRROR_FIELD(ManagedCharacterInfo, uv, "uv"),
                DUROZ_MIRROR_FIELD(ManagedCharacterInfo, vert, "vert"), DUROZ_MIRROR_FIELD(ManagedCharacterInfo, width, "width"),
                DUROZ_MIRROR_FIELD(ManagedCharacterInfo, size, "size"), DUROZ_MIRROR_FIELD(ManagedCharacterInfo, style, "style"),
                DUROZ_MIRROR_FIELD(ManagedCharacterInfo, flipped, "flipped") } },
            { "Matrix4x4",
              sizeof(Matrix4x4f),
              { DUROZ_MATRIX_ELEMENT("m00", 0), DUROZ_MATRIX_ELEMENT("m10", 1), DUROZ_MATRIX_ELEMENT("m20", 2), DUROZ_MATRIX_ELEMENT("m30", 3),
                DUROZ_MATRIX_ELEMENT("m01", 4), DUROZ_MATRIX_ELEMENT("m11", 5), DUROZ_MATRIX_ELEMENT("m21", 6), DUROZ_MATRIX_ELEMENT("m31", 7),
                DUROZ_MATRIX_ELEMENT("m02", 8), DUROZ_MATRIX_ELEMENT("m12", 9), DUROZ_MATRIX_ELEMENT("m22", 10), DUROZ_MATRIX_ELEMENT("m32", 11),
                DUROZ_MATRIX_ELEMENT("m03", 12), DUROZ_MATRIX_ELEMENT("m13", 13), DUROZ_MATRIX_ELEMENT("m23", 14), DUROZ_MATRIX_ELEMENT("m33", 15) } },
            { "Bounds", sizeof(AABB), { DUROZ_MIRROR_FIELD(AABB, m_Center, "m_Center"), DUROZ_MIRROR_FIELD(AABB, m_Extent, "m_Extents") } },
            { "Ray", sizeof(Ray), { DUROZ_MIRROR_FIELD(Ray, origin, "m_Origin"), DUROZ_MIRROR_FIELD(Ray, direction, "m_Direction") } },
            { "Ray2D", sizeof(Ray2DMirror), { DUROZ_MIRROR_FIELD(Ray2DMirror, origin, "m_Origin"), DUROZ_MIRROR_FIELD(Ray2DMirror, direction, "m_Direction") } },
            { "Plane", sizeof(Plane), { DUROZ_MIRROR_FIELD(Plane, normal, "m_Normal"), DUROZ_MIRROR_FIELD(Plane, distance, "m_Distance") } },
            { "Keyframe",
              sizeof(Keyframe),
              { DUROZ_MIRROR_FIELD(Keyframe, time, "m_Time"), DUROZ_MIRROR_FIELD(Keyframe, value, "m_Value"), DUROZ_MIRROR_FIELD(Keyframe, inSlope, "m_InTangent"),
                DUROZ_MIRROR_FIELD(Keyframe, outSlope, "m_OutTangent") } },
            { "RenderBuffer",
              sizeof(ScriptingRenderBuffer),
              { DUROZ_MIRROR_FIELD(ScriptingRenderBuffer, renderTextureInstanceID, "m_RenderTextureInstanceID"),
                DUROZ_MIRROR_FIELD(ScriptingRenderBuffer, bufferPtr, "m_BufferPtr") } },
            { "WebCamDevice",
              sizeof(ScriptingWebCamDevice),
              { DUROZ_MIRROR_FIELD(ScriptingWebCamDevice, m_Name, "m_Name"), DUROZ_MIRROR_FIELD(ScriptingWebCamDevice, m_Flags, "m_Flags") } },
            { "Internal_DrawMeshTRArguments",
              sizeof(DrawMeshTRArguments),
              { DUROZ_MIRROR_FIELD(DrawMeshTRArguments, layer, "layer"), DUROZ_MIRROR_FIELD(DrawMeshTRArguments, submeshIndex, "submeshIndex"),
                DUROZ_MIRROR_FIELD(DrawMeshTRArguments, rotation, "rotation"), DUROZ_MIRROR_FIELD(DrawMeshTRArguments, position, "position"),
                DUROZ_MIRROR_FIELD(DrawMeshTRArguments, castShadows, "castShadows"), DUROZ_MIRROR_FIELD(DrawMeshTRArguments, receiveShadows, "receiveShadows") } },
            { "Internal_DrawMeshMatrixArguments",
              sizeof(DrawMeshMatrixArguments),
              { DUROZ_MIRROR_FIELD(DrawMeshMatrixArguments, layer, "layer"), DUROZ_MIRROR_FIELD(DrawMeshMatrixArguments, submeshIndex, "submeshIndex"),
                DUROZ_MIRROR_FIELD(DrawMeshMatrixArguments, matrix, "matrix"), DUROZ_MIRROR_FIELD(DrawMeshMatrixArguments, castShadows, "castShadows"),
                DUROZ_MIRROR_FIELD(DrawMeshMatrixArguments, receiveShadows, "receiveShadows") } },
            { "Touch",
              sizeof(ScriptingTouch),
              { DUROZ_MIRROR_FIELD(ScriptingTouch, fingerId, "m_FingerId"), DUROZ_MIRROR_FIELD(ScriptingTouch, position, "m_Position"),
                DUROZ_MIRROR_FIELD(ScriptingTouch, rawPosition, "m_RawPosition"), DUROZ_MIRROR_FIELD(ScriptingTouch, deltaPosition, "m_PositionDelta"),
                DUROZ_MIRROR_FIELD(ScriptingTouch, deltaTime, "m_TimeDelta"), DUROZ_MIRROR_FIELD(ScriptingTouch, tapCount, "m_TapCount"),
                DUROZ_MIRROR_FIELD(ScriptingTouch, phase, "m_Phase") } },
            { "iPhoneTouch",
              sizeof(ScriptingIPhoneTouch),
              { DUROZ_MIRROR_FIELD(ScriptingIPhoneTouch, fingerId, "m_FingerId"), DUROZ_MIRROR_FIELD(ScriptingIPhoneTouch, position, "m_Position"),
                DUROZ_MIRROR_FIELD(ScriptingIPhoneTouch, deltaPosition, "m_PositionDelta"), DUROZ_MIRROR_FIELD(ScriptingIPhoneTouch, deltaTime, "m_TimeDelta"),
                DUROZ_MIRROR_FIELD(ScriptingIPhoneTouch, tapCount, "m_TapCount"), DUROZ_MIRROR_FIELD(ScriptingIPhoneTouch, phase, "m_Phase") } },
            { "AccelerationEvent", sizeof(ScriptingAccelerationEvent), accelerationFields },
            { "iPhoneAccelerationEvent", sizeof(ScriptingAccelerationEvent), accelerationFields },
            { "LocationInfo",
              sizeof(ScriptingLocationInfo),
              { DUROZ_MIRROR_FIELD(ScriptingLocationInfo, timestamp, "m_Timestamp"), DUROZ_MIRROR_FIELD(ScriptingLocationInfo, latitude, "m_Latitude"),
                DUROZ_MIRROR_FIELD(ScriptingLocationInfo, longitude, "m_Longitude"), DUROZ_MIRROR_FIELD(ScriptingLocationInfo, altitude, "m_Altitude"),
                DUROZ_MIRROR_FIELD(ScriptingLocationInfo, horizontalAccuracy, "m_HorizontalAccuracy"),
                DUROZ_MIRROR_FIELD(ScriptingLocationInfo, verticalAccuracy, "m_VerticalAccuracy") } },
            { "GradientColorKey",
              sizeof(GradientColorKey),
              { DUROZ_MIRROR_FIELD(GradientColorKey, color, "color"), DUROZ_MIRROR_FIELD(GradientColorKey, time, "time") } },
            { "GradientAlphaKey",
              sizeof(GradientAlphaKey),
              { DUROZ_MIRROR_FIELD(GradientAlphaKey, alpha, "alpha"), DUROZ_MIRROR_FIELD(GradientAlphaKey, time, "time") } },
            { "Resolution",
              sizeof(ScriptingResolution),
              { DUROZ_MIRROR_FIELD(ScriptingResolution, width, "m_Width"), DUROZ_MIRROR_FIELD(ScriptingResolution, height, "m_Height"),
                DUROZ_MIRROR_FIELD(ScriptingResolution, refreshRate, "m_RefreshRate") } },
            { "TouchScreenKeyboard_InternalConstructorHelperArguments",
              sizeof(ScriptingKeyboardArguments),
              { DUROZ_MIRROR_FIELD(ScriptingKeyboardArguments, keyboardType, "keyboardType"),
                DUROZ_MIRROR_FIELD(ScriptingKeyboardArguments, autocorrection, "autocorrection"),
                DUROZ_MIRROR_FIELD(ScriptingKeyboardArguments, multiline, "multiline"), DUROZ_MIRROR_FIELD(ScriptingKeyboardArguments, secure, "secure"),
                DUROZ_MIRROR_FIELD(ScriptingKeyboardArguments, alert, "alert") } },
            { "iPhoneKeyboard_InternalConstructorHelperArguments",
              sizeof(ScriptingIPhoneKeyboardArguments),
              { DUROZ_MIRROR_FIELD(ScriptingIPhoneKeyboardArguments, text, "text"),
                DUROZ_MIRROR_FIELD(ScriptingIPhoneKeyboardArguments, textPlaceholder, "textPlaceholder"),
                DUROZ_MIRROR_FIELD(ScriptingIPhoneKeyboardArguments, keyboardType, "keyboardType"),
                DUROZ_MIRROR_FIELD(ScriptingIPhoneKeyboardArguments, autocorrection, "autocorrection"),
                DUROZ_MIRROR_FIELD(ScriptingIPhoneKeyboardArguments, multiline, "multiline"),
                DUROZ_MIRROR_FIELD(ScriptingIPhoneKeyboardArguments, secure, "secure"),
                DUROZ_MIRROR_FIELD(ScriptingIPhoneKeyboardArguments, alert, "alert") } },
            { "BoneWeight",
              sizeof(BoneInfluence),
              { MirrorField{ "m_Weight0", offsetof(BoneInfluence, weight) + 0, 4 }, MirrorField{ "m_Weight1", offsetof(BoneInfluence, weight) + 4, 4 },
                MirrorField{ "m_Weight2", offsetof(BoneInfluence, weight) + 8, 4 }, MirrorField{ "m_Weight3", offsetof(BoneInfluence, weight) + 12, 4 },
                MirrorField{ "m_BoneIndex0", offsetof(BoneInfluence, boneIndex) + 0, 4 }, MirrorField{ "m_BoneIndex1", offsetof(BoneInfluence, boneIndex) + 4, 4 },
                MirrorField{ "m_BoneIndex2", offsetof(BoneInfluence, boneIndex) + 8, 4 }, MirrorField{ "m_BoneIndex3", offsetof(BoneInfluence, boneIndex) + 12, 4 } } },
            { "CombineInstance",
              sizeof(ScriptingCombineInstance),
              { DUROZ_MIRROR_FIELD(ScriptingCombineInstance, meshInstanceID, "m_MeshInstanceID"),
                DUROZ_MIRROR_FIELD(ScriptingCombineInstance, subMeshIndex, "m_SubMeshIndex"),
                DUROZ_MIRROR_FIELD(ScriptingCombineInstance, transform, "m_Transform") } },
            { "MeshSubsetCombineUtility/MeshInstance",
              sizeof(ScriptingMeshInstance),
              { DUROZ_MIRROR_FIELD(ScriptingMeshInstance, meshInstanceID, "meshInstanceID"),
                DUROZ_MIRROR_FIELD(ScriptingMeshInstance, transform, "transform"),
                DUROZ_MIRROR_FIELD(ScriptingMeshInstance, lightmapTilingOffset, "lightmapTilingOffset") } },
            { "MeshSubsetCombineUtility/SubMeshInstance",
              sizeof(ScriptingSubMeshInstance),
              { DUROZ_MIRROR_FIELD(ScriptingSubMeshInstance, meshInstanceID, "meshInstanceID"),
                DUROZ_MIRROR_FIELD(ScriptingSubMeshInstance, vertexOffset, "vertexOffset"),
                DUROZ_MIRROR_FIELD(ScriptingSubMeshInstance, gameObjectInstanceID, "gameObjectInstanceID"),
                DUROZ_MIRROR_FIELD(ScriptingSubMeshInstance, subMeshIndex, "subMeshIndex"),
                DUROZ_MIRROR_FIELD(ScriptingSubMeshInstance, transform, "transform") } },
            { "ParticleSystem/Particle",
              sizeof(ParticleScriptRecord),
              { DUROZ_MIRROR_FIELD(ParticleScriptRecord, position, "m_Position"), DUROZ_MIRROR_FIELD(ParticleScriptRecord, velocity, "m_Velocity"),
                DUROZ_MIRROR_FIELD(ParticleScriptRecord, animatedVelocity, "m_AnimatedVelocity"),
                DUROZ_MIRROR_FIELD(ParticleScriptRecord, axisOfRotation, "m_AxisOfRotation"), DUROZ_MIRROR_FIELD(ParticleScriptRecord, rotation, "m_Rotation"),
                DUROZ_MIRROR_FIELD(ParticleScriptRecord, rotationalSpeed, "m_AngularVelocity"), DUROZ_MIRROR_FIELD(ParticleScriptRecord, size, "m_Size"),
                DUROZ_MIRROR_FIELD(ParticleScriptRecord, color, "m_Color"), DUROZ_MIRROR_FIELD(ParticleScriptRecord, randomSeed, "m_RandomSeed"),
                DUROZ_MIRROR_FIELD(ParticleScriptRecord, lifetime, "m_Lifetime"), DUROZ_MIRROR_FIELD(ParticleScriptRecord, startLifetime, "m_StartLifetime"),
                MirrorField{ "m_EmitAccumulator0", offsetof(ParticleScriptRecord, extra), 4 },
                MirrorField{ "m_EmitAccumulator1", offsetof(ParticleScriptRecord, extra) + 4, 4 } } },
            { "ParticleSystem/CollisionEvent",
              sizeof(ParticleCollisionScriptEvent),
              { DUROZ_MIRROR_FIELD(ParticleCollisionScriptEvent, intersection, "m_Intersection"),
                DUROZ_MIRROR_FIELD(ParticleCollisionScriptEvent, normal, "m_Normal"), DUROZ_MIRROR_FIELD(ParticleCollisionScriptEvent, velocity, "m_Velocity"),
                DUROZ_MIRROR_FIELD(ParticleCollisionScriptEvent, colliderInstanceID, "m_ColliderInstanceID") } },
            { "Particle",
              sizeof(LegacyParticleScriptRecord),
              { DUROZ_MIRROR_FIELD(LegacyParticleScriptRecord, position, "m_Position"), DUROZ_MIRROR_FIELD(LegacyParticleScriptRecord, velocity, "m_Velocity"),
                DUROZ_MIRROR_FIELD(LegacyParticleScriptRecord, size, "m_Size"), DUROZ_MIRROR_FIELD(LegacyParticleScriptRecord, rotation, "m_Rotation"),
                DUROZ_MIRROR_FIELD(LegacyParticleScriptRecord, angularVelocity, "m_AngularVelocity"),
                DUROZ_MIRROR_FIELD(LegacyParticleScriptRecord, energy, "m_Energy"), DUROZ_MIRROR_FIELD(LegacyParticleScriptRecord, startEnergy, "m_StartEnergy"),
                DUROZ_MIRROR_FIELD(LegacyParticleScriptRecord, color, "m_Color") } },
            { "InternalEmitParticleArguments",
              sizeof(ScriptingEmitParticleArguments),
              { DUROZ_MIRROR_FIELD(ScriptingEmitParticleArguments, position, "pos"), DUROZ_MIRROR_FIELD(ScriptingEmitParticleArguments, velocity, "velocity"),
                DUROZ_MIRROR_FIELD(ScriptingEmitParticleArguments, size, "size"), DUROZ_MIRROR_FIELD(ScriptingEmitParticleArguments, energy, "energy"),
                DUROZ_MIRROR_FIELD(ScriptingEmitParticleArguments, color, "color"), DUROZ_MIRROR_FIELD(ScriptingEmitParticleArguments, rotation, "rotation"),
                DUROZ_MIRROR_FIELD(ScriptingEmitParticleArguments, angularVelocity, "angularVelocity") } },
            // The physics records the native side reads and writes whole; references are pointer-sized.
            { "RaycastHit",
              sizeof(RaycastHitNative),
              { DUROZ_MIRROR_FIELD(RaycastHitNative, point, "m_Point"), DUROZ_MIRROR_FIELD(RaycastHitNative, normal, "m_Normal"),
                DUROZ_MIRROR_FIELD(RaycastHitNative, faceID, "m_FaceID"), DUROZ_MIRROR_FIELD(RaycastHitNative, distance, "m_Distance"),
                DUROZ_MIRROR_FIELD(RaycastHitNative, uv, "m_UV"), DUROZ_MIRROR_FIELD(RaycastHitNative, collider, "m_Collider") } },
            { "ContactPoint",
              40,
              { MirrorField{ "m_Point", 0, 12 }, MirrorField{ "m_Normal", 12, 12 }, MirrorField{ "m_ThisCollider", 24, 8 }, MirrorField{ "m_OtherCollider", 32, 8 } } },
            { "WheelHit",
              sizeof(WheelHitNative),
              { DUROZ_MIRROR_FIELD(WheelHitNative, point, "m_Point"), DUROZ_MIRROR_FIELD(WheelHitNative, normal, "m_Normal"),
                DUROZ_MIRROR_FIELD(WheelHitNative, forwardDirection, "m_ForwardDirection"), DUROZ_MIRROR_FIELD(WheelHitNative, sidewaysDirection, "m_SidewaysDirection"),
                DUROZ_MIRROR_FIELD(WheelHitNative, force, "m_Force"), DUROZ_MIRROR_FIELD(WheelHitNative, forwardSlip, "m_ForwardSlip"),
                DUROZ_MIRROR_FIELD(WheelHitNative, sidewaysSlip, "m_SidewaysSlip"), DUROZ_MIRROR_FIELD(WheelHitNative, collider, "m_Collider") } },
            { "JointMotor",
              sizeof(JointMotor),
              { DUROZ_MIRROR_FIELD(JointMotor, targetVelocity, "m_TargetVelocity"), DUROZ_MIRROR_FIELD(JointMotor, force, "m_Force"), DUROZ_MIRROR_FIELD(JointMotor, freeSpin, "m_FreeSpin") } },
            { "UIVertex",
              sizeof(TextVertex),
              { DUROZ_MIRROR_FIELD(TextVertex, position, "position"), DUROZ_MIRROR_FIELD(TextVertex, color, "color"), DUROZ_MIRROR_FIELD(TextVertex, uv, "uv") } },
            { "UICharInfo",
              sizeof(TextGeneratorCharacter),
              { DUROZ_MIRROR_FIELD(TextGeneratorCharacter, cursorPosition, "cursorPos"), DUROZ_MIRROR_FIELD(TextGeneratorCharacter, width, "charWidth") } },
            { "UILineInfo",
              sizeof(TextGeneratorLine),
              { DUROZ_MIRROR_FIELD(TextGeneratorLine, startCharacterIndex, "startCharIdx"), DUROZ_MIRROR_FIELD(TextGeneratorLine, height, "height") } },
            { "JointMotor2D",
              sizeof(JointMotor2D),
              { DUROZ_MIRROR_FIELD(JointMotor2D, m_MotorSpeed, "m_MotorSpeed"), DUROZ_MIRROR_FIELD(JointMotor2D, m_MaximumMotorForce, "m_MaximumMotorForce") } },
            { "JointAngleLimits2D",
              sizeof(JointAngleLimit2D),
              { DUROZ_MIRROR_FIELD(JointAngleLimit2D, m_LowerAngle, "m_LowerAngle"), DUROZ_MIRROR_FIELD(JointAngleLimit2D, m_UpperAngle, "m_UpperAngle") } },
            { "JointTranslationLimits2D",
              sizeof(JointTranslationLimits2D),
              { DUROZ_MIRROR_FIELD(JointTranslationLimits2D, m_LowerTranslation, "m_LowerTranslation"),
                DUROZ_MIRROR_FIELD(JointTranslationLimits2D, m_UpperTranslation, "m_UpperTranslation") } },
            { "JointSuspension2D",
              sizeof(JointSuspension2D),
              { DUROZ_MIRROR_FIELD(JointSuspension2D, m_DampingRatio, "m_DampingRatio"), DUROZ_MIRROR_FIELD(JointSuspension2D, m_Frequency, "m_Frequency"),
                DUROZ_MIRROR_FIELD(JointSuspension2D, m_Angle, "m_Angle") } },
            { "JointSpring",
              sizeof(JointSpring),
              { DUROZ_MIRROR_FIELD(JointSpring, spring, "spring"), DUROZ_MIRROR_FIELD(JointSpring, damper, "damper"),
                DUROZ_MIRROR_FIELD(JointSpring, targetPosition, "targetPosition") } },
            { "JointLimits",
              sizeof(JointLimits),
              { DUROZ_MIRROR_FIELD(JointLimits, min, "m_Min"), DUROZ_MIRROR_FIELD(JointLimits, minBounce, "m_MinBounce"), DUROZ_MIRROR_FIELD(JointLimits, minHardness, "m_MinHardness"), DUROZ_MIRROR_FIELD(JointLimits, max, "m_Max"), DUROZ_MIRROR_FIELD(JointLimits, maxBounce, "m_MaxBounce"), DUROZ_MIRROR_FIELD(JointLimits, maxHardness, "m_MaxHardness") } },
            { "SoftJointLimit",
              sizeof(SoftJointLimit),
              { DUROZ_MIRROR_FIELD(SoftJointLimit, limit, "m_Limit"), DUROZ_MIRROR_FIELD(SoftJointLimit, bounciness, "m_Bounciness"), DUROZ_MIRROR_FIELD(SoftJointLimit, spring, "m_Spring"), DUROZ_MIRROR_FIELD(SoftJointLimit, damper, "m_Damper") } },
            { "JointDrive",
              sizeof(JointDrive),
              { DUROZ_MIRROR_FIELD(JointDrive, mode, "m_Mode"), DUROZ_MIRROR_FIELD(JointDrive, positionSpring, "m_PositionSpring"), DUROZ_MIRROR_FIELD(JointDrive, positionDamper, "m_PositionDamper"), DUROZ_MIRROR_FIELD(JointDrive, maximumForce, "m_MaximumForce") } },
            { "WheelFrictionCurve",
              sizeof(WheelFrictionCurve),
              { DUROZ_MIRROR_FIELD(WheelFrictionCurve, extremumSlip, "m_ExtremumSlip"), DUROZ_MIRROR_FIELD(WheelFrictionCurve, extremumValue, "m_ExtremumValue"),
                DUROZ_MIRROR_FIELD(WheelFrictionCurve, asymptoteSlip, "m_AsymptoteSlip"), DUROZ_MIRROR_FIELD(WheelFrictionCurve, asymptoteValue, "m_AsymptoteValue"),
                DUROZ_MIRROR_FIELD(WheelFrictionCurve, stiffnessFactor, "m_StiffnessFactor") } },
            { "ClothSkinningCoefficient",
              16,
              { MirrorField{ "maxDistance", 0, 4 }, MirrorField{ "maxDistanceBias", 4, 4 }, MirrorField{ "collisionSphereRadius", 8, 4 }, MirrorField{ "collisionSphereDistance", 12, 4 } } },
        };
        // The reference stays valid after the call because the table has static storage, and each
        // caller sees the same one.
        return rows;
    }

#undef DUROZ_MATRIX_ELEMENT
#undef DUROZ_MIRROR_FIELD

    // Derives from the hosted-runtime fixture because the checks need a live Mono runtime with the
    // engine classes loaded; a static_assert can see only the native half. The helpers are static
    // as they use nothing but their arguments.
    class ScriptingValueLayoutTest : public HostedRuntimeTest
    {
    protected:
        // Counts the fields that take up room in a value by walking the class's field list and
        // leaving out the static ones. Managed constants are static in metadata too, so they are
        // not counted either. The main test compares the result with the length of a row's field
        // list.
        static int InstanceFieldCount(MonoClass* klass)
        {
            // Stays 0 for a class that declares no instance fields.
            int count = 0;
            // Mono keeps its place in the field list through this pointer. It has to be null
            // before the first call, which is how the walk is told to start at the beginning, and
            // it must not be changed between calls.
            void* iterator = nullptr;
            // The walk ends when Mono returns null. The inner parentheses are needed because ==
            // binds tighter than &; without them the flags would be masked with the result of a
            // comparison. A class with three instance fields and two constants yields 3.
            while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
                count += (mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) == 0 ? 1 : 0;
            // An int, so the caller casts the size of its field list to int before comparing.
            return count;
        }
        // Gives the room a field takes inside its value: the full size for a nested value type,
        // and one pointer for a reference such as a string or a collider. This is the same measure
        // sizeof gives for the native member.
        static size_t FieldSize(MonoClassField* field)
        {
            // Filled in by mono_type_size, which reports the alignment through a pointer. The
            // value is not used, since a wrong alignment would already show in the offsets.
            int alignment = 0;
            // Mono returns an int; the cast matches the type of MirrorField::size, so the
            // comparison is not between signed and unsigned numbers.
            return (size_t)mono_type_size(mono_field_get_type(field), &alignment);
        }
    };
}

// Assertions of two strengths are used. EXPECT records a mismatch and carries on, so one run can
// report several wrong fields and classes. ASSERT leaves the whole test function, not just the
// current row, so after a missing class or field the later rows go unchecked until that is put
// right.
TEST_F(ScriptingValueLayoutTest, EveryNativeMirrorHasTheManagedValueTypesSizeAndFieldOffsets)
{
    // Adding a row to the table is enough to have it checked; nothing here knows about a
    // particular class.
    for (const MirrorRow& row : MirrorRows())
    {
        // Adds the class name to failures raised until the end of this iteration. Without it a
        // report could show only two numbers, as the size check prints no name and field names
        // such as "position" occur in several rows.
        SCOPED_TRACE(row.managedClass);
        // A name that has been renamed or misspelled on either side is caught by the null check
        // that follows.
        MonoClass* klass = EngineClass(row.managedClass);
        // Has to come before the Mono calls below, which all work on this class.
        ASSERT_NE(nullptr, klass);
        // An array of a reference class holds pointers and not records, so laying a struct over
        // its elements would read the wrong memory. A class that has turned into a reference type
        // therefore stops the test before any layout is compared.
        ASSERT_TRUE(mono_class_is_valuetype(klass));
        // Array access steps by the native size, as ScriptingRecords does with sizeof(Record), so
        // a difference grows with the index. If the managed value had 12 bytes and the struct 16,
        // element 2 would be read at byte 32 instead of 24. Null is passed because the alignment
        // is not wanted.
        EXPECT_EQ(row.size, (size_t)mono_class_value_size(klass, nullptr));
        // Catches a field the other checks cannot see. A new 4-byte managed field placed in the
        // padding after the instance ID of RenderBuffer would leave the size at 16 and both listed
        // offsets unchanged; only the count would go from 2 to 3.
        EXPECT_EQ((int)row.fields.size(), InstanceFieldCount(klass)) << "a managed field has no native counterpart, or the other way round";
        // Together with the count above, this pairs the managed fields with the listed ones: equal
        // numbers, and each listed name found in the class.
        for (const MirrorField& field : row.fields)
        {
            // The lookup is by the managed spelling, so renaming a managed field fails here even
            // when the layout has not moved. The handle is needed for the width check below.
            MonoClassField* managed = mono_class_get_field_from_name(klass, field.managedName);
            // Stops before the null handle would reach FieldSize, and prints the name that was not
            // found.
            ASSERT_NE(nullptr, managed) << field.managedName;
            // Both numbers must count from the first byte of the value, so a first field gives 0.
            // Mono's own field offset also counts the object header and would not match offsetof,
            // which is why the offset is taken from the value-type helper. Two fields of equal
            // width that have changed places leave size and count alone and are found here.
            EXPECT_EQ((int)field.offset, GetScriptingValueTypeFieldOffset(klass, field.managedName)) << field.managedName;
            // Finds a change of width that padding hides. If the last field is a 4-byte int on the
            // managed side and a 1-byte bool in the struct, three bytes of padding can keep the
            // total size and the offset equal, yet the native side would read and write only one
            // of the four bytes.
            EXPECT_EQ(field.size, FieldSize(managed)) << field.managedName;
        }
    }
}

// The render buffer's pointer is 8 bytes here, so the record is 16, not the 8 of a 32-bit device.
TEST_F(ScriptingValueLayoutTest, TheRenderBufferIsSixteenBytes)
{
    // The 4-byte instance ID is followed by 4 bytes of padding, so that the pointer starts at a
    // multiple of 8: 4 + 4 + 8 = 16. A literal is used because the table compares the two sides
    // only with each other and would accept both changing together.
    EXPECT_EQ(16, mono_class_value_size(EngineClass("RenderBuffer"), nullptr));
    // The native half of the same number, which holds only in a build with 64-bit pointers. The
    // literal is unsigned to match the type of sizeof.
    EXPECT_EQ(16u, sizeof(ScriptingRenderBuffer));
}
