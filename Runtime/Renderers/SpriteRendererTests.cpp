/*
 * Checks sprite renderers without a GPU: a recording device notes the chunks and batching calls
 * that drawing produces, and the tests compare them with expected lists. The fixture installs that
 * device, binds position, colour and texture coordinates, and builds textures, sprites and
 * renderers on game objects. Single draws are read from the recorded dynamic chunk, runs from the
 * Begin, Sprite and End calls. Other tests cover bounds, the property block, the serialized
 * layout, the default material and the animation binding. The last two work on process-wide state,
 * namely the default material and the binding cache.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Renderers/SpriteRendererAnimationBinding.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"
#include "Runtime/Textures/BatchRenderer.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Tests/Support/ChunkRecordingDevice.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/LinearColorSpaceScope.h"
#include "Tests/Support/SerializedFixtureObjects.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    const char* const kPropertyMismatch = "The material property is different from already stored property.";

    // The dynamic chunk of single draws, and the batching calls of runs, in order.
    class SpriteBatchDevice : public ChunkRecordingDevice
    {
    public:
        // What one sprite passed to the batch. The vertex and index pointers are not kept, as they
        // need not outlive the call; their counts are enough for the checks.
        struct BatchedSprite
        {
            Matrix4x4f matrix;
            uint32_t vertices, indices;
            uint32_t color;
        };

        void BeginDynamicBatching(const VertexChannelBindings&, uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                                  GfxPrimitiveType topology) override
        {
            // Each call becomes one line of text, so a whole sequence can be compared as a list of
            // strings. "Begin 13 120 120 0" reads as channel mask 13, 120 vertices, 120 indices
            // and topology 0.
            calls.push_back("Begin " + std::to_string(channelMask) + " " + std::to_string(maxVertices) + " " + std::to_string(maxIndices) +
                            " " + std::to_string((int)topology));
        }
        int DynamicBatchSprite(const Matrix4x4f& matrix, const void*, uint32_t vertexCount, const uint16_t*, uint32_t indexCount,
                               uint32_t packedColor) override
        {
            batched.push_back(BatchedSprite{ matrix, vertexCount, indexCount, packedColor });
            calls.push_back("Sprite " + std::to_string(indexCount));
            // The result is the number of sprites recorded since the list was last cleared, over
            // all batches, not the count within the current batch.
            return (int)batched.size();
        }
        void EndDynamicBatching(int transformType) override { calls.push_back("End " + std::to_string(transformType)); }
        void SetInverseScale(float scale) override
        {
            // std::to_string writes six decimals, which is why the expected lists spell a scale of
            // 1 as "InverseScale 1.000000". The base device still gets the call, so its own
            // recording stays complete.
            calls.push_back("InverseScale " + std::to_string(scale));
            ChunkRecordingDevice::SetInverseScale(scale);
        }
        void SetMaterialProperties(const MaterialPropertyBlock& block) override
        {
            calls.push_back("Properties");
            ChunkRecordingDevice::SetMaterialProperties(block);
        }

        // The calls with each run of equal "Sprite" entries folded into one "Sprite n xN".
        std::vector<std::string> Folded() const
        {
            std::vector<std::string> out;
            std::string repeated;
            int times = 0;
            // Closes the current run and resets the count, so calling it with no run open adds
            // nothing. That lets the loop call it freely before any other entry.
            auto flush = [&]() {
                if (times > 0)
                    out.push_back(repeated + " x" + std::to_string(times));
                times = 0;
            };
            for (const std::string& call : calls)
            {
                // Runs fold only while the text is equal: "Sprite 6", "Sprite 6", "Sprite 3", "End
                // 0" becomes "Sprite 6 x2", "Sprite 3 x1", "End 0".
                if (call.compare(0, 7, "Sprite ") != 0)
                {
                    flush();
                    out.push_back(call);
                }
                else if (times > 0 && call == repeated)
                    times++;
                else
                {
                    flush();
                    repeated = call;
                    times = 1;
                }
            }
            // A run that reaches the end of the list has no later entry to close it, so it is
            // closed here.
            flush();
            return out;
        }

        std::vector<std::string> calls;
        std::vector<BatchedSprite> batched;
    };

    class SpriteRendererTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            HierarchyTest::SetUp();
            SetGfxDevice(&device);
            // These three channels are what the tests later see as mask 13 (0x0D), which has three
            // bits set. Binding another channel here would change the expected "Begin" lines and
            // the chunk's mask.
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);
            channels.Bind(kShaderChannelColor, kVertexCompColor);
            channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
        }
        void TearDown() override
        {
            // The base fixture is torn down while the recording device is still installed, so
            // anything it destroys can still reach a device. The pointer is cleared afterwards
            // because the device is a member and dies with the fixture.
            HierarchyTest::TearDown();
            SetGfxDevice(nullptr);
        }

        Texture2D* NewTexture(int width, int height)
        {
            Texture2D* texture = Create<Texture2D>();
            EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, 0));
            return texture;
        }
        // A quad sprite over the whole texture, pivot at its centre.
        Sprite* NewSprite(Texture2D* texture, float width, float height, float pixelsToUnits = 100.0f)
        {
            Sprite* sprite = Create<Sprite>();
            sprite->Initialize(texture, Rectf(0, 0, width, height), Vector2f(0.5f, 0.5f), pixelsToUnits, 0, 0, Vector4f());
            sprite->AwakeFromLoad(kAwakeCreatedByCode);
            return sprite;
        }
        // A sprite of the given number of indices (a multiple of 3) over as many vertices.
        Sprite* SpriteOfIndices(int indexCount)
        {
            // The texture is made on the first call and shared by later sprites of the same test,
            // so a run of hundreds of sprites needs a single texture.
            Sprite* sprite = NewSprite(m_Texture != nullptr ? m_Texture : (m_Texture = NewTexture(16, 16)), 16, 16);
            SpriteRenderData& rd = sprite->GetRenderData();
            // The quad's mesh is replaced by as many vertices as indices, each index naming its
            // own vertex. Vertex and index totals in the expected "Begin" lines are therefore
            // equal. Counts must stay within 65536, since the indices are 16 bits wide.
            rd.vertices.resize_initialized((size_t)indexCount);
            rd.indices.resize_uninitialized((size_t)indexCount);
            for (int i = 0; i < indexCount; i++)
                rd.indices[i] = (uint16_t)i;
            return sprite;
        }
        SpriteRenderer* MakeRenderer(Sprite* sprite, const Vector3f& position = Vector3f(0, 0, 0))
        {
            GameObject* gameObject = MakeGameObject("Sprite");
            TransformOf(gameObject)->SetPosition(position);
            // Adding the component to a game object also gives it the component defaults,
            // including a material slot. Create<SpriteRenderer>() skips that step and yields a
            // renderer without materials, a difference the material test relies on.
            SpriteRenderer* renderer = static_cast<SpriteRenderer*>(AddComponent(*gameObject, kClassID_SpriteRenderer, nullptr));
            if (sprite != nullptr)
                renderer->SetSprite(PPtr<Sprite>(sprite));
            return renderer;
        }
        std::vector<BatchInstanceData> Entries(const std::vector<SpriteRenderer*>& renderers)
        {
            std::vector<BatchInstanceData> entries;
            for (SpriteRenderer* renderer : renderers)
            {
                // The bounds are requested first and thrown away; the matrix and transform type
                // stored in the entry are read after that. The entry points at the renderer, which
                // must therefore live until the batch has been drawn.
                AABB box;
                renderer->GetWorldAABB(box);
                entries.push_back(BatchInstanceData{ renderer->GetWorldMatrix(), renderer, 0, renderer->GetTransformType() });
            }
            return entries;
        }

        SpriteBatchDevice device;
        VertexChannelBindings channels;
        Texture2D* m_Texture = nullptr;
    };

    // Turns the packed colour a batch receives back into channels, so a failed comparison is about
    // readable components and the test does not depend on the packing order.
    ColorRGBA32 Unpacked(uint32_t packed)
    {
        ColorRGBA32 color;
        color.SetPacked(packed);
        return color;
    }
}

TEST_F(SpriteRendererTest, TheTintReachesTheVerticesInTheActiveColourSpace)
{
    struct Case
    {
        bool linear;
        ColorRGBAf tint;
        ColorRGBA32 device;
    };
    // In linear space 0.5 becomes about 0.214, and 0.214 * 255 rounds to 55. Alpha is never
    // converted: 0.5 gives 128 in both spaces. Out-of-range values are clamped, so 1.5 gives 255
    // and -1 gives 0. The value 0.04 lies on the straight part of the sRGB curve: 0.04 / 12.92 *
    // 255 is about 0.8 and rounds to 1, against 10 without conversion.
    const Case cases[] = {
        { false, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), ColorRGBA32(128, 128, 128, 128) },
        { true, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), ColorRGBA32(55, 55, 55, 128) },
        { true, ColorRGBAf(1.5f, 1.0f, 0.0f, 1.5f), ColorRGBA32(255, 255, 0, 255) },
        { true, ColorRGBAf(0.04f, -1.0f, 0.2f, 0.25f), ColorRGBA32(1, 0, 8, 64) },
        { false, ColorRGBAf(0.04f, -1.0f, 0.2f, 2.0f), ColorRGBA32(10, 0, 51, 255) },
    };
    SpriteRenderer* renderer = MakeRenderer(NewSprite(NewTexture(64, 32), 64, 32));
    for (const Case& c : cases)
    {
        // The scope lasts for one pass of the loop, so a linear case cannot leak into the gamma
        // case after it. A null pointer leaves the colour space as it was.
        std::unique_ptr<LinearColorSpaceScope> linear(c.linear ? new LinearColorSpaceScope() : nullptr);
        renderer->SetColor(c.tint);
        EXPECT_EQ(c.device, renderer->GetDeviceColor()) << c.linear << " " << c.tint.r;
        // Earlier cases leave their chunk behind; without the clear the count below would grow
        // with each case.
        device.chunkVBO.chunks.clear();
        renderer->Render(0, channels);
        ASSERT_EQ(1u, device.chunkVBO.chunks.size());
        for (const RecordedStripVertex& vertex : StripVerticesOf(device.chunkVBO.chunks[0]))
            EXPECT_EQ(c.device, vertex.color) << c.linear << " " << c.tint.r;
    }
    EXPECT_EQ(ColorRGBAf(0.04f, -1.0f, 0.2f, 2.0f), renderer->GetColor()) << "kept as set, in gamma space";
}

TEST_F(SpriteRendererTest, ASingleSpriteStreamsItsMeshThroughTheDynamicBuffer)
{
    Texture2D* texture = NewTexture(64, 32);
    Sprite* sprite = NewSprite(texture, 64, 32);
    SpriteRenderer* renderer = MakeRenderer(sprite, Vector3f(5, 0, 0));
    renderer->Render(0, channels);
    ASSERT_EQ(1u, device.chunkVBO.chunks.size());
    const RecordedChunkVBO::Chunk& chunk = device.chunkVBO.chunks[0];
    EXPECT_EQ(0x0Du, chunk.channelMask);
    EXPECT_EQ(kDrawIndexedTriangles, chunk.mode);
    EXPECT_EQ(4u, chunk.vertices);
    EXPECT_EQ(6u, chunk.indices);
    EXPECT_EQ(1, chunk.draws);
    // Two triangles over four corners, sharing the edge between vertices 1 and 2.
    EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 2, 2, 1, 3 }), chunk.indexData);
    const std::vector<RecordedStripVertex> vertices = StripVerticesOf(chunk);
    const SpriteRenderData& rd = sprite->GetRenderData();
    for (int i = 0; i < 4; i++)
    {
        // The render loop's world matrix places it: the vertices stay in sprite space.
        EXPECT_EQ(rd.vertices[i].pos.x, vertices[i].x) << i;
        EXPECT_EQ(rd.vertices[i].pos.y, vertices[i].y) << i;
        EXPECT_EQ(rd.vertices[i].uv.x, vertices[i].u) << i;
        EXPECT_EQ(rd.vertices[i].uv.y, vertices[i].v) << i;
        EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), vertices[i].color) << i;
    }
    EXPECT_EQ((std::vector<std::string>{ "Properties" }), device.calls) << "the sprite's texture goes with the draw";

    // With the chunk refused, the count stays at the one from the first draw and no "Properties"
    // call appears. The renderer must therefore obtain its chunk before it hands the property
    // block to the device.
    device.chunkVBO.refuse = true;
    device.calls.clear();
    renderer->Render(0, channels);
    EXPECT_EQ(1u, device.chunkVBO.chunks.size());
    EXPECT_TRUE(device.calls.empty()) << "a refused chunk draws nothing";
}

TEST_F(SpriteRendererTest, WithoutASpriteNothingDrawsAndTheBoundsAreZero)
{
    SpriteRenderer* renderer = MakeRenderer(nullptr);
    AABB world;
    renderer->GetWorldAABB(world);
    EXPECT_EQ(AABB::zero.m_Center, world.m_Center);
    EXPECT_EQ(AABB::zero.m_Extent, world.m_Extent);
    EXPECT_EQ(AABB::zero.m_Extent, renderer->GetLocalAABB().m_Extent);
    // No block exists until a sprite has been set, so callers of GetCustomProperties have to
    // expect null.
    EXPECT_EQ(nullptr, renderer->GetCustomProperties());
    renderer->Render(0, channels);
    EXPECT_EQ(0, device.chunkVBO.requests);

    // Nor does a sprite without indices, alone or in a run.
    Sprite* empty = NewSprite(NewTexture(8, 8), 8, 8);
    // The sprite itself still resolves; only its index list is empty. This separates the test for
    // drawable geometry from the test for a missing sprite.
    empty->GetRenderData().indices.clear();
    SpriteRenderer* hollow = MakeRenderer(empty);
    hollow->Render(0, channels);
    EXPECT_EQ(0, device.chunkVBO.requests);
    // A run in which no entry can be drawn must not open a batch at all: neither "Begin" nor
    // "Properties" may be recorded.
    const std::vector<BatchInstanceData> entries = Entries({ renderer, hollow });
    SpriteRenderer::RenderMultiple(entries.data(), (int)entries.size(), channels);
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(SpriteRendererTest, BoundsAreTheSpritesBoxCarriedByTheTransform)
{
    SpriteRenderer* renderer = MakeRenderer(NewSprite(NewTexture(256, 128), 200, 100), Vector3f(3, -1, 0));
    TransformOf(renderer->GetGameObject())->SetLocalScale(Vector3f(2, 2, 2));
    AABB world;
    renderer->GetWorldAABB(world);
    EXPECT_EQ(Vector3f(0, 0, 0), renderer->GetLocalAABB().m_Center);
    // The 200 x 100 rectangle at 100 pixels per unit is 2 x 1 units, giving half sizes of 1 and
    // 0.5. The texture's 256 x 128 plays no part. The depth of 0.1 does not come from the
    // rectangle, yet it is scaled with the rest, to 0.2 in world space.
    EXPECT_EQ(Vector3f(1.0f, 0.5f, 0.1f), renderer->GetLocalAABB().m_Extent);
    ExpectVector3Near(Vector3f(3, -1, 0), world.m_Center, 1e-5f);
    ExpectVector3Near(Vector3f(2.0f, 1.0f, 0.2f), world.m_Extent, 1e-5f);
    // The scale of 2 is carried by the world matrix, so the inverse scale remains 1 and must not
    // be applied a second time.
    EXPECT_EQ(1.0f, renderer->GetInverseScale());
    EXPECT_EQ(2, renderer->GetTransformType() & 3) << "drawn with the whole matrix";
}

TEST_F(SpriteRendererTest, TheSpritesTextureReachesThePropertyBlockOnlyWhenTheSpriteChanges)
{
    Texture2D* wide = NewTexture(64, 32);
    Texture2D* tall = NewTexture(16, 128);
    Sprite* first = NewSprite(wide, 64, 32);
    Sprite* second = NewSprite(tall, 16, 128);
    SpriteRenderer* renderer = MakeRenderer(first);
    // This pointer is used through the whole test: a change of sprite refills the same block
    // instead of replacing it.
    const MaterialPropertyBlock* block = renderer->GetCustomProperties();
    ASSERT_NE(nullptr, block);
    const ShaderLab::FastPropertyName mainTex("_MainTex"), texelSize("_MainTex_TexelSize");
    EXPECT_EQ(wide->GetTextureID(), block->GetTexture(mainTex));
    const float* size = block->GetVector(texelSize);
    ASSERT_NE(nullptr, size);
    // The vector holds one texel's width and height in texture coordinates, then the size in
    // texels: 1/64, 1/32, 64, 32.
    EXPECT_EQ((std::vector<float>{ 1.0f / 64.0f, 1.0f / 32.0f, 64.0f, 32.0f }), std::vector<float>(size, size + 4));
    const int hash = renderer->GetCustomPropertiesHash();
    EXPECT_NE(0, hash);

    // The same sprite again rebuilds nothing: a value changed behind its back stays.
    renderer->GetOrCreatePropertyBlock().SetOrAddTexture(mainTex, kTexDim2D, 0);
    renderer->SetSprite(PPtr<Sprite>(first));
    EXPECT_EQ(block, renderer->GetCustomProperties());
    EXPECT_EQ(0u, block->GetTexture(mainTex));
    // The hash was taken when the sprite was set and does not follow the direct edit of the block
    // above. An unchanged hash next to the overwritten texture 0 shows that the second SetSprite
    // returned early.
    EXPECT_EQ(hash, renderer->GetCustomPropertiesHash());

    renderer->SetSprite(PPtr<Sprite>(second));
    EXPECT_EQ(tall->GetTextureID(), block->GetTexture(mainTex));
    size = block->GetVector(texelSize);
    EXPECT_EQ((std::vector<float>{ 1.0f / 16.0f, 1.0f / 128.0f, 16.0f, 128.0f }), std::vector<float>(size, size + 4));
    // The hash has to differ once the contents do, since it stands for the block when renderers
    // are compared without looking at the values.
    EXPECT_NE(hash, renderer->GetCustomPropertiesHash());

    // A sprite without a texture: texture 0 and a zero size.
    renderer->SetSprite(PPtr<Sprite>(NewSprite(nullptr, 8, 8)));
    EXPECT_EQ(0u, block->GetTexture(mainTex));
    size = block->GetVector(texelSize);
    EXPECT_EQ((std::vector<float>{ 0, 0, 0, 0 }), std::vector<float>(size, size + 4));
    // Three different sprites have gone through the block by now. Had values been appended rather
    // than replaced, there would be six entries.
    EXPECT_EQ(2u, block->GetProperties().size()) << "each name once";

    // A name the block holds with another shape keeps its value and says so.
    MaterialPropertyBlock other;
    // The name is stored as a single float first, so the later vector of four does not fit it. The
    // two properties are handled independently: the mismatch is logged once, the float stays 7,
    // and the texture is still set.
    other.AddFloat(texelSize, 7.0f);
    LogEntryCapture log;
    SetSpriteTextureProperties(other, wide);
    EXPECT_EQ(1, log.Count(kPropertyMismatch)) << log.Describe();
    EXPECT_EQ(7.0f, *other.GetFloat(texelSize));
    EXPECT_EQ(wide->GetTextureID(), other.GetTexture(mainTex));
}

TEST_F(SpriteRendererTest, RunsOfSpritesBatchUpToTwoThousandFortyEightIndices)
{
    struct Case
    {
        const char* what;
        std::vector<int> indices; // per sprite; -1 for a renderer without a sprite
        std::vector<std::string> calls;
    };
    // Limits worked out: 342 quads need 342 * 6 = 2052 indices, so 341 of them (2046) fill one
    // batch and the last one opens another. 2042 + 6 is exactly 2048 and still fits; the next 3 do
    // not. A sprite of 3000 exceeds the limit by itself, so it closes the batch before it and gets
    // one of its own. Entries without a sprite are skipped without splitting the run, leaving 6 +
    // 6 = 12.
    const Case cases[] = {
        { "twenty quads", std::vector<int>(20, 6), { "Properties", "Begin 13 120 120 0", "Sprite 6 x20", "InverseScale 1.000000", "End 0" } },
        { "342 quads",
          std::vector<int>(342, 6),
          { "Properties", "Begin 13 2046 2046 0", "Sprite 6 x341", "InverseScale 1.000000", "End 0", "Properties", "Begin 13 6 6 0",
            "Sprite 6 x1", "InverseScale 1.000000", "End 0" } },
        { "a large sprite between small ones",
          { 6, 3000, 6 },
          { "Properties", "Begin 13 6 6 0", "Sprite 6 x1", "InverseScale 1.000000", "End 0", "Properties", "Begin 13 3000 3000 0",
            "Sprite 3000 x1", "InverseScale 1.000000", "End 0", "Properties", "Begin 13 6 6 0", "Sprite 6 x1", "InverseScale 1.000000",
            "End 0" } },
        { "exactly 2048", { 2042, 6, 3 }, { "Properties", "Begin 13 2048 2048 0", "Sprite 2042 x1", "Sprite 6 x1", "InverseScale 1.000000", "End 0", "Properties", "Begin 13 3 3 0", "Sprite 3 x1", "InverseScale 1.000000", "End 0" } },
        { "renderers without sprites add nothing", { 6, -1, 6 }, { "Properties", "Begin 13 12 12 0", "Sprite 6 x2", "InverseScale 1.000000", "End 0" } },
    };
    for (const Case& c : cases)
    {
        std::vector<SpriteRenderer*> renderers;
        for (int indices : c.indices)
            renderers.push_back(MakeRenderer(indices < 0 ? nullptr : SpriteOfIndices(indices)));
        // The lists are emptied after the renderers are built and before the batch is drawn, so
        // each case is compared with its own calls alone.
        device.calls.clear();
        device.batched.clear();
        const std::vector<BatchInstanceData> entries = Entries(renderers);
        SpriteRenderer::RenderMultiple(entries.data(), (int)entries.size(), channels);
        EXPECT_EQ(c.calls, device.Folded()) << c.what;
        for (SpriteRenderer* renderer : renderers)
        {
            // Renderers made from -1 have no sprite to resolve and are passed over. Every sprite
            // that went into a batch must carry a CPU fence afterwards, including those in batches
            // closed early.
            if (Sprite* sprite = renderer->GetSprite().Resolve())
            {
                EXPECT_TRUE(sprite->HasCPUFence()) << c.what;
            }
        }
        // Even the sprite of 3000 indices goes through the batching calls as a batch of one, not
        // through the dynamic chunk that Render uses.
        EXPECT_EQ(0, device.chunkVBO.requests) << c.what << ": no single draws";
    }
}

TEST_F(SpriteRendererTest, EachBatchedSpriteKeepsItsMatrixAndTint)
{
    LinearColorSpaceScope linear;
    SpriteRenderer* left = MakeRenderer(SpriteOfIndices(6), Vector3f(-2, 0, 0));
    SpriteRenderer* right = MakeRenderer(SpriteOfIndices(3), Vector3f(4, 1, 0));
    right->SetColor(ColorRGBAf(0.5f, 1.0f, 0.0f, 0.5f));
    const std::vector<BatchInstanceData> entries = Entries({ left, right });
    SpriteRenderer::RenderMultiple(entries.data(), (int)entries.size(), channels);
    ASSERT_EQ(2u, device.batched.size());
    EXPECT_EQ(6u, device.batched[0].vertices);
    // Column 3 of the matrix holds the translation, so rows 0 and 1 give the x and y the renderer
    // was placed at.
    EXPECT_EQ(4.0f, device.batched[1].matrix.Get(0, 3));
    EXPECT_EQ(1.0f, device.batched[1].matrix.Get(1, 3));
    EXPECT_EQ(-2.0f, device.batched[0].matrix.Get(0, 3));
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), Unpacked(device.batched[0].color));
    // The tint is converted before it is packed: 0.5 becomes 55 in linear space, 1 and 0 are
    // unchanged by the curve, and alpha 0.5 stays linear at 128.
    EXPECT_EQ(ColorRGBA32(55, 255, 0, 128), Unpacked(device.batched[1].color));
}

TEST_F(SpriteRendererTest, TheBatchRendererHandsRunsOfSpritesToTheirRoutine)
{
    SpriteRenderer* a = MakeRenderer(SpriteOfIndices(6));
    SpriteRenderer* b = MakeRenderer(SpriteOfIndices(6), Vector3f(1, 0, 0));
    BatchRenderer batcher;
    for (SpriteRenderer* renderer : { a, b })
    {
        AABB box;
        renderer->GetWorldAABB(box);
        batcher.Add(*renderer, 0, &channels, renderer->GetWorldMatrix(), renderer->GetTransformType());
    }
    // Add merely collects records; nothing reaches the device until the run is flushed.
    EXPECT_TRUE(device.calls.empty());
    batcher.Flush();
    EXPECT_EQ((std::vector<std::string>{ "Properties", "Begin 13 12 12 0", "Sprite 6 x2", "InverseScale 1.000000", "End 0" }), device.Folded());

    device.calls.clear();
    batcher.Add(*a, 0, &channels, a->GetWorldMatrix(), a->GetTransformType());
    batcher.Flush();
    // A run of one takes the Render path and lands in the dynamic chunk, whereas two or more go to
    // RenderMultiple. Both paths therefore have to give the same picture.
    EXPECT_EQ(1u, device.chunkVBO.chunks.size()) << "one record draws alone";
    EXPECT_EQ(1, device.chunkVBO.chunks[0].draws);
}

TEST_F(SpriteRendererTest, ANewRendererCastsNoShadowsAndStoresItsSpriteAndColourAfterTheRendererFields)
{
    SpriteRenderer* renderer = Create<SpriteRenderer>();
    EXPECT_FALSE(renderer->GetCastShadows());
    EXPECT_FALSE(renderer->GetReceiveShadows());
    EXPECT_EQ(kRendererSprite, renderer->GetRendererType());
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), renderer->GetColor());
    const RTTI* rtti = ClassIDToRTTI(kClassID_SpriteRenderer);
    ASSERT_NE(nullptr, rtti);
    // The registered size is compared with sizeof because objects are created from their class ID;
    // a size that lagged behind the class would allocate too little memory for it.
    EXPECT_EQ((int)sizeof(SpriteRenderer), rtti->size);
    EXPECT_EQ(kClassID_Renderer, rtti->base->classID);

    TypeTree tree;
    GenerateTypeTree(*renderer, tree);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    // Stops the test before names.end() - 3 could step in front of the first element.
    ASSERT_LE(3u, names.size());
    // The order of the fields is part of the stored format. Only the last three names are
    // compared, so the list of base class fields before them may be any length.
    EXPECT_EQ((std::vector<std::string>{ "m_SortingOrder", "m_Sprite", "m_Color" }), std::vector<std::string>(names.end() - 3, names.end()));
    EXPECT_EQ("PPtr<Sprite>", std::string(FindTypeTreeByPath(tree, "m_Sprite")->m_Type.c_str()));
    const TypeTree* color = FindTypeTreeByPath(tree, "m_Color");
    EXPECT_EQ("ColorRGBA", std::string(color->m_Type.c_str()));
    std::vector<std::string> channelsOfColor;
    for (const TypeTree& child : color->m_Children)
        channelsOfColor.push_back(std::string(child.m_Name.c_str()) + " " + child.m_Type.c_str());
    EXPECT_EQ((std::vector<std::string>{ "r float", "g float", "b float", "a float" }), channelsOfColor);
}

TEST_F(SpriteRendererTest, StoredSpriteRenderersReadAndWriteBack)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_sprite_renderers", objects, error)) << error;
    const SerializedFixtureObject* tinted = nullptr;
    const SerializedFixtureObject* bare = nullptr;
    for (const SerializedFixtureObject& object : objects)
    {
        // The fixture objects are told apart by their notes rather than by position, and the
        // asserts below catch a note that no longer matches.
        if (object.note == "tinted, with a sprite")
            tinted = &object;
        else if (object.note == "without a sprite")
            bare = &object;
    }
    ASSERT_NE(nullptr, tinted);
    ASSERT_NE(nullptr, bare);

    SpriteRenderer* read = Create<SpriteRenderer>();
    ReadObjectFromBuffer(*read, tinted->bytes);
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 0.5f), read->GetColor());
    EXPECT_EQ(7, read->GetSortingOrder());
    EXPECT_FALSE(read->GetCastShadows());

    for (const SerializedFixtureObject* stored : { tinted, bare })
    {
        SpriteRenderer* renderer = Create<SpriteRenderer>();
        ReadObjectFromBuffer(*renderer, stored->bytes);
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBuffer(*renderer, written);
        ASSERT_EQ(stored->bytes.size(), written.size()) << stored->note;
        // References are written as the instance IDs they were read as: the owner first, the
        // sprite 24 bytes before the end.
        const size_t spriteAt = written.size() - 24;
        // The last 24 bytes are an 8-byte sprite reference followed by four 4-byte colour floats.
        // The first 8 bytes are the owner's reference. Both references are left out of the
        // comparison, and all bytes between them must match exactly.
        EXPECT_EQ(std::vector<uint8_t>(stored->bytes.begin() + 8, stored->bytes.begin() + spriteAt),
                  std::vector<uint8_t>(written.begin() + 8, written.begin() + spriteAt))
            << stored->note;
        // The final 16 bytes are the colour. Comparing bytes rather than floats shows that it is
        // written back without rounding or a change of colour space.
        EXPECT_EQ(std::vector<uint8_t>(stored->bytes.end() - 16, stored->bytes.end()), std::vector<uint8_t>(written.end() - 16, written.end()))
            << stored->note;
    }

    // What the engine writes reads back as it was.
    SpriteRenderer* original = MakeRenderer(NewSprite(NewTexture(8, 8), 8, 8));
    original->SetColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*original, written);
    SpriteRenderer* copy = Create<SpriteRenderer>();
    ReadObjectFromBuffer(*copy, written);
    // Reading fills in the fields alone; the property block is derived data that is not stored, so
    // the awake has to rebuild it from the sprite. Equal hashes then show that it matches the one
    // SetSprite built for the original.
    copy->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ(original->GetSprite().GetInstanceID(), copy->GetSprite().GetInstanceID());
    EXPECT_EQ(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f), copy->GetColor());
    ASSERT_NE(nullptr, copy->GetCustomProperties()) << "the awake builds the sprite's properties";
    EXPECT_EQ(original->GetCustomPropertiesHash(), copy->GetCustomPropertiesHash());
}

TEST_F(SpriteRendererTest, RenderersAddedAtRunTimeTakeTheDefaultSpriteMaterial)
{
    // The slot exists even without a default material: the count is 1 and the reference in it is
    // empty.
    SpriteRenderer* before = MakeRenderer(nullptr);
    ASSERT_EQ(1, before->GetMaterialCount());
    EXPECT_EQ(0, before->GetMaterial(0).GetInstanceID()) << "not loaded before graphics start";

    // The lookup waits for graphics start-up.
    const CallbackArray& afterGraphics = GetGlobalCallbacks()[GlobalCallbacks::kAfterGraphicsStart];
    // The function is searched by address among the registered callbacks and later called through
    // this pointer, so the test fails if the class stops registering it.
    CallbackArray::Function load = nullptr;
    for (CallbackArray::Function slot : afterGraphics.slots)
    {
        if (slot == &SpriteRenderer::LoadDefaultSpriteMaterial)
            load = slot;
    }
    ASSERT_NE(nullptr, load);

    // A manager that already exists belongs to someone else and is left alone; the flag makes sure
    // that the test deletes only the one it created.
    const bool ownPersistentManager = GetPersistentManager() == nullptr;
    if (ownPersistentManager)
        CreatePathNamePersistentManager();
    FillBuiltinResourceTable();
    int materialID = 0;
    for (const BuiltinResourceTable::Entry& entry : GetBuiltinResourceTable().GetEntries())
    {
        // Name and class must both match, as the name alone would not rule out an entry of another
        // type.
        if (std::string(entry.name) == "Sprites-Default.mat" && entry.classID == kClassID_Material)
            materialID = entry.instanceID;
    }
    ASSERT_NE(0, materialID);
    // The material is created under the instance ID listed in the table, so the lookup resolves to
    // this object without reading a resource file.
    Object* material = CreateObjectFromClassID(kClassID_Material, materialID, kMemBaseObject, kCreateObjectDefault);
    material->Reset();
    load();
    EXPECT_EQ(materialID, SpriteRenderer::GetDefaultSpriteMaterial().GetInstanceID());

    SpriteRenderer* after = MakeRenderer(nullptr);
    ASSERT_EQ(1, after->GetMaterialCount());
    EXPECT_EQ(materialID, after->GetMaterial(0).GetInstanceID());
    // This renderer is created after the default has been loaded and still has no slot, so the
    // material comes from adding the component, not from construction.
    SpriteRenderer* loaded = Create<SpriteRenderer>();
    EXPECT_EQ(0, loaded->GetMaterialCount()) << "an object read or made without the component defaults has none";

    // Without the resource the lookup says so and later renderers get an empty slot again.
    DestroySingleObject(material);
    // The manager is removed before the second lookup, leaving nothing from which the destroyed
    // material could be loaded again.
    if (ownPersistentManager)
        DeletePersistentManager();
    {
        LogEntryCapture log;
        load();
        // Whether the lookup fails is checked only when the test owned the manager. With one that
        // was already there, the material might still be found, so no result is expected.
        if (ownPersistentManager)
        {
            EXPECT_EQ(1, log.Count("The resource Sprites-Default.mat could not be loaded from the resource file!")) << log.Describe();
        }
    }
    if (ownPersistentManager)
    {
        // The failed lookup also replaces the stored default, so the ID of the destroyed material
        // does not reach renderers made later.
        EXPECT_EQ(0, MakeRenderer(nullptr)->GetMaterial(0).GetInstanceID());
    }
}

TEST_F(SpriteRendererTest, ObjectCurvesNamedSpriteSwapTheSprite)
{
    IAnimationBinding* binding = GetAnimationBindingCache().GetCustomBinding(kSpriteRendererCustomBindingIndex);
    ASSERT_NE(nullptr, binding);
    bool registered = false;
    // The numbers are written out instead of using the constants: clips store them, so a changed
    // constant has to fail here.
    for (const AnimationBindingCache::CustomBindingRegistration& registration : GetAnimationBindingCache().GetCustomBindingRegistrations())
        registered = registered || (registration.classID == 212 && registration.customIndex == 23);
    EXPECT_TRUE(registered);

    // The attribute must be exactly "m_Sprite" and the curve must hold object references; a longer
    // name, an empty one or a float curve is refused.
    const struct
    {
        const char* attribute;
        bool isPPtrCurve;
        bool binds;
    } cases[] = {
        { "m_Sprite", true, true },
        { "m_Sprite", false, false },
        { "m_Color.r", true, false },
        { "m_Sprites", true, false },
        { "", true, false },
    };
    for (const auto& c : cases)
    {
        GenericBinding generic;
        // The value 99 is a marker no successful binding writes. It turns to 0 on success and must
        // survive a refusal, which proves that the output was not touched.
        generic.attribute = 99;
        EXPECT_EQ(c.binds, binding->GenerateBinding(c.attribute, c.isPPtrCurve, generic)) << c.attribute << " " << c.isPPtrCurve;
        EXPECT_EQ(c.binds ? 0u : 99u, generic.attribute) << c.attribute;
    }

    Sprite* first = NewSprite(NewTexture(8, 8), 8, 8);
    Texture2D* otherTexture = NewTexture(32, 32);
    Sprite* second = NewSprite(otherTexture, 32, 32);
    SpriteRenderer* renderer = MakeRenderer(first);
    GenericBinding generic;
    ASSERT_TRUE(binding->GenerateBinding("m_Sprite", true, generic));
    GenericBoundCurve bound;
    bound.targetObject = renderer;
    // 213 is the class ID of Sprite, the type of object the curve delivers; the renderer's own
    // class is 212.
    EXPECT_EQ(213, binding->BindValue(*renderer, generic, bound));
    EXPECT_EQ(first->GetInstanceID(), binding->GetPPtrValue(bound));
    binding->SetPPtrValue(bound, second->GetInstanceID());
    EXPECT_EQ(second->GetInstanceID(), renderer->GetSprite().GetInstanceID());
    // The curve's write goes through SetSprite, so the texture in the property block changes with
    // the sprite. Assigning the reference alone would keep drawing with the old texture.
    EXPECT_EQ(otherTexture->GetTextureID(), renderer->GetCustomProperties()->GetTexture(ShaderLab::FastPropertyName("_MainTex")));
    EXPECT_EQ(0.0f, binding->GetFloatValue(bound));
    // Writing a float is accepted and ignored, so the sprite set through the object curve is still
    // in place afterwards.
    binding->SetFloatValue(bound, 5.0f);
    EXPECT_EQ(second->GetInstanceID(), renderer->GetSprite().GetInstanceID());
    EXPECT_TRUE(binding->SerializedPropertyPathToCurveAttribute(renderer, "m_Sprite").empty());
    EXPECT_TRUE(binding->CurveAttributeToSerializedPath(bound).empty());

    // Nothing but sprite renderers binds.
    GameObject* other = MakeGameObject("Not a sprite");
    Object* camera = AddComponent(*other, kClassID_Camera, nullptr);
    GenericBoundCurve elsewhere;
    elsewhere.targetObject = camera;
    // The camera is refused when binding, and the getter and setter check the class again by
    // themselves: reading gives 0.
    EXPECT_EQ(kUnboundProperty, binding->BindValue(*camera, generic, elsewhere));
    EXPECT_EQ(0, binding->GetPPtrValue(elsewhere));
    // Nothing is asserted after this write; the test passes if the call returns without treating
    // the camera as a sprite renderer.
    binding->SetPPtrValue(elsewhere, first->GetInstanceID());
}
