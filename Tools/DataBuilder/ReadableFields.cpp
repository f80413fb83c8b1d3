/*
 * Rewrites readable values inside an object's JSON into stored numbers, in place. ToStored is the
 * way in: for a transform it first turns Euler angles into a quaternion, then it walks kEnumFields
 * and, for each row whose class the object is or derives from, finds the field and replaces its
 * name with a number. The tables are constant and nothing is kept between calls. Converted JSON
 * passes through a second time unchanged, since numbers are left alone and the Euler field is
 * gone. A ContentError leaves the fields converted before it in their new form.
 */
#include "Tools/DataBuilder/ReadableFields.h"
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Tools/DataBuilder/FieldsFromJson.h"

namespace ReadableFields
{
    namespace
    {
        using nlohmann::json;

// Pastes the type's name into three places: the constant kLightType, the table kLightTypeValues,
// which must already be declared, and the string "LightType" that error messages show.
#define DUROZ_ENUM_TYPE(type, flags, toStored) const EnumType k##type = { #type, k##type##Values, (int)std::size(k##type##Values), flags, toStored }

        // The scripting API's names and values (a test holds them to its sources).
        const EnumValue kLightTypeValues[] = { { "Spot", 0 }, { "Directional", 1 }, { "Point", 2 }, { "Area", 3 } };
        const EnumValue kLightShadowsValues[] = { { "None", 0 }, { "Hard", 1 }, { "Soft", 2 } };
        const EnumValue kLightRenderModeValues[] = { { "Auto", 0 }, { "ForcePixel", 1 }, { "ForceVertex", 2 } };
        const EnumValue kCameraClearFlagsValues[] = { { "Skybox", 1 }, { "SolidColor", 2 }, { "Depth", 3 }, { "Nothing", 4 } };
        // -1 is a real value here, so a negative result from ValueOf is no sign of an unknown
        // name; that case throws.
        const EnumValue kRenderingPathValues[] = { { "UsePlayerSettings", -1 }, { "VertexLit", 0 }, { "Forward", 1 }, { "DeferredLighting", 2 } };
        // Single axes are separate bits, so a list can be ORed; the last three are ready-made
        // sums: FreezePosition is 2+4+8 = 14, FreezeRotation is 16+32+64 = 112, and FreezeAll is
        // both, 126.
        const EnumValue kRigidbodyConstraintsValues[] = { { "None", 0 },
                                                          { "FreezePositionX", 2 },
                                                          { "FreezePositionY", 4 },
                                                          { "FreezePositionZ", 8 },
                                                          { "FreezeRotationX", 16 },
                                                          { "FreezeRotationY", 32 },
                                                          { "FreezeRotationZ", 64 },
                                                          { "FreezePosition", 14 },
                                                          { "FreezeRotation", 112 },
                                                          { "FreezeAll", 126 } };
        const EnumValue kRigidbodyInterpolationValues[] = { { "None", 0 }, { "Interpolate", 1 }, { "Extrapolate", 2 } };
        const EnumValue kCollisionDetectionModeValues[] = { { "Discrete", 0 }, { "Continuous", 1 }, { "ContinuousDynamic", 2 } };
        const EnumValue kAudioRolloffModeValues[] = { { "Logarithmic", 0 }, { "Linear", 1 }, { "Custom", 2 } };
        // These are the scripting values, not the stored ones: ValueOf passes them through
        // CombineModeToKit. Multiply is 1 and Minimum 2, so the position in the list is not the
        // value.
        const EnumValue kPhysicMaterialCombineValues[] = { { "Average", 0 }, { "Minimum", 2 }, { "Multiply", 1 }, { "Maximum", 3 } };
        const EnumValue kRigidbodyInterpolation2DValues[] = { { "None", 0 }, { "Interpolate", 1 }, { "Extrapolate", 2 } };
        const EnumValue kRigidbodySleepMode2DValues[] = { { "NeverSleep", 0 }, { "StartAwake", 1 }, { "StartAsleep", 2 } };
        const EnumValue kCollisionDetectionMode2DValues[] = { { "None", 0 }, { "Continuous", 1 } };
        const EnumValue kParticleSystemRenderModeValues[] = { { "Billboard", 0 }, { "Stretch", 1 }, { "HorizontalBillboard", 2 }, { "VerticalBillboard", 3 }, { "Mesh", 4 } };
        const EnumValue kAnimationCullingTypeValues[] = { { "AlwaysAnimate", 0 }, { "BasedOnRenderers", 1 } };
        const EnumValue kAnimatorCullingModeValues[] = { { "AlwaysAnimate", 0 }, { "BasedOnRenderers", 1 } };
        // Once and Clamp share the value 1, so either name stores the same number. The order of
        // the rows only shapes the list in an error message.
        const EnumValue kWrapModeValues[] = { { "Once", 1 }, { "Loop", 2 }, { "PingPong", 4 }, { "Default", 0 }, { "ClampForever", 8 }, { "Clamp", 1 } };

