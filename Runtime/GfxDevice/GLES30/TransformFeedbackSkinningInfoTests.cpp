/*
 * Skins small generated meshes on a live GL ES context and compares the captured vertex buffer,
 * float by float, with what DeformSkinnedMesh gives on the CPU. SkinCase builds the input and the
 * expected answer, Prepare hands that input to a new skinning object and so picks its method and
 * program, and Captured reads the destination back after the run. Other tests count recorded GL
 * calls to pin down how programs are shared, how jobs are queued, and which state a run leaves to
 * the draws after it. The objects and buffers the helpers make are kept in the fixture's two
 * lists, which its tear-down deletes, so a test that deletes one itself has to take it off its
 * list.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES30/GLES30DeviceTestFixture.h"
#include "Runtime/GfxDevice/GLES30/GLES3VBO.h"
#include "Runtime/GfxDevice/GLES30/TransformFeedbackSkinningInfo.h"
#include "Runtime/Renderers/VertexData/SkinMeshInfo.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/LogCapture.h"

namespace tfskinning_tests
{
    const int kVertices = 24;

    // Rotations about z and x with a translation and a mild scale, distinct per bone.
    Matrix4x4f BonePose(int b)
    {
        // Both angles and the translation change with the bone number, so a vertex that reads the
        // wrong matrix lands somewhere else and fails the comparison. Bone 7 turns by 0.59 about z
        // and 0.15 about x and moves by (0.07, -0.14, 0.5).
        const float a = 0.1f + 0.07f * (float)b, c = -0.2f + 0.05f * (float)b;
        const float ca = std::cos(a), sa = std::sin(a), cc = std::cos(c), sc = std::sin(c);
        // The scale runs from 1.00 to 1.04 and is the same on the three axes. It lengthens skinned
        // normals and tangents, which is why Expected has to normalise them.
        const float s = 1.0f + 0.01f * (float)(b % 5);
        // Rz * Rx, scaled, column-major.
        const float m[16] = { s * ca, s * sa, 0, 0, s * -sa * cc, s * ca * cc, s * sc, 0, s * sa * sc, s * -ca * sc, s * cc, 0,
                              0.01f * b, -0.02f * b, 0.5f, 1 };
        return Matrix4x4f(m);
    }

    // One skinned mesh: source vertices, skin records, bone poses, and the CPU's answer.
    struct SkinCase
    {
        // Bit 0x01 is the position, 0x02 the normal and 0x20 the tangent. The constructor counts
        // the position in whether or not its bit is set.
        uint32_t channelMap;
        int bones;
        int boneCount;
        // Bytes per vertex, the same for the source and for the captured output.
        int stride;
        std::vector<float> vertices;
        // Raw bytes, since the record's type depends on the bones per vertex.
        std::vector<uint8_t> skins;
        std::vector<Matrix4x4f> poses;

        // The data is a pure function of the three arguments, so two cases built alike hold the
        // same bytes. The count must be at least 1, as the bone indices are taken modulo it.
        SkinCase(uint32_t map, int bonesPerVertex, int count)
            : channelMap(map)
            , bones(bonesPerVertex)
            , boneCount(count)
        {
            // Three floats of position, three of normal, four of tangent. 0x01 gives 12 bytes,
            // 0x03 gives 24 and 0x23 gives 40.
            stride = 12 + ((map & 2) ? 12 : 0) + ((map & 0x20) ? 16 : 0);
            const int floats = stride / 4;
            vertices.resize((size_t)kVertices * floats);
            for (int v = 0; v < kVertices; ++v)
            {
                float* p = &vertices[(size_t)v * floats];
                p[0] = std::sin(v * 1.3f);
                p[1] = std::cos(v * 0.7f);
                p[2] = 0.1f * (float)(v % 7) - 0.3f;
                int k = 3;
                if (map & 2)
                {
                    // The constant z of 0.3 keeps the length at about 1.04 for every vertex, so
                    // the division below never meets zero.
                    const float n[3] = { std::cos(v * 0.5f), std::sin(v * 0.5f), 0.3f };
                    const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                    for (int i = 0; i < 3; ++i)
                        p[k++] = n[i] / l;
                }
                if (map & 0x20)
                {
                    // Of unit length already and at right angles to the normal above, so it is
                    // written without normalising.
                    const float t[3] = { -std::sin(v * 0.5f), std::cos(v * 0.5f), 0.0f };
                    for (int i = 0; i < 3; ++i)
                        p[k++] = t[i];
                    // The handedness alternates, -1 on even vertices and 1 on odd ones, so a w
                    // that is lost or overwritten shows up in the comparison.
                    p[k++] = (v % 2) ? 1.0f : -1.0f;
                }
            }
            // One bone is a bare 4-byte index without a weight, two bones are two weights and two
            // indices (16 bytes), four bones are four of each (32 bytes).
            const int recordBytes = bones == 1 ? 4 : (bones == 2 ? 16 : 32);
            skins.resize((size_t)kVertices * recordBytes);
            for (int v = 0; v < kVertices; ++v)
            {
                uint8_t* r = &skins[(size_t)v * recordBytes];
                // Each index falls in [0, count), and the four follow different patterns so that
                // mixed-up influences show. Vertex 5 with 8 bones gets 35 % 8 = 3, 48 % 8 = 0, 22
                // % 8 = 6 and 60 % 8 = 4. Adding count - 1 keeps the third one from going
                // negative.
                const int32_t index[4] = { (v * 7) % count, (v * 7 + 13) % count, (v * 3 + count - 1) % count, (v * 11 + 5) % count };
                if (bones == 1)
                    std::memcpy(r, index, 4);
                else if (bones == 2)
                {
                    BoneInfluence2 b = { { 0.7f, 0.3f }, { index[0], index[1] } };
                    std::memcpy(r, &b, sizeof(b));
                }
                else
                {
                    // Some vertices leave their last weights at 0.
                    BoneInfluence b = { { 0.4f, 0.3f, 0.2f, 0.1f }, { index[0], index[1], index[2], index[3] } };
                    if (v % 3 == 0)
                    {
                        b.weight[0] = 0.6f;
                        b.weight[3] = 0.0f;
                    }
                    std::memcpy(r, &b, sizeof(b));
                }
            }
            for (int b = 0; b < count; ++b)
                poses.push_back(BonePose(b));
        }

        // The CPU skinning of the same data, directions normalised as the shader writes them.
        std::vector<float> Expected() const
        {
            // Sized like the source, because source and destination share one stride.
            std::vector<float> out(vertices.size(), 0.0f);
            SkinMeshInfo info;
            InitSkinMeshInfo(info);
            info.bonesPerVertex = bones;
            info.influences = skins.data();
            info.boneCount = boneCount;
            info.source = vertices.data();
            info.destination = out.data();
            info.sourceStride = info.destinationStride = stride;
            // Fixed offsets hold for the maps used here, where tangents come only together with
            // normals. They are set even when the channel is absent, and the two flags below say
            // whether they count.
            info.normalOffset = 12;
            info.tangentOffset = 24;
            info.hasNormals = (channelMap & 2) != 0;
            info.hasTangents = (channelMap & 0x20) != 0;
            info.vertexCount = kVertices;
            // The matrices are written only after this call, and the block has to stay until
            // DeformSkinnedMesh has read them. The bone count is set before it.
            AllocateSkinMeshInfoBlock(info);
            for (int b = 0; b < boneCount; ++b)
                info.boneMatrices[b] = poses[b];
            DeformSkinnedMesh(info);
            FreeSkinMeshInfoBlock(info);
            const int floats = stride / 4;
            for (int v = 0; v < kVertices; ++v)
                for (int offset : { 3, 6 })
                {
                    if (offset + 3 > floats)
                        continue;
                    float* d = &out[(size_t)v * floats + offset];
                    const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                    for (int i = 0; i < 3; ++i)
                        d[i] /= l;
                }
            return out;
        }
    };

    // Owns the device-side objects of a test and gives the steps the tests share: make a
    // destination, prepare an object for it, read the result back, compare.
    class TransformFeedbackSkinningTest : public GLES30DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES30DeviceTestFixture::SetUp();
            // A fixed limit makes the choice of method the same on each driver. Under it the tests
            // expect 80 bones to go up as uniforms and 88 not to. Tests that need another limit
            // change it after this.
            GetGraphicsCaps().gles.maxVertexUniformComponents = 1024;
            for (int i = 0; i < 3; ++i)
                OnDataBufferPoolFrameEnd(GetDataBufferPool());
        }
        void TearDown() override
        {
            // The skinning objects go before the vertex buffers they name as destination, and both
            // before the base class takes the device down.
            for (GPUSkinningInfo* info : m_Infos)
                device->DeleteGPUSkinningInfo(info);
            for (VBO* vbo : m_VBOs)
                device->DeleteVBO(vbo);
            ClearFixedFunctionPrograms(true);
            GLES30DeviceTestFixture::TearDown();
            // Checked after the base tear-down, since programs outlive the objects that used them
            // and stay cached until the device goes.
            EXPECT_EQ(0u, GetSkinningProgramCount()) << "the device's tear-down releases the programs";
        }
        // The destination buffer, its stream 0 laid out as the capture writes it.
        GLES3VBO* Destination(uint32_t channelMap)
        {
            // All channels sit interleaved in stream 0, because the capture writes one interleaved
            // record per vertex and Captured reads only that stream.
            const uint32_t streams[kMaxVertexStreams] = { channelMap, 0, 0, 0 };
            VertexData data;
            data.Allocate(channelMap, kVertices, streams, VertexData::kDefaultFormats);
            // Zeros make a capture that never happened fail the comparison instead of matching
            // leftovers.
            std::memset(data.GetDataPtr(), 0, data.GetDataSize());
            GLES3VBO* vbo = static_cast<GLES3VBO*>(device->CreateVBO());
            vbo->SetVertexData(data);
            m_VBOs.push_back(vbo);
            return vbo;
        }
        // Hands a case to a new object in the order the object needs. The vertex count, channels,
        // stride and bones per vertex come first, as the source upload and the program depend on
        // them, and the bone upload comes last, as it prepares the program. Some tests pass a
        // temporary case, so the arrays handed over here may be gone once the caller's statement
        // ends.
        TransformFeedbackSkinningInfo* Prepare(const SkinCase& c, GLES3VBO* destination)
        {
            TransformFeedbackSkinningInfo* info = static_cast<TransformFeedbackSkinningInfo*>(device->CreateGPUSkinningInfo());
            m_Infos.push_back(info);
            // A new object starts at four bones per vertex, until SetBonesPerVertex changes it.
            EXPECT_EQ(4, info->GetBonesPerVertex());
            info->SetVertexCount(kVertices);
            info->SetChannelMap(c.channelMap);
            info->SetStride(c.stride);
            info->SetDestVBO(destination);
            info->SetBonesPerVertex(c.bones);
            // The cast only fits the signature: with one or two bones the bytes are not
            // BoneInfluence records, and the bones per vertex set above tell how to read them.
            device->UpdateSkinSourceData(info, c.vertices.data(), reinterpret_cast<const BoneInfluence*>(c.skins.data()), true);
            device->UpdateSkinBonePoses(info, c.boneCount, c.poses.data());
            return info;
        }
        static std::vector<float> Captured(GLES3VBO* vbo)
        {
            // Asked for at the time of reading, not kept from before the run, so that the buffer
            // read is the one the stream uses now.
            const DataBufferGLES30* buffer = vbo->GetCurrentBuffer(0);
            std::vector<float> out((size_t)buffer->GetSize() / 4);
            // The copy-read target takes no part in drawing, so the read-back leaves the array and
            // uniform bindings as the run left them.
            gGL.glBindBuffer(GL_COPY_READ_BUFFER, buffer->GetBuffer());
            const void* mapped = gGL.glMapBufferRange(GL_COPY_READ_BUFFER, 0, buffer->GetSize(), GL_MAP_READ_BIT);
            // If the mapping fails the result stays all zeros, which Near then reports as a
            // mismatch.
            if (mapped != nullptr)
                std::memcpy(out.data(), mapped, (size_t)buffer->GetSize());
            gGL.glUnmapBuffer(GL_COPY_READ_BUFFER);
            gGL.glBindBuffer(GL_COPY_READ_BUFFER, 0);
            return out;
        }
        static ::testing::AssertionResult Near(const std::vector<float>& expected, const std::vector<float>& actual)
        {
            if (expected.size() != actual.size())
                return ::testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size();
            // Written as a negated <= so that a NaN on either side fails: a comparison with NaN is
            // false, while a plain > would let it through.
            for (size_t i = 0; i < expected.size(); ++i)
                if (!(std::fabs(expected[i] - actual[i]) <= 1e-5f))
                    return ::testing::AssertionFailure() << "float " << i << ": " << expected[i] << " against " << actual[i];
            return ::testing::AssertionSuccess();
        }

        std::vector<GPUSkinningInfo*> m_Infos;
        std::vector<VBO*> m_VBOs;
    };

    TEST_F(TransformFeedbackSkinningTest, SkinsAsTheCPUDoesForEveryBoneCountChannelSetAndMethod)
    {
        const struct
        {
            int boneCount;
            bool uniformBuffers;
            // Capacities grow in steps of eight, so 80 and 88 are neighbours on the two sides of
            // the uniform limit. With 88 bones the flag decides between the uniform buffer and the
            // texture.
            int kind;
        } methods[] = { { 80, true, kTFMethodUniforms }, { 88, true, kTFMethodUniformBuffer }, { 88, false, kTFMethodTexture } };
        for (const auto& method : methods)
            for (uint32_t map : { 0x01u, 0x03u, 0x23u })
                for (int bones : { 1, 2, 4 })
                {
                    // Set before Prepare, because the method is chosen when the bones are
                    // uploaded. Three methods, three channel sets and three bone counts make 27
                    // runs, each with its own object and destination.
                    GetGraphicsCaps().gles.hasUniformBufferSkinning = method.uniformBuffers;
                    const SkinCase c(map, bones, method.boneCount);
                    GLES3VBO* destination = Destination(map);
                    TransformFeedbackSkinningInfo* info = Prepare(c, destination);
                    EXPECT_EQ(method.kind, info->GetMethodKind());
                    ASSERT_NE(0u, info->GetProgram()) << method.kind << " " << map << " " << bones;
                    device->SkinOnGPU(info, true);
                    // After a run the stream's current buffer is one of the transform feedback
                    // kind.
                    EXPECT_EQ(kDataBufferTransformFeedback, destination->GetCurrentBuffer(0)->GetKind());
                    EXPECT_TRUE(Near(c.Expected(), Captured(destination))) << "method " << method.kind << ", channels " << map << ", bones " << bones;
                }
    }

    TEST_F(TransformFeedbackSkinningTest, CapacityRoundsUpToEightAndIsTheShadersBoneCount)
    {
        const struct
        {
            int bones;
            // The next multiple of eight that holds the bones: 33 needs 40, while 32 is a multiple
            // already and stays.
            int capacity;
        } cases[] = { { 30, 32 }, { 32, 32 }, { 33, 40 }, { 1, 8 } };
        for (const auto& c : cases)
        {
            const SkinCase skin(0x01, 1, c.bones);
            TransformFeedbackSkinningInfo* info = Prepare(skin, Destination(0x01));
            EXPECT_EQ(c.capacity, info->GetBoneCapacity()) << c.bones;
            // The semicolon and line end belong to the match, so that a longer number beginning
            // with the same digits does not pass.
            const std::string expected = "const int max_bone_count = " + std::to_string(c.capacity) + ";\n";
            const core::string text = BuildSkinningVertexShader(0x01, 1, kTFMethodUniforms, info->GetBoneCapacity());
            EXPECT_NE(std::string::npos, std::string(text.c_str()).find(expected)) << c.bones;
        }
        // The captured output per vertex: positions only, and all three.
        const SkinCase all(0x23, 4, 8);
        // 12 bytes of position, 12 of normal and 16 of tangent make 40. The first object of the
        // loop above has positions only, hence 12.
        EXPECT_EQ(40, Prepare(all, Destination(0x23))->GetOutputStride());
        EXPECT_EQ(12, m_Infos[0]->GetStride());
    }

    TEST_F(TransformFeedbackSkinningTest, ObjectsOfOneKeyLinkOneProgram)
    {
        const SkinCase c(0x03, 2, 20);
        GLCallRecorder recorder;
        TransformFeedbackSkinningInfo* a = Prepare(c, Destination(0x03));
        const size_t programs = GetSkinningProgramCount();
        // The bone counts differ but not the key: 20 rounds up to 24, and 24 stays 24. The
        // recorder was started before the first object, so the single link covers both.
        TransformFeedbackSkinningInfo* b = Prepare(SkinCase(0x03, 2, 24), Destination(0x03));
        EXPECT_EQ(1, recorder.Count("glLinkProgram"));
        EXPECT_EQ(a->GetProgram(), b->GetProgram());
        EXPECT_EQ(programs, GetSkinningProgramCount());
        // Another channel set is another program.
        TransformFeedbackSkinningInfo* d = Prepare(SkinCase(0x01, 2, 20), Destination(0x01));
        EXPECT_EQ(2, recorder.Count("glLinkProgram"));
        EXPECT_NE(a->GetProgram(), d->GetProgram());
        EXPECT_EQ(programs + 1, GetSkinningProgramCount());
    }

    TEST_F(TransformFeedbackSkinningTest, AnObjectQueuedTwiceIsSkinnedOnceAndEveryCallCounts)
    {
        const SkinCase c(0x03, 4, 16);
        GLES3VBO* destination = Destination(0x03);
        TransformFeedbackSkinningInfo* info = Prepare(c, destination);
        GLCallRecorder recorder;
        // SkinMesh returns the number of calls since the last run, not the number of jobs. The
        // second call finds the object queued and only raises the count, and the call with true
        // counts itself before it runs the queue: 1, 2, 3 with one draw.
        EXPECT_EQ(1, info->SkinMesh(false));
        EXPECT_EQ(2, info->SkinMesh(false));
        EXPECT_EQ(1u, GetQueuedSkinningJobCount());
        EXPECT_EQ(0, recorder.Count("glDrawArrays"));
        EXPECT_EQ(3, info->SkinMesh(true));
        EXPECT_EQ(1, recorder.Count("glDrawArrays"));
        EXPECT_EQ(0u, GetQueuedSkinningJobCount());
        EXPECT_TRUE(Near(c.Expected(), Captured(destination)));
        // The run emptied the count.
        EXPECT_EQ(1, info->SkinMesh(false));
        // Runs the job left over from the line above, so that the test ends with an empty queue.
        info->SkinMesh(true);
    }

    TEST_F(TransformFeedbackSkinningTest, AGrowingSkeletonChangesMethodAndShrinkingKeepsIt)
    {
        TransformFeedbackSkinningInfo* info = Prepare(SkinCase(0x01, 4, 40), Destination(0x01));
        EXPECT_EQ(kTFMethodUniforms, info->GetMethodKind());
        const GLuint first = info->GetProgram();
        const SkinCase large(0x01, 4, 100);
        device->UpdateSkinBonePoses(info, 100, large.poses.data());
        EXPECT_EQ(kTFMethodUniformBuffer, info->GetMethodKind());
        // 100 rounds up to 104. A new capacity is a new key, so the program changes along with the
        // method.
        EXPECT_EQ(104, info->GetBoneCapacity());
        EXPECT_NE(first, info->GetProgram());
        const SkinCase small(0x01, 4, 40);
        // 40 bones would fit the uniforms again, yet the object keeps its method. Only the
        // capacity follows the skeleton down.
        device->UpdateSkinBonePoses(info, 40, small.poses.data());
        EXPECT_EQ(kTFMethodUniformBuffer, info->GetMethodKind());
        EXPECT_EQ(40, info->GetBoneCapacity());
        // Without uniform buffers the large skeleton goes to the texture method.
        GetGraphicsCaps().gles.hasUniformBufferSkinning = false;
        device->UpdateSkinBonePoses(info, 100, large.poses.data());
        EXPECT_EQ(kTFMethodTexture, info->GetMethodKind());
        // And the texture method skins as the CPU does after the change.
        GLES3VBO* destination = static_cast<GLES3VBO*>(info->GetDestVBO());
        // The object still holds the skin records made for 40 bones. Vertex 6 has 42 % 40 = 2 as
        // its first bone there but 42 in the large case, so the records must be replaced before
        // comparing with the large case.
        device->UpdateSkinSourceData(info, large.vertices.data(), reinterpret_cast<const BoneInfluence*>(large.skins.data()), true);
        device->SkinOnGPU(info, true);
        EXPECT_TRUE(Near(large.Expected(), Captured(destination)));
    }

    TEST_F(TransformFeedbackSkinningTest, ARunIsOneDiscardSectionInProgramOrder)
    {
        TransformFeedbackSkinningInfo* a = Prepare(SkinCase(0x03, 4, 16), Destination(0x03));
        TransformFeedbackSkinningInfo* b = Prepare(SkinCase(0x01, 1, 16), Destination(0x01));
        TransformFeedbackSkinningInfo* c = Prepare(SkinCase(0x03, 4, 16), Destination(0x03));
        ASSERT_EQ(a->GetProgram(), c->GetProgram());
        ASSERT_NE(a->GetProgram(), b->GetProgram());
        // Starts with no program current. Otherwise one left over from preparing the objects could
        // spare the run its first switch and upset the count below.
        device->UseProgramGLES30(0);
        GLCallRecorder recorder;
        a->SkinMesh(false);
        b->SkinMesh(false);
        c->SkinMesh(true);
        // Counts every glEnable of the run, so it also shows that the run turns on nothing but the
        // discard.
        EXPECT_EQ(1, recorder.Count("glEnable"));
        EXPECT_EQ(1, recorder.Count("glDisable"));
        EXPECT_EQ(3, recorder.Count("glBeginTransformFeedback"));
        // a and c run one after the other: two programs, two switches.
        EXPECT_EQ(2, recorder.Count("glUseProgram"));
        // Every draw sits between the one enable and the one disable.
        const std::vector<std::string> names = recorder.Names();
        // The starting values make a missing call fail: with no glEnable the index stays past the
        // end, with no glDisable it stays 0, and neither passes the comparisons with the draws.
        size_t enable = names.size(), disable = 0;
        std::vector<size_t> draws;
        for (size_t i = 0; i < names.size(); ++i)
        {
            if (names[i] == "glEnable")
                enable = i;
            if (names[i] == "glDisable")
                disable = i;
            if (names[i] == "glDrawArrays")
                draws.push_back(i);
        }
        ASSERT_EQ(3u, draws.size());
        EXPECT_LT(enable, draws.front());
        EXPECT_LT(draws.back(), disable);
        EXPECT_FALSE(gGL.glIsEnabled(GL_RASTERIZER_DISCARD));
    }

    TEST_F(TransformFeedbackSkinningTest, ADeletedObjectLeavesNoJob)
    {
        const SkinCase c(0x01, 1, 8);
        TransformFeedbackSkinningInfo* gone = Prepare(c, Destination(0x01));
        TransformFeedbackSkinningInfo* kept = Prepare(c, Destination(0x01));
        gone->SkinMesh(false);
        kept->SkinMesh(false);
        EXPECT_EQ(2u, GetQueuedSkinningJobCount());
        device->DeleteGPUSkinningInfo(gone);
        // The deleted object was prepared first, so it is the first entry. Left in the list, it
        // would be deleted a second time at tear-down.
        m_Infos.erase(m_Infos.begin());
        EXPECT_EQ(1u, GetQueuedSkinningJobCount());
        GLCallRecorder recorder;
        kept->SkinMesh(true);
        EXPECT_EQ(1, recorder.Count("glDrawArrays"));
    }

    TEST_F(TransformFeedbackSkinningTest, AFailedBuildSkinsNothingAndTriesAgainAtTheNextBones)
    {
        // A limit the driver does not have: the uniform method takes more bones than GL holds.
        GetGraphicsCaps().gles.maxVertexUniformComponents = 1 << 20;
        const SkinCase huge(0x01, 1, 4000);
        ConsoleCapture console;
        TransformFeedbackSkinningInfo* info = Prepare(huge, Destination(0x01));
        EXPECT_EQ(kTFMethodUniforms, info->GetMethodKind());
        // A failed build leaves the object without a program and puts nothing in the cache.
        EXPECT_EQ(0u, info->GetProgram());
        EXPECT_NE(std::string::npos, console.Text().find("Transform Feedback")) << console.Text();
        EXPECT_EQ(0u, GetSkinningProgramCount());
        {
            GLCallRecorder recorder;
            // The call still counts and returns 1, although there is no program to draw with.
            EXPECT_EQ(1, info->SkinMesh(true));
            EXPECT_EQ(0, recorder.Count("glDrawArrays"));
            device->UpdateSkinBonePoses(info, 4000, huge.poses.data());
            // The failure is not remembered: the same bones make the object compile again. Only a
            // lower bound is checked, as the number of shaders compiled per attempt is not the
            // point.
            EXPECT_LE(1, recorder.Count("glCompileShader"));
        }
        // A skeleton that fits builds and skins.
        const SkinCase fits(0x01, 1, 40);
        device->UpdateSkinBonePoses(info, 40, fits.poses.data());
        EXPECT_NE(0u, info->GetProgram());
        // The old records name bones the smaller skeleton lacks: vertex 6 uses bone 42 of 4000,
        // but 42 % 40 = 2 here.
        device->UpdateSkinSourceData(info, fits.vertices.data(), reinterpret_cast<const BoneInfluence*>(fits.skins.data()), true);
        device->SkinOnGPU(info, true);
        EXPECT_TRUE(Near(fits.Expected(), Captured(static_cast<GLES3VBO*>(info->GetDestVBO()))));
    }

    TEST_F(TransformFeedbackSkinningTest, BonesPerVertexOtherThanOneTwoOrFourAreRefused)
    {
        const SkinCase c(0x01, 4, 8);
        // Set up by hand, since Prepare would take the bones per vertex from the case, and the
        // case has a valid 4.
        TransformFeedbackSkinningInfo* info = static_cast<TransformFeedbackSkinningInfo*>(device->CreateGPUSkinningInfo());
        m_Infos.push_back(info);
        info->SetVertexCount(kVertices);
        info->SetChannelMap(0x01);
        info->SetStride(12);
        info->SetDestVBO(Destination(0x01));
        info->SetBonesPerVertex(3);
        LogEntryCapture log;
        ConsoleCapture quiet;
        GLCallRecorder recorder;
        device->UpdateSkinSourceData(info, c.vertices.data(), reinterpret_cast<const BoneInfluence*>(c.skins.data()), true);
        device->UpdateSkinBonePoses(info, 8, c.poses.data());
        device->SkinOnGPU(info, true);
        EXPECT_EQ(0u, info->GetSourceBuffer());
        EXPECT_FALSE(info->HasSourceData());
        EXPECT_EQ(0u, info->GetProgram());
        EXPECT_EQ(0, recorder.Count("glDrawArrays"));
        EXPECT_EQ(0, recorder.Count("glCompileShader"));
        // Exactly one message, although the source upload, the bone upload and the run all go
        // through the object with the bad value.
        EXPECT_EQ(1, log.Count("GPU skinning takes 1, 2 or 4 bones per vertex, not 3")) << log.Describe();
    }

    TEST_F(TransformFeedbackSkinningTest, UnitZeroDrawsItsOwnTextureAfterATextureRun)
    {
        GetGraphicsCaps().gles.hasUniformBufferSkinning = false;
        GLuint name = 0;
        gGL.glGenTextures(1, &name);
        gGL.glBindTexture(GL_TEXTURE_2D, name);
        const uint8_t white[4] = { 255, 255, 255, 255 };
        gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        const TextureID texture = device->CreateTextureID();
        TextureIdMapInsert(texture, name);

        const SkinCase c(0x01, 2, 88);
        TransformFeedbackSkinningInfo* info = Prepare(c, Destination(0x01));
        ASSERT_EQ(kTFMethodTexture, info->GetMethodKind());
        // Unit 0 holds the texture when the frame's skinning runs.
        device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
        device->SkinOnGPU(info, true);
        {
            GLCallRecorder recorder;
            device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
            // Setting the same texture again has to reach GL. A device that still took it for
            // bound would skip the call and leave the bone texture in its place.
            EXPECT_EQ(1, recorder.Count("glBindTexture"));
        }
        // The binding query answers for the active unit, so unit 0 is selected first.
        gGL.glActiveTexture(GL_TEXTURE0);
        EXPECT_EQ((GLint)name, Integer(GL_TEXTURE_BINDING_2D));
        device->DeleteTexture(texture);
    }

    // A block holding the transform and a colour, at binding point 0 like the skinning bones.
    const char* const kSkinningBlockProgram =
        "#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\n"
        "layout(std140) uniform Transforms { mat4 glstate_matrix_mvp; vec4 tint; };\n"
        "out lowp vec4 c;\n"
        "void main ()\n{\n  c = tint;\n  gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xyz, 1.0);\n}\n#endif\n"
        "#ifdef FRAGMENT\nin lowp vec4 c;\nout lowp vec4 _glesFragColor;\nvoid main ()\n{\n  _glesFragColor = c;\n}\n#endif\n";

    TEST_F(TransformFeedbackSkinningTest, ABlockProgramDrawsItsOwnBlockAfterAUniformBufferRun)
    {
        ResetTransformsAndDrawState();
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES* program = DUROZ_NEW(GlslGpuProgramGLES, kMemGfxDevice)(core::string(kSkinningBlockProgram), output);
        ASSERT_TRUE(program->IsSupported());
        const int binding = output.GetParameterList()->GetConstantBuffers()[0].bindIndex;
        // The test only means something if the block shares binding point 0 with the skinning
        // bones, so it stops here otherwise.
        ASSERT_EQ(0, binding);
        alignas(16) uint8_t values[64] = {};
        const float green[4] = { 0, 1, 0, 1 };
        // The tint fills the first 16 bytes of the values, though in the block's std140 layout it
        // comes at byte 64, after the matrix.
        std::memcpy(values, green, 16);
        const auto draw = [&]() {
            GpuProgram* programs[kShaderTypeCount] = {};
            const GpuProgramParameters* params[kShaderTypeCount] = {};
            const uint8_t* buffers[kShaderTypeCount] = {};
            programs[kShaderVertex] = program;
            params[kShaderVertex] = output.GetParameterList();
            buffers[kShaderVertex] = values;
            device->SetShadersThreadable(programs, params, buffers);
            // Black differs from the tint, so a green target can only come from the quad, which
            // spans -1 to 1 on both axes.
            gGL.glClearColor(0, 0, 0, 1);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
            device->ImmediateBegin(kPrimitiveQuads);
            const float qx[4] = { -1, -1, 1, 1 }, qy[4] = { -1, 1, 1, -1 };
            for (int i = 0; i < 4; ++i)
                device->ImmediateVertex(qx[i], qy[i], 0);
            device->ImmediateEnd();
        };
        draw();
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, std::vector<uint8_t>({ 0, 255, 0, 255 }).data()));

        const SkinCase c(0x01, 4, 88);
        TransformFeedbackSkinningInfo* info = Prepare(c, Destination(0x01));
        ASSERT_EQ(kTFMethodUniformBuffer, info->GetMethodKind());
        device->SkinOnGPU(info, true);
        // Starts at -1, so a query that fails is not taken for an unbound point.
        GLint bound = -1;
        gGL.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 0, &bound);
        // The run takes its bone buffer off the point again and leaves it empty.
        EXPECT_EQ(0, bound);

        // The same program and the same values as before the run. The block's buffer must be bound
        // again even though nothing about the draw has changed, which the query after it confirms.
        draw();
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, std::vector<uint8_t>({ 0, 255, 0, 255 }).data()));
        gGL.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 0, &bound);
        EXPECT_NE(0, bound);
        // Takes the program off the device before it is deleted, so the device keeps no pointer to
        // it. The temporary vectors live until the call returns.
        device->SetShadersThreadable(std::vector<GpuProgram*>(kShaderTypeCount, nullptr).data(),
                                     std::vector<const GpuProgramParameters*>(kShaderTypeCount, nullptr).data(),
                                     std::vector<const uint8_t*>(kShaderTypeCount, nullptr).data());
        DUROZ_DELETE(program, kMemGfxDevice);
    }

    TEST_F(TransformFeedbackSkinningTest, AfterAContextLossProgramsAndNamesAreMadeAgain)
    {
        const SkinCase c(0x23, 4, 16);
        GLES3VBO* destination = Destination(0x23);
        TransformFeedbackSkinningInfo* info = Prepare(c, destination);
        device->SkinOnGPU(info, true);
        ASSERT_EQ(1u, GetSkinningProgramCount());
        EXPECT_TRUE(info->HasSourceData());
        // Leaves a job in the queue, so that the loss has one to drop.
        info->SkinMesh(false);

        GLContextEGL fresh;
        ASSERT_TRUE(fresh.Create(3, nullptr, true));
        // The new context is current before the device hears of the loss. Names from the old one
        // mean nothing here or may belong to new objects, so deleting them could destroy the wrong
        // thing. Hence the three zero counts below.
        ASSERT_TRUE(fresh.MakeCurrent());
        // The debug callback and the framebuffer belong to a context, so the new one needs its
        // own.
        InstallDebugCallback();
        CreateFramebuffer();
        {
            GLCallRecorder recorder;
            ConsoleCapture quiet;
            device->HandleContextLoss();
            EXPECT_EQ(0, recorder.Count("glDeleteProgram"));
            EXPECT_EQ(0, recorder.Count("glDeleteShader"));
            EXPECT_EQ(0, recorder.Count("glDeleteTransformFeedbacks"));
        }
        EXPECT_EQ(0u, GetSkinningProgramCount());
        EXPECT_EQ(0u, GetQueuedSkinningJobCount());
        EXPECT_EQ(0u, info->GetSourceBuffer());
        EXPECT_EQ(0u, info->GetVertexArray());
        EXPECT_EQ(0u, info->GetTransformFeedback());
        EXPECT_EQ(-1, info->GetMethodKind());
        EXPECT_FALSE(info->HasSourceData()) << "so that the renderer hands the data over again";

        // The renderer hands the data over again, and the skin is the same.
        device->UpdateSkinSourceData(info, c.vertices.data(), reinterpret_cast<const BoneInfluence*>(c.skins.data()), false);
        device->UpdateSkinBonePoses(info, c.boneCount, c.poses.data());
        EXPECT_EQ(1u, GetSkinningProgramCount());
        device->SkinOnGPU(info, true);
        EXPECT_TRUE(Near(c.Expected(), Captured(destination)));

        // These objects now hold names of the new context, so they are deleted while it is still
        // current, in the tear-down's order. Clearing the lists keeps TearDown from deleting them
        // again.
        for (GPUSkinningInfo* object : m_Infos)
            device->DeleteGPUSkinningInfo(object);
        m_Infos.clear();
        for (VBO* vbo : m_VBOs)
            device->DeleteVBO(vbo);
        m_VBOs.clear();
        ClearFixedFunctionPrograms(true);
        SetGfxDevice(nullptr);
        DUROZ_DELETE(device, kMemGfxDevice);
        device = nullptr;
        // Drops what the pool still holds from this context before the context is destroyed.
        ForgetAllDataBuffers(GetDataBufferPool());
        gGL.glDebugMessageCallbackKHR(nullptr, nullptr);
        fresh.Destroy();
        ASSERT_TRUE(Context().MakeCurrent());
        ConsoleCapture quiet;
        // The base tear-down expects a device, so a new one is made on the fixture's own context,
        // which has to be current first.
        device = static_cast<GfxDeviceGLES30*>(CreateGfxDeviceGLES30());
        SetGfxDevice(device);
    }
}
