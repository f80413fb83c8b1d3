#include <gtest/gtest.h>
#include <string>
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/IMGUI/Style/GUIStyle.h"
#include "Runtime/IMGUI/Style/RectOffset.h"
#include "Runtime/Mono/Serialization/ScriptEngineValues.h"
#include "Runtime/Mono/Serialization/ScriptFieldTestFixture.h"

namespace
{
    class ScriptEngineValueTest : public ScriptFieldTest
    {
    protected:
        static MonoObject* NewEngineValue(MonoClass* klass)
        {
            MonoObject* object = InstantiateScriptingObject(klass);
            CallDefaultConstructorAndLog(object);
            return object;
        }
        // What the finalizer does, now: the process may end before the collector runs it.
        static void ReleaseNative(MonoObject* wrapper)
        {
            MonoMethod* cleanup = mono_class_get_method_from_name(mono_object_get_class(wrapper), "Cleanup", 0);
            MonoObject* raised = nullptr;
            mono_runtime_invoke(cleanup, wrapper, nullptr, &raised);
            EXPECT_EQ(nullptr, raised);
        }
        // The native value's own write, as the stored form of a field holding it.
        template<class T>
        static std::string NativeBytes(T value)
        {
            dynamic_array<uint8_t> out(kMemTempAlloc);
            MemoryCacheWriter sink(out);
            BinaryWriteTransfer transfer;
            transfer.SetCachedWriter(sink);
            transfer.Transfer(value);
            transfer.GetCachedWriter().CompleteWriting();
            return Hex(out);
        }
    };
}

TEST_F(ScriptEngineValueTest, TheConstructorMakesTheNativeValue)
{
    MonoObject* curve = NewEngineValue(Common().animationCurve);
    ASSERT_NE(nullptr, curve);
    AnimationCurve* native = GetScriptEngineValue<AnimationCurve>(curve);
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(0, native->GetKeyCount());
    EXPECT_EQ(kInternalWrapModeClamp, native->GetPreInfinityInternal());
    GUIStyle* style = GetScriptEngineValue<GUIStyle>(NewEngineValue(Common().guiStyle));
    ASSERT_NE(nullptr, style);
    EXPECT_EQ(ColorRGBAf(0, 0, 0, 1), style->states[0].textColor);
    EXPECT_TRUE(style->name.empty());
}

TEST_F(ScriptEngineValueTest, NullFieldsAreWrittenAsNewValuesAndReadBackIntoNewInstances)
{
    MonoObject* source = NewInstance("EngineValues");
    dynamic_array<uint8_t> written = WriteFields(source);
    // The curve: no keys, both modes clamp; then the defaults of the others.
    const std::string expected = Hex(StoredBytes().Int(0).Int(2).Int(2)) + NativeBytes(Gradient()) + NativeBytes(RectOffset()) +
        NativeBytes(GUIStyle()) + Hex(StoredBytes().Int(0));
    EXPECT_EQ(expected, Hex(written));
    for (const char* name : { "curve", "gradient", "offset", "style" })
        EXPECT_EQ(nullptr, GetReference(source, name)) << name;

    MonoObject* target = NewInstance("EngineValues");
    EXPECT_EQ(written.size(), ReadFields(target, written));
    for (const char* name : { "curve", "gradient", "offset", "style" })
        EXPECT_NE(nullptr, GetReference(target, name)) << name;
    EXPECT_EQ(Hex(written), Hex(WriteFields(target)));
}

TEST_F(ScriptEngineValueTest, ValuesTravelInTheirNativeLayout)
{
    MonoObject* source = NewInstance("EngineValues");
    MonoObject* curve = NewEngineValue(Common().animationCurve);
    GetScriptEngineValue<AnimationCurve>(curve)->AddKey(Keyframe(0.5f, 2.0f));
    SetReference(source, "curve", curve);
    MonoObject* offset = NewEngineValue(Common().rectOffset);
    *GetScriptEngineValue<RectOffset>(offset) = RectOffset{ 1, 2, 3, 4 };
    SetReference(source, "offset", offset);
    MonoObject* style = NewEngineValue(Common().guiStyle);
    GetScriptEngineValue<GUIStyle>(style)->name = "Box";
    GetScriptEngineValue<GUIStyle>(style)->fontSize = 12;
    SetReference(source, "style", style);
    dynamic_array<uint8_t> written = WriteFields(source);
    const std::string curveBytes = Hex(StoredBytes().Int(1).Float(0.5f).Float(2.0f).Float(0).Float(0).Int(2).Int(2));
    EXPECT_EQ(curveBytes, Hex(written).substr(0, curveBytes.size()));
    const std::string offsetBytes = Hex(StoredBytes().Int(1).Int(2).Int(3).Int(4));
    EXPECT_NE(std::string::npos, Hex(written).find(curveBytes + NativeBytes(Gradient()) + offsetBytes));

    MonoObject* target = NewInstance("EngineValues");
    ReadFields(target, written);
    AnimationCurve* readCurve = GetScriptEngineValue<AnimationCurve>(GetReference(target, "curve"));
    ASSERT_EQ(1, readCurve->GetKeyCount());
    EXPECT_EQ(2.0f, readCurve->GetKey(0).value);
    EXPECT_EQ(3, GetScriptEngineValue<RectOffset>(GetReference(target, "offset"))->top);
    GUIStyle* readStyle = GetScriptEngineValue<GUIStyle>(GetReference(target, "style"));
    EXPECT_STREQ("Box", readStyle->name.c_str());
    EXPECT_EQ(12, readStyle->fontSize);
    ReleaseNative(curve);
    ReleaseNative(GetReference(target, "curve"));
    EXPECT_EQ(nullptr, *(void**)((char*)curve + mono_field_get_offset(mono_class_get_field_from_name(Common().animationCurve, "m_Ptr"))));
}

