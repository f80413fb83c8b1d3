/*
 * Checks compute shaders and compute buffers against a recording device, which keeps the program
 * codes, constant buffer sizes, buffer calls and dispatches it was given. Small helpers build
 * kernels and constant buffers by name, and Make fills a shader with them and awakes it. The
 * fixture swaps the global device and graphics caps for the length of one test. Two tests load
 * from bytes laid out by hand instead, which pins the stored form. The caps start at their
 * defaults, so a test that wants a dispatch to reach the device turns hasComputeShader on first.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Tests/Support/ComputeRecordingDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Tests/Support/StoredBytes.h"

using ShaderLab::FastPropertyName;

namespace ComputeShaderTestsDetail
{
    // Sets the text alone; the handle is filled in when the shader awakes.
    ComputeShaderResource Resource(const char* name, int bindPoint)
    {
        ComputeShaderResource r;
        r.name = ComputeShaderName(name);
        r.bindPoint = bindPoint;
        return r;
    }

    // Each pair is a parameter's name and its byte offset. Type, array size and row and column
    // counts stay 0, since the shader stores them but does not consult them when a value is set.
    ComputeShaderCB Buffer(const char* name, int byteSize, std::initializer_list<std::pair<const char*, int>> params)
    {
        ComputeShaderCB cb;
        cb.name = ComputeShaderName(name);
        cb.byteSize = byteSize;
        for (const auto& p : params)
        {
            ComputeShaderParam param;
            param.name = ComputeShaderName(p.first);
            param.offset = p.second;
            cb.params.push_back(param);
        }
        return cb;
    }

    // The code is given as text so that tests can compare it with the recorded string; strlen
    // leaves the terminator out of the stored bytes.
    ComputeShaderKernel Kernel(const char* name, std::initializer_list<ComputeShaderResource> cbs, const char* code = "code")
    {
        ComputeShaderKernel kernel;
        kernel.name = ComputeShaderName(name);
        kernel.cbs.assign(cbs.begin(), cbs.end());
        kernel.code.assign(code, code + std::strlen(code));
        return kernel;
    }

    class ComputeShaderTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            // The caps are global, so a copy is kept and put back in TearDown; otherwise a test
            // that turns compute support on would affect the tests after it.
            m_SavedCaps = GetGraphicsCaps();
            GetGraphicsCaps() = GraphicsCapabilities();
            // Installed before a test creates its shaders, because the awake and the destructor
            // both talk to the current device.
            SetGfxDevice(&m_Device);
        }
        void TearDown() override
        {
            // The shaders give their device data back to the recording device.
            ObjectModelTest::TearDown();
            SetGfxDevice(nullptr);
            GetGraphicsCaps() = m_SavedCaps;
        }

        // The lists are filled before the awake, since that is the step which interns the names
        // and builds the device data from them.
        ComputeShader* Make(std::initializer_list<ComputeShaderKernel> kernels, std::initializer_list<ComputeShaderCB> buffers)
        {
            ComputeShader* shader = Create<ComputeShader>();
            shader->SetName("Compute");
            shader->GetKernels().assign(kernels.begin(), kernels.end());
            shader->GetConstantBuffers().assign(buffers.begin(), buffers.end());
            shader->AwakeFromLoad(kAwakeLoadedOnMainThread);
            return shader;
        }

        // Copies the block so that it can be compared as a whole; a shader with no constant data
        // gives an empty vector.
        static std::vector<uint8_t> Data(const ComputeShader& shader)
        {
            const uint8_t* data = shader.GetConstantData();
            return data != nullptr ? std::vector<uint8_t>(data, data + shader.GetConstantDataSize()) : std::vector<uint8_t>();
        }

        ComputeRecordingDevice m_Device;
        GraphicsCapabilities m_SavedCaps;
    };
}

using namespace ComputeShaderTestsDetail;

TEST_F(ComputeShaderTest, ConstantBuffersLieBackToBackInZeroedDataAndEachKernelGetsItsProgram)
{
    // The kernel names only the second buffer, so its bind point 3 has to land at index 1 of the
    // table and not at index 0.
    ComputeShader* shader = Make({ Kernel("CSMain", { Resource("Second", 3) }, "abc"), Kernel("CSOther", {}, "xy") },
                                 { Buffer("First", 16, {}), Buffer("Second", 32, {}) });
    EXPECT_EQ(0, shader->GetConstantBufferOffset(0));
    EXPECT_EQ(16, shader->GetConstantBufferOffset(1));
    EXPECT_EQ(32, shader->GetConstantBufferSize(1));
    // 16 + 32 bytes, all zero until a value is set.
    EXPECT_EQ(std::vector<uint8_t>(48, 0), Data(*shader));
    EXPECT_EQ(0u, shader->GetChangedMask());
    EXPECT_EQ((std::vector<uint32_t>{ 16, 32 }), m_Device.constantBufferSizes);
    EXPECT_EQ((std::vector<std::string>{ "abc", "xy" }), m_Device.programCodes);

    ASSERT_EQ(2, shader->GetKernelStateCount());
    const ComputeShader::KernelState* state = shader->GetKernelState(0);
    // The recording device gives out small numbers in place of program pointers, and the first one
    // is 1.
    EXPECT_EQ(1, (intptr_t)state->program);
    EXPECT_EQ(-1, state->cbBindPoints[0]) << "the kernel does not read the first buffer";
    EXPECT_EQ(3, state->cbBindPoints[1]);
    EXPECT_EQ(0, shader->FindKernel(FastPropertyName("CSMain")));
    EXPECT_EQ(1, shader->FindKernel(FastPropertyName("CSOther")));
    EXPECT_EQ(-1, shader->FindKernel(FastPropertyName("CSMissing")));

    // A second awake gives the first device data back before making it again.
    shader->AwakeFromLoad(kAwakeLoadedOnMainThread);
    // The two programs and two constant buffers destroyed are those of the first awake; the four
    // recorded codes are two from each awake.
    EXPECT_EQ(2, m_Device.destroyedPrograms);
    EXPECT_EQ(2, m_Device.destroyedConstantBuffers);
    EXPECT_EQ(4u, m_Device.programCodes.size());
}

TEST_F(ComputeShaderTest, SetValueWritesInsideItsBufferAndStopsAtTheFirstWriteThatWouldNot)
{
    // Distinct non-zero bytes, so a copy at the wrong place or of the wrong length shows up
    // against the zeroed data.
    const uint8_t bytes[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    struct Case
    {
        const char* what;
        const char* name;
        size_t byteCount;
        std::vector<int> changedAt; // offsets into the 48 bytes that now hold the source
        // Bit 0 is the first buffer and bit 1 the second, so 3 means both were changed.
        uint32_t mask;
    } cases[] = {
        { "4 bytes at offset 12 of the first buffer", "Tail", 4, { 12 }, 1 },
        { "16 bytes at offset 8 of a 16-byte buffer", "Middle", 16, {}, 0 },
        { "a parameter at the buffer's end", "End", 1, {}, 0 },
        { "a name in both buffers goes into both", "Both", 4, { 4, 16 + 8 }, 3 },
        { "a write past the first buffer stops the later match too", "StopsEarly", 8, {}, 0 },
        { "no such name", "Nothing", 4, {}, 0 },
    };
    for (const Case& c : cases)
    {
        // A new shader for each case, as data and mask would carry over. Tail ends at 12 + 4 = 16
        // and just fits. StopsEarly would end at 12 + 8 = 20, past the first buffer, and its valid
        // match at offset 0 of the second is then not written either.
        ComputeShader* shader = Make({}, { Buffer("First", 16, { { "Tail", 12 }, { "Middle", 8 }, { "End", 16 }, { "Both", 4 }, { "StopsEarly", 12 } }),
                                           Buffer("Second", 32, { { "Both", 8 }, { "StopsEarly", 0 } }) });
        shader->SetValue(FastPropertyName(c.name), c.byteCount, bytes);
        // The second buffer starts at byte 16 of the block, so its parameter at offset 8 is
        // expected at byte 24.
        std::vector<uint8_t> expected(48, 0);
        for (int at : c.changedAt)
            std::memcpy(&expected[at], bytes, c.byteCount);
        EXPECT_EQ(expected, Data(*shader)) << c.what;
        EXPECT_EQ(c.mask, shader->GetChangedMask()) << c.what;
    }
}

TEST_F(ComputeShaderTest, ADispatchClearsTheChangedBitsOfTheBuffersItsKernelReadsOnly)
{
    GetGraphicsCaps().hasComputeShader = true;
    ComputeShader* shader = Make({ Kernel("ReadsSecond", { Resource("Second", 0) }), Kernel("ReadsNone", {}) },
                                 { Buffer("First", 16, { { "Shared", 0 } }), Buffer("Second", 16, { { "Shared", 4 } }) });
    const float value = 2.5f;
    // The name stands in both buffers, so one call sets bits 0 and 1.
    shader->SetValue(FastPropertyName("Shared"), sizeof(value), &value);
    ASSERT_EQ(3u, shader->GetChangedMask());

    shader->Dispatch(1, 1, 1, 1);
    EXPECT_EQ(3u, shader->GetChangedMask()) << "a kernel reading neither buffer clears nothing";
    // Kernel 0 reads the second buffer only, so bit 1 is cleared and 3 becomes 1. Its bind point
    // is 0, which must count as bound.
    shader->Dispatch(0, 4, 2, -1);
    EXPECT_EQ(1u, shader->GetChangedMask());
    ASSERT_EQ(2u, m_Device.dispatched.size());
    // Entry 1 is the second dispatch, the one made with kernel 0.
    const ComputeRecordingDevice::Dispatched& d = m_Device.dispatched[1];
    EXPECT_EQ(1, d.program);
    EXPECT_EQ(3u, d.changedMask) << "the device sees what changed before the bits clear";
    EXPECT_EQ(4u, d.x);
    EXPECT_EQ(2u, d.y);
    EXPECT_EQ(0u, d.z) << "negative group counts dispatch nothing";

    // With support on, an index outside the table returns before the device is called, so the
    // number of dispatches stays at two.
    shader->Dispatch(2, 1, 1, 1);
    shader->Dispatch(-1, 1, 1, 1);
    EXPECT_EQ(2u, m_Device.dispatched.size()) << "kernels that do not exist are ignored";
}

TEST_F(ComputeShaderTest, TexturesAndBuffersGoToTheirFirstEntryAndAnOutputTakesTheLastKind)
{
    GetGraphicsCaps().hasComputeShader = true;
    ComputeShaderKernel kernel = Kernel("CSMain", {});
    // Result stands twice among the textures and once among the outputs. A single SetTexture must
    // therefore reach texture entry 1 and output 0 and leave texture entry 2 alone.
    kernel.textures = { Resource("Other", 1), Resource("Result", 2), Resource("Result", 3) };
    kernel.inBuffers = { Resource("Input", 4) };
    kernel.outBuffers = { Resource("Result", 5) };
    ComputeShaderBuiltinSampler sampler;
    sampler.sampler = 7;
    sampler.bindPoint = 6;
    kernel.builtinSamplers = { sampler };
    ComputeShader* shader = Make({ kernel }, {});
    // Points into the shader's own table, so later setter calls are visible through it. It stays
    // valid until the next awake or the shader's destruction.
    const ComputeShader::KernelState* state = shader->GetKernelState(0);
    ASSERT_NE(nullptr, state);
    // The sampler is in the upper half and the bind point in the lower: 7 x 65536 + 6 = 458758.
    EXPECT_EQ((7 << 16) | 6, state->builtinSamplers[0]);
    EXPECT_EQ(5u, state->outBindPoints[0]);

    shader->SetTexture(0, FastPropertyName("Result"), 42);
    EXPECT_EQ(0, state->textures[0]);
    EXPECT_EQ(42, state->textures[1]);
    EXPECT_EQ(0, state->textures[2]) << "only the first entry of the name";
    EXPECT_EQ(42, state->outTextures[0]);
    EXPECT_EQ(ComputeShader::kOutputIsTexture | 5u, state->outBindPoints[0]);

    // No input buffer has this name, so only the output changes.
    shader->SetBuffer(0, FastPropertyName("Result"), 9);
    EXPECT_EQ(9, state->outBuffers[0]);
    EXPECT_EQ(5u, state->outBindPoints[0]) << "a buffer on the output clears its texture bit";
    EXPECT_EQ(42, state->textures[1]) << "the texture input keeps its texture";
    shader->SetBuffer(0, FastPropertyName("Input"), 11);
    EXPECT_EQ(11, state->inBuffers[0]);

    // Kernel 1 is one past the only kernel and -1 is below the range; both calls must leave the
    // tables as they were.
    shader->SetTexture(1, FastPropertyName("Result"), 77);
    shader->SetBuffer(-1, FastPropertyName("Input"), 77);
    EXPECT_EQ(42, state->textures[1]);
    EXPECT_EQ(11, state->inBuffers[0]);

    shader->Dispatch(0, 1, 1, 1);
    ASSERT_EQ(1u, m_Device.dispatched.size());
    // The device receives one slot for each stored texture entry, with 0 where none was set.
    EXPECT_EQ((std::vector<TextureID>{ 0, 42, 0 }), m_Device.dispatched[0].textures);
    EXPECT_EQ((std::vector<ComputeBufferID>{ 11 }), m_Device.dispatched[0].inBuffers);
}

TEST_F(ComputeShaderTest, WithoutComputeSupportTheAssetLoadsAndEveryDispatchLogs)
{
    // The caps stay at their defaults here, without compute support, yet the awake still builds
    // the kernel table and the constant data.
    ComputeShader* shader = Make({ Kernel("CSMain", { Resource("Params", 0) }) }, { Buffer("Params", 16, { { "Scale", 0 } }) });
    ASSERT_EQ(1, shader->GetKernelStateCount());
    const int value = 5;
    shader->SetValue(FastPropertyName("Scale"), sizeof(value), &value);
    LogEntryCapture log;
    shader->Dispatch(0, 1, 1, 1);
    shader->Dispatch(0, 1, 1, 1);
    // Kernel 3 does not exist, but support is tested before the index, so this call logs too and
    // the count reaches three.
    shader->Dispatch(3, 1, 1, 1);
    EXPECT_EQ(3, log.Count("Platform does not support compute shaders")) << log.Describe();
    EXPECT_TRUE(m_Device.dispatched.empty());
    // Dispatch returned before the loop that clears bits, so the mark left by SetValue is still
    // there.
    EXPECT_EQ(1u, shader->GetChangedMask()) << "values stay set for a later dispatch";
}

TEST_F(ComputeShaderTest, AssetsThatDoNotFitTheTablesAreRefusedAndKeepNoDeviceData)
{
    // Support is on, so that the absence of a dispatch below comes from the refusal and not from
    // the caps.
    GetGraphicsCaps().hasComputeShader = true;
    struct Case
    {
        const char* what;
        std::vector<ComputeShaderCB> buffers;
        ComputeShaderKernel kernel;
        const char* reason;
    };
    std::vector<Case> cases;
    // The offset is negative while the buffer itself is valid, so the parameter alone has to cause
    // the refusal.
    cases.push_back({ "negative parameter offset", { Buffer("Params", 16, { { "Before", -8 } }) }, Kernel("K", { Resource("Params", 0) }),
                      "a constant at a negative offset" });
    // The first buffer is valid, which shows that the check goes on to later ones.
    cases.push_back({ "negative buffer size", { Buffer("Params", 16, {}), Buffer("Negative", -16, { { "Before", 0 } }) }, Kernel("K", {}),
                      "a constant buffer of negative size" });
    // The sizes add up to 2147483664, 17 more than the limit, although each fits on its own. The
    // sum is tested before any allocation, so the test does not need that much memory.
    cases.push_back({ "sizes past 32 bits", { Buffer("A", 0x7FFFFFF0, {}), Buffer("B", 0x20, {}) }, Kernel("K", {}),
                      "constant buffers of more than 2147483647 bytes" });
    {
        Case many{ "17 constant buffers", {}, Kernel("K", {}), "more than 16 constant buffers" };
        // 17 buffers are one more than the tables hold. The shared parameter name gives the
        // SetValue call below something to find.
        for (int i = 0; i < 17; i++)
            many.buffers.push_back(Buffer(("B" + std::to_string(i)).c_str(), 4, { { "Before", 0 } }));
        cases.push_back(many);
    }
    const char* kinds[] = { "cbs", "textures", "builtinSamplers", "inBuffers", "outBuffers" };
    // One case for each list, with only that list over the limit, so each of the five size
    // comparisons is exercised by itself.
    for (const char* kind : kinds)
    {
        Case many{ kind, { Buffer("Params", 16, { { "Before", 0 } }) }, Kernel("Greedy", {}), "kernel 'Greedy' binds more than 16 resources of one kind" };
        for (int i = 0; i < 17; i++)
        {
            // Numbered from 0, so the R0 that SetTexture looks for below exists in the textures
            // case.
            const std::string name = "R" + std::to_string(i);
            if (std::strcmp(kind, "cbs") == 0)
                many.kernel.cbs.push_back(Resource(name.c_str(), i));
            else if (std::strcmp(kind, "textures") == 0)
                many.kernel.textures.push_back(Resource(name.c_str(), i));
            else if (std::strcmp(kind, "builtinSamplers") == 0)
                many.kernel.builtinSamplers.push_back(ComputeShaderBuiltinSampler());
            else if (std::strcmp(kind, "inBuffers") == 0)
                many.kernel.inBuffers.push_back(Resource(name.c_str(), i));
            else
                many.kernel.outBuffers.push_back(Resource(name.c_str(), i));
        }
        cases.push_back(many);
    }

    for (const Case& c : cases)
    {
        // The cases share one device, so programs and sizes recorded earlier are cleared before
        // the new shader awakes.
        m_Device.programCodes.clear();
        m_Device.constantBufferSizes.clear();
        // Opened before the awake, which is where the refusal is logged, and anew for each case so
        // that the expected count is 1.
        LogEntryCapture log;
        ComputeShader* shader = Create<ComputeShader>();
        shader->SetName("Broken");
        shader->GetKernels().assign(1, c.kernel);
        shader->GetConstantBuffers().assign(c.buffers.begin(), c.buffers.end());
        shader->AwakeFromLoad(kAwakeLoadedOnMainThread);
        EXPECT_EQ(1, log.Count(std::string("Compute shader 'Broken' is refused: ") + c.reason + ".")) << c.what << "\n" << log.Describe();
        EXPECT_EQ(0, shader->GetKernelStateCount()) << c.what;
        EXPECT_EQ(nullptr, shader->GetConstantData()) << c.what;
        EXPECT_TRUE(m_Device.programCodes.empty()) << c.what;
        EXPECT_TRUE(m_Device.constantBufferSizes.empty()) << c.what;

        const uint8_t bytes[8] = {};
        // The source bytes are zero, so the mask checked below is what tells whether a write was
        // accepted.
        shader->SetValue(FastPropertyName("Before"), sizeof(bytes), bytes);
        // The kernel index is 0, but a refused shader has no kernel states, so this call and the
        // dispatch after it stop at the range check.
        shader->SetTexture(0, FastPropertyName("R0"), 1);
        shader->Dispatch(0, 1, 1, 1);
        EXPECT_EQ(0u, shader->GetChangedMask()) << c.what;
        EXPECT_TRUE(m_Device.dispatched.empty()) << c.what;
        // FindKernel reads the stored kernels, which a refusal does not remove.
        EXPECT_EQ(0, shader->FindKernel(FastPropertyName(c.kernel.name.text.c_str()))) << "the stored fields stay: " << c.what;
    }
}

namespace ComputeShaderTestsDetail
{
    // One kernel with a constant buffer, a texture and five bytes of code; one constant buffer
    // with one parameter. Laid out field by field.
    StoredBytes StoredComputeShader(int paramOffset)
    {
        StoredBytes b;
        b.String("Blur");
        // One kernel follows, beginning with its name; each list in it starts with its element
        // count.
        b.Int(1).String("CSMain");
        b.Int(1).String("Params").Int(2);
        b.Int(1).String("Source").Int(0);
        // One builtin sampler: sampler 3 at bind point 4. It has no name, unlike the entries of
        // the other resource lists.
        b.Int(1).Int(3).Int(4);
        // An empty list is still stored, as a count of 0.
        b.Int(0);
        b.Int(1).String("Output").Int(1);
        const uint8_t code[5] = { 0xDE, 0xAD, 0xBE, 0xEF, 0x01 };
        // Five bytes do not end on an aligned position, so this exercises the padding that the
        // kernel's Transfer adds after the code.
        b.Int(5).Raw(code, sizeof(code)).Align();
        b.Int(1).String("Params").Int(32);
        // The parameter's numbers in stored order: type, offset, array size, rows, columns. Only
        // the offset varies between the tests.
        b.Int(1).String("Radius").Int(1).Int(paramOffset).Int(1).Int(1).Int(1);
        return b;
    }
}

TEST_F(ComputeShaderTest, TheStoredFormReadsAndWritesBackUnchanged)
{
    // Offset 20 leaves 12 bytes in the 32-byte buffer, enough for the float written below.
    const StoredBytes stored = StoredComputeShader(20);
    ComputeShader* shader = Create<ComputeShader>();
    ReadObjectFromBuffer(*shader, stored.Array());
    // Reading fills in the texts only. Without the awake there would be no handles for FindKernel
    // and SetValue to match, and no device data.
    shader->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_STREQ("Blur", shader->GetName());
    ASSERT_EQ(1u, shader->GetKernels().size());
    const ComputeShaderKernel& kernel = shader->GetKernels()[0];
    EXPECT_EQ("CSMain", kernel.name.text);
    ASSERT_EQ(1u, kernel.builtinSamplers.size());
    EXPECT_EQ(3, kernel.builtinSamplers[0].sampler);
    EXPECT_EQ(5u, kernel.code.size());
    // The device must get exactly the five stored bytes, without the padding.
    EXPECT_EQ((std::vector<std::string>{ std::string("\xDE\xAD\xBE\xEF\x01") }), m_Device.programCodes);
    ASSERT_EQ(1u, shader->GetConstantBuffers().size());
    EXPECT_EQ(32, shader->GetConstantBuffers()[0].byteSize);
    // The value 2 comes from the kernel's own entry for Params, which is paired by name with the
    // only constant buffer.
    EXPECT_EQ(2, shader->GetKernelState(0)->cbBindPoints[0]);
    EXPECT_EQ(0, shader->FindKernel(FastPropertyName("CSMain")));

    const float radius = 1.5f;
    shader->SetValue(FastPropertyName("Radius"), sizeof(radius), &radius);
    float written = 0;
    // The only constant buffer starts at byte 0, so the parameter's offset is also its place in
    // the block.
    std::memcpy(&written, shader->GetConstantData() + 20, sizeof(written));
    EXPECT_EQ(radius, written);

    // Written after SetValue on purpose: values set at run time are not part of the stored form,
    // so the bytes must equal those that were read.
    dynamic_array<uint8_t> again(kMemTempAlloc);
    WriteObjectToBuffer(*shader, again);
    EXPECT_EQ(stored.Bytes(), ToBytes(again));

    // The tree describes the stored layout by field name and type name, so this part also fails
    // when a name changes while the bytes stay the same.
    TypeTree tree;
    GenerateTypeTree(*shader, tree);
    EXPECT_EQ("ComputeShader", tree.m_Type);
    struct Field
    {
        const char* path;
        const char* type;
    } fields[] = {
        { "kernels", "vector" },
        { "kernels.Array.data", "ComputeShaderKernel" },
        { "kernels.Array.data.name", "FastPropertyName" },
        { "kernels.Array.data.name.name", "string" },
        { "kernels.Array.data.builtinSamplers.Array.data", "ComputeShaderBuiltinSampler" },
        { "kernels.Array.data.outBuffers.Array.data.bindPoint", "int" },
        { "kernels.Array.data.code.Array.data", "UInt8" },
        { "constantBuffers.Array.data", "ComputeShaderCB" },
        { "constantBuffers.Array.data.params.Array.data.colCount", "int" },
    };
    for (const Field& f : fields)
    {
        const TypeTree* node = FindTypeTreeByPath(tree, f.path);
        ASSERT_NE(nullptr, node) << f.path;
        EXPECT_EQ(f.type, node->m_Type) << f.path;
    }
    // The code was transferred with kHideInEditorMask, which appears here as bit 0 of the node's
    // flags.
    EXPECT_EQ(1, FindTypeTreeByPath(tree, "kernels.Array.data.code")->m_MetaFlag & 1);
}

TEST_F(ComputeShaderTest, AStoredNegativeOffsetIsRefusedAtLoad)
{
    GetGraphicsCaps().hasComputeShader = true;
    ComputeShader* shader = Create<ComputeShader>();
    // The bytes are those of the accepted asset except for the offset, so -4 is the only cause of
    // the refusal.
    ReadObjectFromBuffer(*shader, StoredComputeShader(-4).Array());
    LogEntryCapture log;
    shader->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ(1, log.Count("Compute shader 'Blur' is refused: a constant at a negative offset.")) << log.Describe();
    const float radius = 1.5f;
    // The parameter exists in the stored fields, but the refused shader has no run-time buffers,
    // so the search does not even start. Writing at -4 would land before the block.
    shader->SetValue(FastPropertyName("Radius"), sizeof(radius), &radius);
    shader->Dispatch(0, 1, 1, 1);
    EXPECT_EQ(nullptr, shader->GetConstantData());
    EXPECT_TRUE(m_Device.programCodes.empty());
    EXPECT_TRUE(m_Device.dispatched.empty());
}

TEST_F(ComputeShaderTest, ComputeBuffersPassWholeElementsAndReleaseTheirIDsOnce)
{
    // Made on the heap so that the test can delete it and see which device calls the destructor
    // adds.
    ComputeBuffer* buffer = new ComputeBuffer(4, 4, 0);
    // Type 2 lets this buffer serve as a source for CopyCount; the other, of type 0, can only be a
    // destination.
    ComputeBuffer counted(2, 8, 2);
    const ComputeBufferID first = buffer->GetBufferHandle();
    EXPECT_GT(first, 0);
    EXPECT_EQ(first + 1, counted.GetBufferHandle()) << "IDs come from the device's counter";
    uint8_t bytes[64] = {};
    // The buffer holds 4 x 4 = 16 bytes. 10 is cut to 8, 64 to 16 and 3 to 0, and the call with 0
    // still reaches the device. A null source or a byte count of 0 stops before it.
    buffer->SetData(bytes, 10);
    buffer->GetData(bytes, 64);
    buffer->SetData(bytes, 3);
    buffer->SetData(nullptr, 8);
    buffer->SetData(bytes, 0);
    // Of the three copies only the second is recorded: the first source has type 0 and the third
    // has no destination.
    ComputeBuffer::CopyCount(buffer, &counted, 4);
    ComputeBuffer::CopyCount(&counted, buffer, 12);
    ComputeBuffer::CopyCount(&counted, nullptr, 12);
    const std::string id = std::to_string(first);
    const std::string other = std::to_string(first + 1);
    EXPECT_EQ((std::vector<std::string>{ "create " + id + " 4x4 type 0", "create " + other + " 2x8 type 2", "set " + id + " 8", "get " + id + " 16",
                                         "set " + id + " 0", "copy count " + other + " " + id + " 12" }),
              m_Device.calls);

    m_Device.calls.clear();
    buffer->Release();
    EXPECT_EQ(0, buffer->GetBufferHandle());
    // With the handle at 0, neither the transfer nor the copy may reach the device.
    buffer->SetData(bytes, 8);
    ComputeBuffer::CopyCount(&counted, buffer, 0);
    // The destructor calls Release again and finds the handle already 0, so one destroy and one
    // free are recorded in all, in that order.
    delete buffer;
    EXPECT_EQ((std::vector<std::string>{ "destroy " + id, "free " + id }), m_Device.calls);
}

TEST_F(ComputeShaderTest, ComputeBufferSizesDoNotWrapIn32Bits)
{
    // The size is 2 to the power of 34, whose low 32 bits are all zero, so a 32-bit product would
    // come out as 0.
    ComputeBuffer huge(0x40000000, 16, 0);
    EXPECT_EQ(0x400000000ull, huge.GetByteSize());
    ComputeBuffer negative(-1, 16, 0);
    EXPECT_EQ(0u, negative.GetByteSize());
    // A zero stride has to be caught before the rounding in TransferSize, which would otherwise
    // divide by zero.
    ComputeBuffer strideless(4, 0, 0);
    uint8_t bytes[100] = {};
    // Drops the three create calls, leaving only the transfers to count.
    m_Device.calls.clear();
    huge.SetData(bytes, 100);
    negative.SetData(bytes, 100);
    strideless.SetData(bytes, 100);
    ASSERT_EQ(3u, m_Device.calls.size());
    // 100 bytes hold six whole elements of 16, which is 96. The other two buffers have a size of
    // 0, so their calls pass 0 bytes.
    EXPECT_EQ("set " + std::to_string(huge.GetBufferHandle()) + " 96", m_Device.calls[0]);
    EXPECT_EQ("set " + std::to_string(negative.GetBufferHandle()) + " 0", m_Device.calls[1]);
    EXPECT_EQ("set " + std::to_string(strideless.GetBufferHandle()) + " 0", m_Device.calls[2]);
}
