#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Tests/Support/ComputeRecordingDevice.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class ComputeBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            m_Caps = GetGraphicsCaps();
            SetGfxDevice(&device);
        }
        void TearDown() override
        {
            DrainScriptingReleaseQueue();
            ScriptBehaviourTest::TearDown();
            SetGfxDevice(nullptr);
            GetGraphicsCaps() = m_Caps;
        }

        // type 0 plain, 2 with a hidden counter.
        static MonoObject* NewBuffer(int count, int stride, int type)
        {
            void* arguments[3] = { &count, &stride, &type };
            return CallTestStatic("ComputeCalls", "NewBuffer", arguments, 3);
        }
        static ComputeBuffer* Native(MonoObject* buffer) { return static_cast<ComputeBuffer*>(GetScriptingPtrField(buffer)); }
        static void Call(const char* method, MonoObject* buffer, int value)
        {
            void* arguments[2] = { buffer, &value };
            CallTestStatic("ComputeCalls", method, arguments, 2);
        }
        std::string Take()
        {
            std::string text;
            for (size_t i = 0; i < device.calls.size(); i++)
                text += (i > 0 ? "|" : "") + device.calls[i];
            device.calls.clear();
            return text;
        }

        // One kernel "CSMain" reading the buffer "Data" and the constant "Value" at offset 0.
        ComputeShader* MakeShader()
        {
            ComputeShader* shader = Make<ComputeShader>();
            ComputeShaderKernel kernel;
            kernel.name = ComputeShaderName("CSMain");
            ComputeShaderResource cb;
            cb.name = ComputeShaderName("Constants");
            kernel.cbs.push_back(cb);
            ComputeShaderResource data;
            data.name = ComputeShaderName("Data");
            data.bindPoint = 2;
            kernel.inBuffers.push_back(data);
            kernel.code.assign(4, 'c');
            shader->GetKernels().push_back(kernel);
            ComputeShaderCB constants;
            constants.name = ComputeShaderName("Constants");
            constants.byteSize = 16;
            ComputeShaderParam value;
            value.name = ComputeShaderName("Value");
            constants.params.push_back(value);
            shader->GetConstantBuffers().push_back(constants);
            shader->AwakeFromLoad(kAwakeLoadedOnMainThread);
            return shader;
        }

        ComputeRecordingDevice device;
        GraphicsCapabilities m_Caps;
    };
}

// Transfers are the caller's element size times the length, at most the array's stored bytes,
// cut to the buffer in whole elements.
TEST_F(ComputeBindingsTest, SetDataUploadsWholeElementsOfTheStoredBytes)
{
    MonoObject* buffer = NewBuffer(4, 4, 0);
    ASSERT_NE(nullptr, Native(buffer));
    const std::string id = std::to_string(Native(buffer)->GetBufferHandle());
    EXPECT_EQ("create " + id + " 4x4 type 0", Take());
    void* self[1] = { buffer };
    EXPECT_EQ("4x4", ToText(CallTestStatic("ComputeCalls", "CountAndStride", self, 1)));
    struct Case
    {
        const char* method;
        int length;
        int uploaded;
    };
    const Case cases[] = {
        { "SetBytes", 10, 8 },   // ten bytes into stride 4
        { "SetBytes", 3, 0 },    // less than one element
        { "SetInts", 3, 12 },
        { "SetInts", 10, 16 },   // longer than the buffer: count x stride
        { "SetFlagged", 2, 8 },  // two four-byte structs, whatever their marshalled size
        { "SetInts", 0, -1 },    // nothing at all
        // Four ints with the caller's element size: its bytes, within what the array stores.
        { "SetIntsSized", 2, 8 },
        { "SetIntsSized", 1, 4 },
        { "SetIntsSized", 8, 16 },
        { "SetIntsSized", 0, -1 },
        { "SetIntsSized", -4, -1 },
        { "GetIntsSized", 3, 12 },
    };
    for (const Case& c : cases)
    {
        Call(c.method, buffer, c.length);
        const std::string call = std::string(c.method).compare(0, 3, "Get") == 0 ? "get " : "set ";
        EXPECT_EQ(c.uploaded < 0 ? "" : call + id + " " + std::to_string(c.uploaded), Take()) << c.method << " " << c.length;
    }
    Call("SetInts", buffer, 4);
    void* read[2] = { buffer, nullptr };
    int length = 4;
    read[1] = &length;
    MonoObject* first = CallTestStatic("ComputeCalls", "GetFirstInt", read, 2);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, *static_cast<int*>(mono_object_unbox(first))) << "read back from the device";
}

TEST_F(ComputeBindingsTest, AReleasedBufferRaisesAndASecondDisposeIsHarmless)
{
    MonoObject* buffer = NewBuffer(2, 8, 0);
    const std::string id = std::to_string(Native(buffer)->GetBufferHandle());
    Take();
    void* self[1] = { buffer };
    EXPECT_EQ("System.NullReferenceException|GetRef|none", ToText(CallTestStatic("ComputeCalls", "ReleaseTwice", self, 1)));
    EXPECT_EQ("destroy " + id + "|free " + id, Take()) << "freed once, at once";
    EXPECT_EQ(nullptr, Native(buffer));
    EXPECT_EQ("System.NullReferenceException|GetRef", ToText(CallTestStatic("ComputeCalls", "CountAndStride", self, 1)));
}