TEST_F(ScriptEngineValueTest, ArrayElementsOfEngineValuesAreCreatedForEveryNullSlot)
{
    MonoObject* target = NewInstance("EngineValues");
    MonoArray* offsets = CreateScriptingArray(Common().rectOffset, 2);
    SetReference(target, "offsets", offsets);
    std::string stored = NativeBytes(AnimationCurve()) + NativeBytes(Gradient()) + NativeBytes(RectOffset()) + NativeBytes(GUIStyle());
    StoredBytes elements;
    elements.Int(2).Int(1).Int(2).Int(3).Int(4).Int(5).Int(6).Int(7).Int(8);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    for (size_t i = 0; i + 1 < stored.size(); i += 2)
        data.push_back((uint8_t)std::stoi(stored.substr(i, 2), nullptr, 16));
    for (uint8_t byte : elements.Bytes())
        data.push_back(byte);
    ReadFields(target, data);
    EXPECT_EQ((MonoObject*)offsets, GetReference(target, "offsets"));
    ASSERT_NE(nullptr, ScriptingArrayGetObject(offsets, 0));
    ASSERT_NE(nullptr, ScriptingArrayGetObject(offsets, 1));
    EXPECT_EQ(8, GetScriptEngineValue<RectOffset>(ScriptingArrayGetObject(offsets, 1))->bottom);
    // A null element is written as the default value.
    ScriptingArraySetObject(offsets, 0, nullptr);
    const std::string written = Hex(WriteFields(target));
    EXPECT_EQ(Hex(StoredBytes().Int(2).Int(0).Int(0).Int(0).Int(0).Int(5).Int(6).Int(7).Int(8)), written.substr(written.size() - 72));
}

namespace
{
    // Releases every engine value the process holds: a process of its own.
    class ScriptEngineValueShutdownOwnProcess : public ScriptEngineValueTest
    {
    protected:
        static void* NativeOf(MonoObject* wrapper)
        {
            MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(wrapper), "m_Ptr");
            return *(void**)((char*)wrapper + mono_field_get_offset(field));
        }
    };
}

// The runtime runs no finalizer of an object still held when it stops (a skin's styles): their
// values are released then, once; a value its finalizer released is not released again.
TEST_F(ScriptEngineValueShutdownOwnProcess, ValuesOfWrappersStillHeldAreReleasedWhenTheRuntimeStops)
{
    MonoObject* style = NewEngineValue(Common().guiStyle);
    MonoObject* curve = NewEngineValue(Common().animationCurve);
    MonoObject* offset = NewEngineValue(Common().rectOffset);
    MonoObject* finalized = NewEngineValue(Common().guiStyle);
    const uint32_t handles[4] = { CreateScriptingGCHandle(style), CreateScriptingGCHandle(curve), CreateScriptingGCHandle(offset),
                                  CreateScriptingGCHandle(finalized) };
    GetScriptEngineValue<GUIStyle>(style)->name = "Held";
    ReleaseNative(finalized);
    ASSERT_EQ(nullptr, NativeOf(finalized));
    for (MonoObject* held : { style, curve, offset })
        ASSERT_NE(nullptr, NativeOf(held));

    ReleaseScriptEngineValuesAtShutdown();
    for (MonoObject* held : { style, curve, offset, finalized })
        EXPECT_EQ(nullptr, NativeOf(held));
    ReleaseScriptEngineValuesAtShutdown();
    for (uint32_t handle : handles)
        FreeScriptingGCHandle(handle);
}