        DUROZ_ENUM_TYPE(LightType, false, nullptr);
        DUROZ_ENUM_TYPE(LightShadows, false, nullptr);
        DUROZ_ENUM_TYPE(LightRenderMode, false, nullptr);
        DUROZ_ENUM_TYPE(CameraClearFlags, false, nullptr);
        DUROZ_ENUM_TYPE(RenderingPath, false, nullptr);
        DUROZ_ENUM_TYPE(RigidbodyConstraints, true, nullptr);
        DUROZ_ENUM_TYPE(RigidbodyInterpolation, false, nullptr);
        DUROZ_ENUM_TYPE(CollisionDetectionMode, false, nullptr);
        DUROZ_ENUM_TYPE(AudioRolloffMode, false, nullptr);
        // The material keeps the physics kit's order of the modes.
        DUROZ_ENUM_TYPE(PhysicMaterialCombine, false, &PhysicMaterial::CombineModeToKit);
        DUROZ_ENUM_TYPE(RigidbodyInterpolation2D, false, nullptr);
        DUROZ_ENUM_TYPE(RigidbodySleepMode2D, false, nullptr);
        DUROZ_ENUM_TYPE(CollisionDetectionMode2D, false, nullptr);
        DUROZ_ENUM_TYPE(ParticleSystemRenderMode, false, nullptr);
        DUROZ_ENUM_TYPE(AnimationCullingType, false, nullptr);
        DUROZ_ENUM_TYPE(AnimatorCullingMode, false, nullptr);
        DUROZ_ENUM_TYPE(WrapMode, false, nullptr);
#undef DUROZ_ENUM_TYPE

        // Each row pairs a class with a path below that object's JSON. The class matters as much
        // as the path: m_Interpolate of Rigidbody and of Rigidbody2D are looked up in different
        // enums.
        const EnumField kEnumFields[] = {
            { "Light", "m_Type", &kLightType },
            { "Light", "m_Shadows/m_Type", &kLightShadows },
            { "Light", "m_RenderMode", &kLightRenderMode },
            { "Camera", "m_ClearFlags", &kCameraClearFlags },
            { "Camera", "m_RenderingPath", &kRenderingPath },
            { "Rigidbody", "m_Interpolate", &kRigidbodyInterpolation },
            { "Rigidbody", "m_Constraints", &kRigidbodyConstraints },
            { "Rigidbody", "m_CollisionDetection", &kCollisionDetectionMode },
            { "AudioSource", "rolloffMode", &kAudioRolloffMode },
            { "PhysicMaterial", "frictionCombine", &kPhysicMaterialCombine },
            { "PhysicMaterial", "bounceCombine", &kPhysicMaterialCombine },
            { "Rigidbody2D", "m_Interpolate", &kRigidbodyInterpolation2D },
            { "Rigidbody2D", "m_SleepingMode", &kRigidbodySleepMode2D },
            { "Rigidbody2D", "m_CollisionDetection", &kCollisionDetectionMode2D },
            { "ParticleSystemRenderer", "m_RenderMode", &kParticleSystemRenderMode },
            { "Animation", "m_WrapMode", &kWrapMode },
            { "Animation", "m_CullingType", &kAnimationCullingType },
            { "Animator", "m_CullingMode", &kAnimatorCullingMode },
            { "AnimationClip", "m_WrapMode", &kWrapMode },
        };

        const char* const kEulerField = "m_LocalEulerAngles";
        const char* const kRotationField = "m_LocalRotation";

        // Joins the names for an error message, with "or" before the last: LightShadows gives
        // "None, Hard or Soft".
        std::string NameList(const EnumType& type)
        {
            std::string list;
            for (int i = 0; i < type.count; ++i)
                list += std::string(i == 0 ? "" : i + 1 == type.count ? " or " : ", ") + type.values[i].name;
            return list;
        }

        // Matches the whole name, case included, and returns the number to store, renumbered where
        // the type has toStored. Anything but a string throws too, shown as its JSON text; so a
        // number inside a flags list is refused, though a plain number as the field's value never
        // gets here.
        int ValueOf(const EnumType& type, const json& name, const std::string& path)
        {
            if (name.is_string())
            {
                for (int i = 0; i < type.count; ++i)
                {
                    if (name.get_ref<const std::string&>() == type.values[i].name)
                        return type.toStored != nullptr ? type.toStored(type.values[i].value) : type.values[i].value;
                }
            }
            const std::string shown = name.is_string() ? name.get<std::string>() : name.dump();
            throw ContentError(path, "'" + shown + "' is no " + type.name + ": " + (type.flags ? "a list of " : "") + NameList(type) +
                                         (type.flags ? "" : ", or its number"));
        }

