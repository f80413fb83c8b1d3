/*
 * Pins down the behaviour of the GfxDevice base class, the null device and the creation and
 * publishing of a device. Most cases drive a TestGfxDevice, whose recorded calls show what the
 * base class passes on and in which order. Texture IDs, graphics caps, the plugin callback source
 * and the device creator are shared by the whole process, so tests that replace one of the last
 * three put it back before they end.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <thread>
#include <vector>
#include "Tests/Support/LogCapture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Tests/Support/TestGfxDevice.h"

namespace
{
    // The counter is process-wide: only the first call of the process answers 1.
    TEST(TextureIdCounterOwnProcess, FirstIdOfTheProcessIsOne)
    {
        TestGfxDevice device;
        EXPECT_EQ(1, device.CreateTextureID());
        EXPECT_EQ(2, device.CreateTextureID());
        // Compute buffer IDs have their own counter, so two texture IDs taken before do not move
        // it.
        EXPECT_EQ(1, device.CreateComputeBufferID());
    }

    TEST(GfxDeviceTextureIds, ThreadsNeverShareAnId)
    {
        TestGfxDevice device;
        enum
        {
            kThreads = 8,
            kPerThread = 10000
        };
        // One list per thread, sized before the threads start, so the device's ID counter is what
        // the threads contend for and the test needs no lock.
        std::vector<std::vector<TextureID>> made(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            // t is captured by value because the loop changes it while the threads run.
            threads.emplace_back([&device, &made, t] {
                made[t].reserve(kPerThread);
                for (int i = 0; i < kPerThread; ++i)
                    made[t].push_back(device.CreateTextureID());
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        std::vector<TextureID> all;
        for (const std::vector<TextureID>& ids : made)
            all.insert(all.end(), ids.begin(), ids.end());
        // std::unique drops equal neighbours only, so duplicates made by different threads must
        // first be sorted together.
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all.end(), std::unique(all.begin(), all.end()));
        EXPECT_EQ((size_t)kThreads * kPerThread, all.size());
        EXPECT_GE(all.front(), 1);
    }

    TEST(GfxDeviceTextureIds, NativeTextureMapAnswersZeroForUnknownAndDeletedIds)
    {
        TestGfxDevice device;
        const TextureID a = device.CreateTextureID();
        const TextureID b = device.CreateTextureID();
        // An ID that was created but never registered answers 0, the same as a deleted one.
        EXPECT_EQ(0u, device.GetNativeTextureID(a));
        device.RegisterNativeTexture(a, 17);
        // A second registration of the same ID replaces the first, so 23 is expected below rather
        // than 17.
        device.RegisterNativeTexture(a, 23);
        device.RegisterNativeTexture(b, 5);
        EXPECT_EQ(23u, device.GetNativeTextureID(a));
        EXPECT_EQ(5u, device.GetNativeTextureID(b));
        device.DeleteTexture(a);
        EXPECT_EQ(0u, device.GetNativeTextureID(a));
        EXPECT_EQ(5u, device.GetNativeTextureID(b));
        // The reserved keys of the map are never valid IDs.
        device.RegisterNativeTexture(-1, 9);
        EXPECT_EQ(0u, device.GetNativeTextureID(-1));
        EXPECT_EQ(0u, device.GetNativeTextureID(-2));
    }

    TEST(GfxDeviceTextureIds, AnExternalTextureReplacesWhatTheIDShowed)
    {
        TestGfxDevice device;
        const TextureID texture = device.CreateTextureID();
        device.RegisterNativeTexture(texture, 17);
        // The ID stays the same while its native texture changes from 17 to 41, so holders of the
        // ID need no update.
        device.UpdateExternalTexture(texture, 41);
        EXPECT_EQ(41u, device.GetNativeTextureID(texture));
        device.DeleteTexture(texture);
        EXPECT_EQ(0u, device.GetNativeTextureID(texture));
    }

    TEST(GfxDeviceTextureIds, ManyRegistrationsSurviveGrowth)
    {
        TestGfxDevice device;
        std::vector<TextureID> ids;
        for (int i = 0; i < 500; ++i)
        {
            ids.push_back(device.CreateTextureID());
            device.RegisterNativeTexture(ids.back(), 1000 + i);
        }
        // Deleting every other ID leaves gaps among the entries, and the remaining ones must still
        // be found past them. ids[3] still answers 1003, while ids[4] answers 0.
        for (int i = 0; i < 500; i += 2)
            device.DeleteTexture(ids[i]);
        for (int i = 0; i < 500; ++i)
            EXPECT_EQ(i % 2 == 0 ? 0u : (uint32_t)(1000 + i), device.GetNativeTextureID(ids[i]));
    }

    TEST(GfxDeviceBase, WorldMatrixAndTypeSplitsTheTransformType)
    {
        TestGfxDevice device;
        Matrix4x4f m(Matrix4x4f::identity);
        m.Get(0, 3) = 4.0f;
        // The low two bits are the normalization mode and the bit of value 4 asks for the backface
        // flip. Type 6 is 4 + 2, giving mode 2 with a flip; type 3 gives mode 3 without one.
        const int types[] = { 6, 1, 4, 3 };
        const int modes[] = { 2, 1, 0, 3 };
        const bool flips[] = { true, false, true, false };
        for (int i = 0; i < 4; ++i)
        {
            device.SetWorldMatrixAndType(m, types[i]);
            ASSERT_EQ((size_t)i + 1, device.normalizationCalls.size());
            EXPECT_EQ(modes[i], device.normalizationCalls[i].mode) << types[i];
            EXPECT_EQ(flips[i], device.normalizationCalls[i].backface) << types[i];
        }
        EXPECT_EQ(4.0f, device.world.Get(0, 3));
        // The matrix is set before the normalization mode, and this order is part of what is
        // checked.
        EXPECT_EQ("SetWorldMatrix", device.calls[0]);
        EXPECT_EQ("SetNormalizationBackface", device.calls[1]);
    }

    TEST(GfxDeviceBase, InverseScaleWritesTheScaleVector)
    {
        TestGfxDevice device;
        device.SetInverseScale(0.5f);
        const Vector4f& scale = device.GetBuiltinParamValues().GetInstanceVectorParam(kShaderInstanceVecScale);
        EXPECT_EQ(0.0f, scale.x);
        EXPECT_EQ(0.0f, scale.z);
        // The inverse scale travels in w; x and z stay 0.
        EXPECT_EQ(0.5f, scale.w);
    }

    TEST(GfxDeviceBase, MaterialPropertiesReplaceThePendingArrays)
    {
        TestGfxDevice device;
        MaterialPropertyBlock block;
        const float vector[4] = { 1, 2, 3, 4 };
        block.AddVector(ShaderLab::FastPropertyName("_PendingA"), vector);
        block.AddFloat(ShaderLab::FastPropertyName("_PendingB"), 8.0f);
        block.AddTexture(ShaderLab::FastPropertyName("_PendingTex"), kTexDim2D, 42);
        device.SetMaterialProperties(block);
        // A reference to the device's own block, so the checks after each later
        // SetMaterialProperties see the new contents without fetching it again.
        const MaterialPropertyBlock& pending = device.GetPendingProperties();
        ASSERT_EQ(3u, pending.GetProperties().size());
        // The vector takes four values, the float one and the texture one, which makes 6. The
        // float follows the vector's slots 0 to 3 and so sits at index 4.
        ASSERT_EQ(6u, pending.GetValues().size());
        EXPECT_EQ(8.0f, pending.GetValues()[4]);
        EXPECT_EQ(42, pending.GetTextureID(pending.GetProperties()[2]));
        EXPECT_EQ(kTexDim2D, pending.GetProperties()[2].texDim);

        MaterialPropertyBlock one;
        one.AddFloat(ShaderLab::FastPropertyName("_PendingB"), 5.0f);
        // The second block replaces the first instead of merging with it: _PendingA and
        // _PendingTex are gone, and _PendingB moves to index 0.
        device.SetMaterialProperties(one);
        ASSERT_EQ(1u, pending.GetProperties().size());
        ASSERT_EQ(1u, pending.GetValues().size());
        EXPECT_EQ(5.0f, pending.GetValues()[0]);
        // An empty block is the way to clear what is pending.
        device.SetMaterialProperties(MaterialPropertyBlock());
        EXPECT_TRUE(pending.GetProperties().empty());
        EXPECT_TRUE(pending.GetValues().empty());
    }

    TEST(GfxDeviceBase, RecordingAndMainThreadShadersOnlyLog)
    {
        TestGfxDevice device;
        LogEntryCapture log;
        // Null arguments are enough here because the base versions log an assert and use none of
        // them. Four calls give four entries.
        device.RecordSetBlendState(nullptr, 0, nullptr);
        device.RecordSetMaterial(nullptr, nullptr);
        device.RecordSetColor(0, nullptr);
        device.RecordEnableFog(kFogLinear, 0, 0, 0, 0, nullptr);
        EXPECT_EQ(4, log.Count("GfxDevice does not support recording", kLogModeAssert)) << log.Describe();
        device.SetShadersMainThread(nullptr, nullptr);
        EXPECT_EQ(1, log.Count("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead")) << log.Describe();
        // RecordEnableFog was asked for linear fog, yet the device's fog state is unchanged.
        EXPECT_EQ(kFogDisabled, device.GetFogParams().mode);
    }

    TEST(GfxDeviceBase, StartsWithConventionsOfTheGLESDevices)
    {
        TestGfxDevice device;
        // The base class ignores the request, so the getter still answers false.
        device.SetFlipProjectionY(true);
        EXPECT_FALSE(device.GetFlipProjectionY());
        EXPECT_FALSE(device.IsInsideFrame());
        EXPECT_FALSE(device.IsRecording());
        EXPECT_EQ(kDepthFormatNone, device.GetBackBufferDepthFormat());
        EXPECT_EQ(nullptr, device.GetActiveRenderTexture());
        EXPECT_EQ(0, device.GetDefaultRTFormat());
        EXPECT_EQ(2, device.GetDefaultHDRRTFormat());
        EXPECT_TRUE(device.HandleInvalidState());
        EXPECT_EQ(0, device.GetNativeTexturePointer(1));
        EXPECT_EQ(nullptr, device.CreateComputeProgram(nullptr, 0));
        // Without sparse texture support in the base class, the answer is a tile of 1 x 1 rather
        // than 0, whatever size was asked for.
        SparseTextureInfo tile = device.CreateSparseTexture(1, 64, 64, 4, 1, kTexColorSpaceLinear);
        EXPECT_EQ(1, tile.tileWidth);
        EXPECT_EQ(1, tile.tileHeight);
        for (int i = 0; i < kShaderTypeCount; ++i)
            EXPECT_FALSE(device.GetBuiltinBindings((ShaderType)i)->mat[kShaderInstanceMatMVP].IsValid());
        // A recognisable value in one element shows that the base class passes the projection
        // through without rescaling it, even when the second argument is true.
        Matrix4x4f p(Matrix4x4f::identity);
        p.Get(0, 0) = 3.0f;
        EXPECT_EQ(3.0f, device.GetGPUProjectionMatrix(p, true).Get(0, 0));
    }

    TEST(GfxDeviceBase, BackBufferSurfacesAndRenderTargetFlags)
    {
        TestGfxDevice device;
        // A made-up address with no surface behind it. The test compares the pointer and must
        // never read through it.
        RenderSurfaceBase* color = reinterpret_cast<RenderSurfaceBase*>(0x10);
        device.SetBackBufferColorSurface(RenderSurfaceHandle(color));
        EXPECT_EQ(color, device.GetBackBufferColorSurface().object);
        EXPECT_EQ(nullptr, device.GetBackBufferDepthSurface().object);
        RenderSurfaceHandle none;
        // The base class drops the flags and makes the ordinary SetRenderTargets call, which the
        // recorded name with its count of 1 shows.
        device.SetRenderTargetsWithFlags(1, &none, none, 0, kCubeFaceUnknown, 0xFF);
        EXPECT_EQ("SetRenderTargets 1", device.calls.back());
        // Likewise, the player variant ends in a plain PresentFrame.
        device.PresentFrameForPlayer(3);
        EXPECT_EQ("PresentFrame", device.calls.back());
    }

    TEST(GfxDeviceBase, RenderTargetSizeIsLimitedByTheCaps)
    {
        TestGfxDevice device;
        // The caps are global, so the whole struct is copied and restored at the end. The checks
        // between use EXPECT, which does not leave the test early, so the restore is reached even
        // when one fails.
        GraphicsCapabilities saved = GetGraphicsCaps();
        GetGraphicsCaps().maxRenderTextureSize = 2048;
        // The limit is inclusive, and either side going over it is enough for a refusal: 2048
        // passes, 2049 fails.
        EXPECT_TRUE(device.IsRenderTargetSizeSupported(2048, 16, 0, kDepthFormatNone));
        EXPECT_FALSE(device.IsRenderTargetSizeSupported(16, 2049, 0, kDepthFormatNone));
        GetGraphicsCaps() = saved;
    }

    TEST(GfxDeviceBase, TextureBindingAppliesTransformsOnlyForTheFirstEightUnits)
    {
        TestGfxDevice device;
        ShaderLab::TextureBinding binding = {};
        binding.textureID = 42;
        binding.mipBias = 0.5f;
        // The texture dimension sits in the low four bits and the texgen mode starts at bit 4.
        binding.flags = kTexDim2D | (kTexGenObject << 4) | 0x100;
        device.ApplyTextureBinding(3, 5, binding);
        // Unit 8 is the ninth. Its texture is still bound, which makes two texture calls, but it
        // gets no transform, so unit 3 accounts for the single transform call.
        device.ApplyTextureBinding(8, 8, binding);
        ASSERT_EQ(2u, device.textureCalls.size());
        EXPECT_EQ(kShaderFragment, device.textureCalls[0].shaderType);
        EXPECT_EQ(3, device.textureCalls[0].unit);
        EXPECT_EQ(5, device.textureCalls[0].sampler);
        EXPECT_EQ(42, device.textureCalls[0].texture);
        EXPECT_EQ(kTexDim2D, device.textureCalls[0].dim);
        EXPECT_EQ(0.5f, device.textureCalls[0].bias);
        ASSERT_EQ(1u, device.transformCalls.size());
        EXPECT_EQ(3, device.transformCalls[0].unit);
        EXPECT_EQ(kTexGenObject, device.transformCalls[0].texGen);
        EXPECT_TRUE(device.transformCalls[0].identity);
    }

    TEST(GfxDeviceBase, FogDisableKeepsStartAndEnd)
    {
        TestGfxDevice device;
        // The numbers are start 2, end 9 and density 0.3. Disabling the fog clears the mode and
        // the density and leaves the other two.
        GfxFogParams fog = { kFogExp2, { 1, 0, 0, 1 }, 2.0f, 9.0f, 0.3f };
        device.EnableFog(fog);
        device.DisableFog();
        EXPECT_EQ(kFogDisabled, device.GetFogParams().mode);
        EXPECT_EQ(0.0f, device.GetFogParams().density);
        EXPECT_EQ(2.0f, device.GetFogParams().start);
        EXPECT_EQ(9.0f, device.GetFogParams().end);
    }

    int g_PluginEvents[4];
    int g_PluginEventCount = 0;
    void PluginA(int id) { g_PluginEvents[g_PluginEventCount++] = id; }
    // Multiplies by ten so that the recorded values tell which of the two callbacks ran: event 7
    // is stored as 70.
    void PluginB(int id) { g_PluginEvents[g_PluginEventCount++] = id * 10; }
    // Returns how many callbacks there are, even when the capacity is too small and nothing was
    // written.
    int TwoPlugins(RenderEventCallback* out, int capacity)
    {
        if (capacity >= 2)
        {
            out[0] = PluginA;
            out[1] = PluginB;
        }
        return 2;
    }

    TEST(GfxDeviceBase, PluginEventsRunBetweenBeforeAndAfter)
    {
        TestGfxDevice device;
        g_PluginEventCount = 0;
        // With no callback source installed, the device skips the before and after steps as well.
        device.IssuePluginEvent(7);
        EXPECT_EQ(0, g_PluginEventCount);
        EXPECT_TRUE(device.calls.empty());
        SetRenderEventCallbackSource(TwoPlugins);
        device.IssuePluginEvent(7);
        // Removed before the first ASSERT, because a failing ASSERT leaves the test at once and
        // the source would stay installed for later tests.
        SetRenderEventCallbackSource(nullptr);
        ASSERT_EQ(2, g_PluginEventCount);
        EXPECT_EQ(7, g_PluginEvents[0]);
        EXPECT_EQ(70, g_PluginEvents[1]);
        // Each callback gets its own before and after pair, so two plugins give four calls rather
        // than two.
        const std::vector<std::string> expected = { "BeforePluginEvent", "AfterPluginEvent", "BeforePluginEvent", "AfterPluginEvent" };
        EXPECT_EQ(expected, device.calls);
    }

    TestGfxDevice* g_Created = nullptr;
    GfxDevice* CreateTestDevice() { return g_Created = new TestGfxDevice(); }
    GfxDevice* CreateNoDevice() { return nullptr; }

    TEST(GfxDeviceBase, InitializePublishesTheCreatedDeviceAndTheNullDeviceStandsInOtherwise)
    {
        // Holds only while no other device is published, so a test that initializes one must
        // destroy it again.
        EXPECT_EQ(&GetNullGfxDevice(), &GetGfxDevice());
        SetGfxDeviceCreator(CreateNoDevice);
        // A creator that returns null makes initialization fail and leaves the null device in
        // place.
        EXPECT_FALSE(InitializeGfxDevice());
        EXPECT_EQ(&GetNullGfxDevice(), &GetGfxDevice());
        SetGfxDeviceCreator(CreateTestDevice);
        EXPECT_TRUE(InitializeGfxDevice());
        EXPECT_EQ(g_Created, &GetGfxDevice());
        // The test destroys the device itself, through the pointer its creator function stored.
        delete g_Created;
        EXPECT_EQ(&GetNullGfxDevice(), &GetGfxDevice()) << "a destroyed device unpublishes itself";
        SetGfxDeviceCreator(nullptr);
    }

    TEST(NullGfxDevice, CountsFramesAndReadsBackOnlyWhatItWasGiven)
    {
        NullGfxDevice device;
        EXPECT_TRUE(device.IsValidState());
        EXPECT_TRUE(device.HandleInvalidState());
        EXPECT_TRUE(device.ShouldPresentImmediately());
        device.BeginFrame();
        EXPECT_TRUE(device.IsInsideFrame());
        device.EndFrame();
        device.PresentFrame();
        device.ResetFrameStats();
        EXPECT_FALSE(device.IsInsideFrame());
        EXPECT_EQ(1, device.GetRecord().beginFrameCount);
        EXPECT_EQ(1, device.GetRecord().endFrameCount);
        EXPECT_EQ(1, device.GetRecord().presentCount);
        EXPECT_EQ(1, device.GetRecord().resetFrameStatsCount);

        uint8_t out[2 * 2 * 4] = {};
        ImageReference image(2, 2, 8, 4, out);
        EXPECT_FALSE(device.ReadbackImage(image, 0, 0, 2, 2, 0, 0)) << "no colour buffer yet";
        // Three pixels by two, each filled with its own number: the first row holds 1, 2, 3 and
        // the second 4, 5, 6.
        const uint8_t frame[3 * 2 * 4] = { 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6 };
        device.SetReadbackPixels(frame, 3, 2);
        // The rectangle starts at column 1, so it takes 2 and 3 from the first row and 5 and 6
        // from the second. At 8 bytes per row, the second output row begins at out[8].
        ASSERT_TRUE(device.ReadbackImage(image, 1, 0, 2, 2, 0, 0));
        EXPECT_EQ(2, out[0]);
        EXPECT_EQ(3, out[4]);
        EXPECT_EQ(5, out[8]);
        EXPECT_EQ(6, out[12]);
        // 2 + 2 = 4 columns are needed and the buffer has 3.
        EXPECT_FALSE(device.ReadbackImage(image, 2, 0, 2, 2, 0, 0)) << "past the colour buffer's right edge";
        // The last two arguments place the rectangle in the image: 1 + 2 = 3 is past its width of
        // 2.
        EXPECT_FALSE(device.ReadbackImage(image, 0, 0, 2, 2, 1, 0)) << "past the image's right edge";
        ImageReference rgb(2, 2, 6, 3, out);
        EXPECT_FALSE(device.ReadbackImage(rgb, 0, 0, 2, 2, 0, 0)) << "only RGBA32";
        // One success and four refusals: failed read-backs count as well.
        EXPECT_EQ(5, device.GetRecord().readbackCount);
        device.Reset();
        EXPECT_EQ(0, device.GetRecord().readbackCount);
        // The reset dropped the pixels along with the record, so the read-back that worked before
        // now fails.
        EXPECT_FALSE(device.ReadbackImage(image, 0, 0, 2, 2, 0, 0));
    }

    // Stands in for a vertex buffer with just the list node. Its address is cast to VBO* as the
    // owner, so that pointer may be compared but never used as a real VBO.
    struct FakeVBO
    {
        VBOListNode node;
    };

    TEST(GfxDeviceBase, VertexBufferListLinksAndUnlinks)
    {
        FakeVBO a, b; // outlive the device, which unlinks what is still listed
        TestGfxDevice device;
        a.node.owner = reinterpret_cast<VBO*>(&a);
        b.node.owner = reinterpret_cast<VBO*>(&b);
        device.LinkVBO(a.node);
        device.LinkVBO(b.node);
        device.LinkVBO(a.node); // a buffer already listed moves to the end
        EXPECT_EQ(2u, device.GetVBOCount());
        std::vector<VBO*> order;
        // Takes the address of each reference and nothing more, as the owners are not real VBO
        // objects.
        device.ForEachVBO([&order](VBO& vbo) { order.push_back(&vbo); });
        ASSERT_EQ(2u, order.size());
        EXPECT_EQ(reinterpret_cast<VBO*>(&b), order[0]);
        EXPECT_EQ(reinterpret_cast<VBO*>(&a), order[1]);
        // Called without a device: the node alone is enough to take the buffer out, and the
        // device's count drops with it.
        GfxDevice::UnlinkVBO(b.node);
        EXPECT_EQ(1u, device.GetVBOCount());
        EXPECT_FALSE(b.node.IsLinked());
    }
}