TEST_F(ComputeBindingsTest, CopyCountReadsOnlyCounterBuffers)
{
    MonoObject* plain = NewBuffer(4, 4, 0);
    MonoObject* append = NewBuffer(4, 4, 2);
    MonoObject* target = NewBuffer(4, 4, 0);
    const std::string appendID = std::to_string(Native(append)->GetBufferHandle());
    const std::string targetID = std::to_string(Native(target)->GetBufferHandle());
    Take();
    int offset = 8;
    void* fromPlain[3] = { plain, target, &offset };
    CallTestStatic("ComputeCalls", "CopyCount", fromPlain, 3);
    void* toNothing[3] = { append, nullptr, &offset };
    CallTestStatic("ComputeCalls", "CopyCount", toNothing, 3);
    EXPECT_EQ("", Take());
    void* fromAppend[3] = { append, target, &offset };
    CallTestStatic("ComputeCalls", "CopyCount", fromAppend, 3);
    EXPECT_EQ("copy count " + appendID + " " + targetID + " 8", Take());
}

// A finalised buffer is freed by the main thread, not by the finaliser thread.
TEST_F(ComputeBindingsTest, FinalisedBuffersWaitForTheMainThread)
{
    DrainScriptingReleaseQueue();
    int buffers = 50;
    void* arguments[1] = { &buffers };
    CallTestStatic("ComputeCalls", "Abandon", arguments, 1);
    Take();
    CallTestStatic("ComputeCalls", "Collect");
    const size_t queued = GetQueuedScriptingReleaseCount();
    EXPECT_GT(queued, 0u) << "some of the fifty were collected";
    EXPECT_EQ("", Take()) << "nothing reached the device from the finaliser";
    DrainScriptingReleaseQueue();
    const std::string drained = Take();
    EXPECT_NE(std::string::npos, drained.find("destroy ")) << drained;
}

TEST_F(ComputeBindingsTest, AShaderFillsABufferDispatchesAndReadsBack)
{
    ComputeShader* shader = MakeShader();
    MonoObject* self = GetScriptingObject(shader);
    void* find[2] = { self, CreateScriptingStringFromCString("Missing") };
    MonoObject* missing = CallTestStatic("ComputeCalls", "FindKernel", find, 2);
    ASSERT_NE(nullptr, missing);
    EXPECT_EQ(-1, *static_cast<int*>(mono_object_unbox(missing)));

    LogEntryCapture log;
    GetGraphicsCaps().hasComputeShader = true;
    void* run[4] = { self, CreateScriptingStringFromCString("CSMain"), CreateScriptingStringFromCString("Data"), CreateScriptingStringFromCString("Value") };
    EXPECT_EQ("0|1", ToText(CallTestStatic("ComputeCalls", "FillDispatchAndRead", run, 4)));
    ASSERT_EQ(1u, device.dispatched.size());
    EXPECT_EQ(2u, device.dispatched[0].x);
    EXPECT_EQ(3u, device.dispatched[0].y);
    EXPECT_EQ(4u, device.dispatched[0].z);
    EXPECT_EQ(1u, device.dispatched[0].changedMask) << "the value set before reached its buffer";
    ASSERT_FALSE(device.dispatched[0].inBuffers.empty());
    EXPECT_NE(0, device.dispatched[0].inBuffers[0]) << "the buffer was bound";
    for (int kernel : { -1, 1 })
    {
        void* dispatch[2] = { self, &kernel };
        CallTestStatic("ComputeCalls", "Dispatch", dispatch, 2);
    }
    EXPECT_EQ(1u, device.dispatched.size()) << "kernels outside the shader do nothing";
    EXPECT_EQ(0u, log.Size()) << log.Describe();

    GetGraphicsCaps().hasComputeShader = false;
    int kernel = 0;
    void* dispatch[2] = { self, &kernel };
    CallTestStatic("ComputeCalls", "Dispatch", dispatch, 2);
    EXPECT_EQ(1, log.Count("Platform does not support compute shaders", kLogModeError));
    EXPECT_EQ(1u, device.dispatched.size());
}

TEST_F(ComputeBindingsTest, ValuesOfEveryFormLandAtTheirParameterAndMissingResourcesRaise)
{
    ComputeShader* shader = MakeShader();
    MonoObject* self = GetScriptingObject(shader);
    void* set[2] = { self, CreateScriptingStringFromCString("Value") };
    CallTestStatic("ComputeCalls", "SetValues", set, 2);
    ASSERT_EQ(16, shader->GetConstantDataSize());
    int first = 0;
    float rest[3] = {};
    std::memcpy(&first, shader->GetConstantData(), 4);
    std::memcpy(rest, shader->GetConstantData() + 4, 12);
    EXPECT_EQ(8, first) << "SetInts last";
    EXPECT_EQ(6.0f, rest[0]) << "SetFloats' second value";
    EXPECT_EQ(3.0f, rest[1]) << "SetVector's third";
    EXPECT_EQ(4.0f, rest[2]);

    void* only[1] = { self };
    EXPECT_EQ("System.NullReferenceException|GetRef", ToText(CallTestStatic("ComputeCalls", "SetNullBuffer", only, 1)));
    EXPECT_EQ("System.NullReferenceException|", ToText(CallTestStatic("ComputeCalls", "SetNullTexture", only, 1)));
}