        // The field at the path, or null where the JSON has none.
        json* Find(json& fields, const std::string& fieldPath)
        {
            // Walks down one key per round without creating any. For "m_Shadows/m_Type" the first
            // round takes "m_Shadows" and moves start to 10, and the second finds no slash and
            // returns the field "m_Type". A value on the way that is not an object counts as a
            // missing field.
            json* at = &fields;
            size_t start = 0;
            while (true)
            {
                const size_t slash = fieldPath.find('/', start);
                if (!at->is_object())
                    return nullptr;
                json::iterator found = at->find(fieldPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
                if (found == at->end())
                    return nullptr;
                at = &*found;
                if (slash == std::string::npos)
                    return at;
                start = slash + 1;
            }
        }

        void EnumToStored(json& fields, const EnumField& field, const std::string& jsonPath)
        {
            json* value = Find(fields, field.fieldPath);
            // A number is taken as already stored and is neither checked against the enum nor
            // renumbered. For frictionCombine, 1 stays 1, while "Multiply" (also 1) goes through
            // CombineModeToKit.
            if (value == nullptr || value->is_number())
                return;
            const std::string path = jsonPath + "/" + field.fieldPath;
            const EnumType& type = *field.type;
            if (type.flags && value->is_array())
            {
                // ["FreezePositionX", "FreezeRotationY"] becomes 2 | 32 = 34, and an empty list
                // becomes 0. The array is overwritten only after the loop, which still reads its
                // elements. A bad name is reported with its index, as in ".../m_Constraints/1". A
                // flags field given as a single name takes the path below instead.
                int combined = 0;
                for (size_t i = 0; i < value->size(); ++i)
                    combined |= ValueOf(type, (*value)[i], path + "/" + std::to_string(i));
                *value = combined;
                return;
            }
            *value = ValueOf(type, *value, path);
        }

        void EulerToStored(json& fields, const std::string& jsonPath)
        {
            json::iterator euler = fields.find(kEulerField);
            if (euler == fields.end())
                return;
            const std::string path = jsonPath + "/" + kEulerField;
            // The mere presence of the stored rotation is enough to throw, whatever its value, so
            // neither form silently wins over the other.
            if (fields.contains(kRotationField))
                throw ContentError(path, std::string("a transform takes its rotation from ") + kRotationField + " or " + kEulerField + ", not both");
            if (!euler->is_object())
                throw ContentError(path, "value '" + euler->dump() + "' is not an object of Euler angles in degrees (x, y, z)");
            // Axes left out stay 0: { "y": 90 } is a quarter turn about y, and an empty object
            // gives no rotation at all.
            double degrees[3] = { 0.0, 0.0, 0.0 };
            for (json::const_iterator it = euler->begin(); it != euler->end(); ++it)
            {
                // -1 marks a key other than x, y or z, which throws, so a misspelt axis is not
                // quietly read as 0.
                const int axis = it.key() == "x" ? 0 : it.key() == "y" ? 1 : it.key() == "z" ? 2 : -1;
                if (axis < 0)
                    throw ContentError(path + "/" + it.key(), "unknown field '" + it.key() + "' of Euler angles (x, y, z in degrees)");
                if (!it.value().is_number() || !std::isfinite(it.value().get<double>()))
                    throw ContentError(path + "/" + it.key(), "value '" + it.value().dump() + "' is not a number of degrees");
                degrees[axis] = it.value().get<double>();
            }
            // As Transform.localEulerAngles turns: about z, then x, then y.
            const double toRadians = 3.14159265358979323846 / 180.0;
            // EulerToQuaternion takes radians, so the degrees are converted in double first and
            // narrowed to float last.
            const Quaternionf q = EulerToQuaternion(Vector3f((float)(degrees[0] * toRadians), (float)(degrees[1] * toRadians), (float)(degrees[2] * toRadians)));
            // The readable field has to go, so that only the stored rotation is left for whoever
            // reads the JSON next. The iterator is invalid after this.
            fields.erase(euler);
            fields[kRotationField] = json{ { "x", q.x }, { "y", q.y }, { "z", q.z }, { "w", q.w } };
        }
    }

    // The table is static: the pointer stays valid for the whole run and the caller must not free
    // it.
    const EnumField* GetEnumFields(int& count)
    {
        count = (int)std::size(kEnumFields);
        return kEnumFields;
    }

    template<class Json>
    void ToStored(Json& fields, const Object& object, const std::string& jsonPath)
    {
        // JSON that is not an object is left as it is, without an error; the lookups below need an
        // object.
        if (!fields.is_object())
            return;
        // Runs for classes derived from Transform as well.
        if (object.IsDerivedFrom(StringToClassID("Transform")))
            EulerToStored(fields, jsonPath);
        for (const EnumField& field : kEnumFields)
        {
            // The class is looked up by name on each call. A negative ID means the name is not
            // known as a class, and the row is skipped. Several rows can apply to one object: a
            // Light goes through three.
            const int classID = StringToClassID(field.className);
            if (classID >= 0 && object.IsDerivedFrom(classID))
                EnumToStored(fields, field, jsonPath);
        }
    }

    // The template's body is in this .cpp, so this instantiation is what callers link against.
    // Another JSON type would need its own line here, or its callers would fail to link.
    template void ToStored<nlohmann::json>(nlohmann::json& fields, const Object& object, const std::string& jsonPath);
}
