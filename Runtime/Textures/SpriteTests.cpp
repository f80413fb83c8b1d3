/*
 * Tests sprites from construction to storage: pivots and quads, tight meshes, outline tracing, UV
 * mapping, bounds, user notification and serialization. Most cases build a small texture and a
 * sprite through the fixture's helpers, then read the sprite's render data or trace an outline
 * from it. Log captures run alongside, so a test can check that a failure reports its message or
 * that a fallback stays silent. The storage tests start from bytes instead: fixture objects or a
 * hand-laid stream is read into a fresh sprite, and the resulting fields, mesh arrays or rewritten
 * bytes are compared.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/SpriteOutline.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/ResourceImage.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/TexturesTestFixture.h"
#include "Tests/Support/SerializedFixtureObjects.h"
#include "Tests/Support/StoredBytes.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    const char* const kOutlineFailure =
        "Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?";

    class SpriteTest : public TexturesTest
    {
    protected:
        // A readable RGBA32 texture, transparent except the opaque box [x0, x1) x [y0, y1).
        Texture2D* BoxTexture(int width, int height, int x0, int y0, int x1, int y1)
        {
            // Every pixel is set explicitly, because the outline tests depend on the area outside
            // the box being fully transparent. The box is written row by row, with pixel (x, y) at
            // index y * width + x.
            Texture2D* texture = NewTexture(width, height, kTexFormatRGBA32);
            std::vector<ColorRGBA32> pixels((size_t)width * height, ColorRGBA32(0, 0, 0, 0));
            for (int y = y0; y < y1; y++)
                for (int x = x0; x < x1; x++)
                    pixels[(size_t)y * width + x] = ColorRGBA32(255, 255, 255, 255);
            texture->SetPixels32(0, pixels.data(), (int)pixels.size());
            return texture;
        }

        // Goes through the two steps the tests rely on, Initialize and then AwakeFromLoad. A test
        // that needs a border, or that captures messages from Initialize alone, calls Initialize
        // itself.
        Sprite* NewSprite(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float ppu = 100.0f, unsigned extrude = 0,
                          int meshType = 0)
        {
            Sprite* sprite = Create<Sprite>();
            sprite->Initialize(texture, rect, pivot, ppu, extrude, meshType, Vector4f());
            sprite->AwakeFromLoad(kAwakeCreatedByCode);
            return sprite;
        }

        // Turns the paths into nested standard containers, so that two outlines can be compared
        // whole with == and printed by the test framework when they differ.
        static std::vector<std::vector<std::pair<float, float>>> Points(const SpriteOutlinePaths& paths)
        {
            std::vector<std::vector<std::pair<float, float>>> out;
            for (const SpriteOutlinePath& path : paths)
            {
                out.emplace_back();
                for (const Vector2f& p : path)
                    out.back().emplace_back(p.x, p.y);
            }
            return out;
        }
    };

    // Counts deletion notices, so a test can tell one notice from none or from several.
    struct CountingUser : ObjectUser
    {
        int deleted = 0;
        void OnAssetDeleted() override { deleted++; }
        void OnAssetBoundsChanged() override {}
    };
}

TEST_F(SpriteTest, APivotBecomesAnOffsetFromTheCentreAndTheQuadFollowsIt)
{
    Texture2D* texture = BoxTexture(64, 32, 0, 0, 64, 32);
    Sprite* centred = NewSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(0.0f, centred->GetOffset().x);
    EXPECT_EQ(0.0f, centred->GetOffset().y);

    // The offset is (pivot - 0.5) times the size in pixels: (0 - 0.5) * 64 = -32 and (0 - 0.5) *
    // 32 = -16. The centred sprite above gives 0 on both axes by the same rule.
    Sprite* sprite = NewSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(-32.0f, sprite->GetOffset().x);
    EXPECT_EQ(-16.0f, sprite->GetOffset().y);
    const SpriteRenderData& rd = sprite->GetRenderData();
    ASSERT_EQ(4u, rd.vertices.size());
    // Positions are in units and relative to the pivot, here the lower left corner: 64 / 100 =
    // 0.64 and 32 / 100 = 0.32. The order is top left, top right, bottom left, bottom right, which
    // the index list and the UV checks below depend on.
    const float expected[4][2] = { { 0.0f, 0.32f }, { 0.64f, 0.32f }, { 0.0f, 0.0f }, { 0.64f, 0.0f } };
    for (int i = 0; i < 4; i++)
    {
        EXPECT_FLOAT_EQ(expected[i][0], rd.vertices[i].pos.x) << i;
        EXPECT_FLOAT_EQ(expected[i][1], rd.vertices[i].pos.y) << i;
        EXPECT_EQ(0.0f, rd.vertices[i].pos.z) << i;
    }
    // Two triangles that share the edge between vertices 1 and 2, the top right and bottom left
    // corners.
    EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 2, 2, 1, 3 }), std::vector<uint16_t>(rd.indices.begin(), rd.indices.end()));
    EXPECT_EQ(Rectf(0, 0, 64, 32), rd.textureRect);
    EXPECT_EQ(SpriteRenderData::kUVsFromTransform, rd.settingsRaw);
    // The quad's corners map onto the rectangle's corners of the 64 x 32 texture.
    EXPECT_FLOAT_EQ(0.0f, rd.vertices[0].uv.x);
    // Vertex 0 is a top corner and has v = 1, so v grows upwards like the positions.
    EXPECT_FLOAT_EQ(1.0f, rd.vertices[0].uv.y);
    EXPECT_FLOAT_EQ(1.0f, rd.vertices[3].uv.x);
    EXPECT_FLOAT_EQ(0.0f, rd.vertices[3].uv.y);
}

TEST_F(SpriteTest, ATightMeshNeedsThirtyTwoPixelsAndTheCPUCopy)
{
    Texture2D* texture = BoxTexture(64, 64, 8, 8, 40, 48);
    // One pixel too narrow: with a width of 31 the sprite gets the plain quad, although its height
    // of 64 would do and a tight mesh was asked for.
    Sprite* narrow = NewSprite(texture, Rectf(0, 0, 31, 64), Vector2f(0.5f, 0.5f), 100.0f, 0, Sprite::kMeshTight);
    EXPECT_EQ(4u, narrow->GetRenderData().vertices.size());
    EXPECT_EQ(0u, narrow->GetRenderData().settingsRaw & SpriteRenderData::kTightMesh);

    Sprite* tight = NewSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 100.0f, 0, Sprite::kMeshTight);
    const SpriteRenderData& rd = tight->GetRenderData();
    EXPECT_NE(0u, rd.settingsRaw & SpriteRenderData::kTightMesh);
    ASSERT_GE(rd.vertices.size(), 3u);
    ASSERT_EQ(0u, rd.indices.size() % 3);
    // An index equal to the vertex count is already out of range, hence the strict comparison.
    for (uint16_t index : rd.indices)
        EXPECT_LT(index, rd.vertices.size());
    // The mesh covers the opaque box (grown by the one pixel of extrusion), in texture pixels.
    EXPECT_LE(rd.textureRect.x, 8.0f);
    // The opaque box runs from 8 to 40 in x. Each side may grow outwards by up to two pixels,
    // giving 6 to 8 on the left and 40 to 42 on the right, but may never cut into the box.
    EXPECT_GE(rd.textureRect.x, 6.0f);
    EXPECT_GE(rd.textureRect.GetXMax(), 40.0f);
    EXPECT_LE(rd.textureRect.GetXMax(), 42.0f);
    EXPECT_EQ(rd.textureRect.x, rd.textureRectOffset.x);
    for (const SpriteVertex& v : rd.vertices)
    {
        // Vertices are about the centre in units; their UVs map back into the texture.
        EXPECT_GE(v.uv.x * 64.0f, rd.textureRect.x - 1.0f);
        EXPECT_LE(v.uv.x * 64.0f, rd.textureRect.GetXMax() + 1.0f);
        // Ties position to UV through the pixel they share. A vertex at pixel 8 has u = 8 / 64 =
        // 0.125 and x = (8 - 32) / 100 = -0.24, and -0.24 * 100 + 32 gives 8 again.
        EXPECT_NEAR(v.pos.x * 100.0f + 32.0f, v.uv.x * 64.0f, 1e-3f);
    }

    // Drops the CPU copy, as the next line confirms. Without it a tight request falls back to the
    // quad and logs nothing, so a caller can only tell from the missing kTightMesh bit.
    texture->Apply(false, true);
    ASSERT_EQ(nullptr, texture->GetRawImageData());
    LogEntryCapture log;
    Sprite* freed = NewSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 100.0f, 0, Sprite::kMeshTight);
    EXPECT_EQ(4u, freed->GetRenderData().vertices.size());
    EXPECT_EQ(0u, freed->GetRenderData().settingsRaw & SpriteRenderData::kTightMesh);
    EXPECT_EQ(0u, log.Size()) << log.Describe();
}

TEST_F(SpriteTest, ExtrusionIsTracedBetweenOneAndThirtyTwoPixels)
{
    // A single opaque pixel in the middle leaves about 50 transparent pixels on each side, so even
    // an extrusion of 32 does not run into the texture's edge.
    Texture2D* texture = BoxTexture(100, 100, 50, 50, 51, 51);
    Sprite* sprite = NewSprite(texture, Rectf(0, 0, 100, 100), Vector2f(0.5f, 0.5f), 1.0f);
    // Varies nothing but the extrusion, so any difference between two results comes from it.
    auto outline = [&](int extrude) {
        SpriteOutlinePaths paths;
        sprite->GenerateOutline(1.0f, 0, true, paths, extrude);
        return Points(paths);
    };
    const auto one = outline(1), two = outline(2), many = outline(32);
    // Needed before the equality checks, which would also hold between empty outlines.
    ASSERT_FALSE(one.empty());
    EXPECT_NE(one, two) << "the extrusion reaches the tracer";
    // Together with the check for 100 this pins the upper limit: 31 still differs from 32, while
    // everything tried above 32 gives the same outline as 32.
    EXPECT_NE(outline(31), many);
    EXPECT_EQ(one, outline(0));
    EXPECT_EQ(many, outline(100));
    // A negative value selects the extrusion stored in the sprite. That is 0 here, which is then
    // raised to 1 like an explicit 0.
    EXPECT_EQ(one, outline(-1)) << "the sprite's own extrusion, 0";
}

TEST_F(SpriteTest, UVsDivideByTheDeviceSizeWhereTheDeviceLacksNonPowerOfTwoTextures)
{
    // With npot 0 the size is rounded up to a power of two, with 1 only when there are mipmaps,
    // and with 2 not at all. For a 100 pixel texture the far corner is therefore at 100 / 128 =
    // 0.78125 or at 100 / 100 = 1.
    const struct
    {
        int npot;
        bool mipmap;
        float divisor;
    } cases[] = { { 0, false, 128.0f }, { 1, false, 100.0f }, { 1, true, 128.0f }, { 2, true, 100.0f } };
    for (const auto& c : cases)
    {
        // The capability is set before the texture and sprite of each case are made, so both are
        // created under it.
        GetGraphicsCaps().npot = c.npot;
        Texture2D* texture = NewTexture(100, 100, kTexFormatRGBA32, c.mipmap);
        Sprite* sprite = NewSprite(texture, Rectf(0, 0, 100, 100), Vector2f(0.5f, 0.5f));
        // Vertex 1 is the top right corner, the one place where both coordinates show the full
        // divisor. At the lower left they would be 0 whatever the divisor.
        const SpriteVertex& corner = sprite->GetRenderData().vertices[1];
        EXPECT_FLOAT_EQ(100.0f / c.divisor, corner.uv.x) << c.npot << " " << c.mipmap;
        EXPECT_FLOAT_EQ(100.0f / c.divisor, corner.uv.y) << c.npot << " " << c.mipmap;
    }
}

TEST_F(SpriteTest, UVsWaitForTheTexture)
{
    // Without a texture there is no size to divide by. The UVs are marked as pending, and the UV
    // rectangles report the full 0 to 1 range in the meantime.
    Sprite* sprite = NewSprite(nullptr, Rectf(0, 0, 16, 16), Vector2f(0.5f, 0.5f));
    EXPECT_TRUE(sprite->GetRenderData().uvsPending);
    EXPECT_EQ(0.0f, sprite->GetOuterUV().x);
    EXPECT_EQ(1.0f, sprite->GetOuterUV().z);
    EXPECT_EQ(1.0f, sprite->GetInnerUV().w);
    // The texture is put straight into the render data, so it takes the second AwakeFromLoad to
    // work out the UVs. A 16 x 16 rectangle on a 32 x 16 texture then ends at 16 / 32 = 0.5 and 16
    // / 16 = 1.
    sprite->GetRenderData().texture = NewTexture(32, 16, kTexFormatRGBA32);
    sprite->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_FALSE(sprite->GetRenderData().uvsPending);
    EXPECT_FLOAT_EQ(0.5f, sprite->GetRenderData().vertices[1].uv.x);
    EXPECT_FLOAT_EQ(1.0f, sprite->GetRenderData().vertices[1].uv.y);
}

TEST_F(SpriteTest, BoundsPaddingAndUVRectangles)
{
    Texture2D* texture = NewTexture(256, 128, kTexFormatRGBA32);
    Sprite* sprite = Create<Sprite>();
    // The border is given as left, bottom, right, top. Four different values make sure that a
    // swapped side shows up in the inner UV checks below.
    sprite->Initialize(texture, Rectf(0, 0, 200, 100), Vector2f(0.5f, 0.5f), 100.0f, 0, 0, Vector4f(10, 20, 30, 40));
    const AABB bounds = sprite->GetBounds();
    EXPECT_EQ(Vector3f(0, 0, 0), bounds.m_Center);
    // The extent is half the size in units: 200 / 100 / 2 = 1 and 100 / 100 / 2 = 0.5. The depth
    // is a fixed 0.1, so the box is not flat.
    EXPECT_EQ(Vector3f(1.0f, 0.5f, 0.1f), bounds.m_Extent);

    Sprite* corner = NewSprite(texture, Rectf(16, 8, 200, 100), Vector2f(0.0f, 1.0f));
    // With the pivot at the top left corner, the centre of the sprite lies one unit to the right
    // of it and half a unit below.
    EXPECT_EQ(Vector3f(1.0f, -0.5f, 0.0f), corner->GetBounds().m_Center);
    // The quad fills the whole rectangle, so there is no trimmed margin to report as padding.
    const Vector4f padding = corner->GetPadding();
    EXPECT_EQ(0.0f, padding.x);
    EXPECT_EQ(0.0f, padding.w);
    // The outer rectangle holds minimum and maximum rather than a size: x starts at 16, and the
    // top is 8 + 100 = 108 of 128 pixels.
    const Vector4f outer = corner->GetOuterUV();
    EXPECT_FLOAT_EQ(16.0f / 256.0f, outer.x);
    EXPECT_FLOAT_EQ(108.0f / 128.0f, outer.w);
    // The border is taken off inwards from each side: left 10, bottom 20, right 200 - 30 = 170,
    // top 100 - 40 = 60, each divided by the texture's size on that axis.
    const Vector4f inner = sprite->GetInnerUV();
    EXPECT_FLOAT_EQ(10.0f / 256.0f, inner.x);
    EXPECT_FLOAT_EQ(20.0f / 128.0f, inner.y);
    EXPECT_FLOAT_EQ(170.0f / 256.0f, inner.z);
    EXPECT_FLOAT_EQ(60.0f / 128.0f, inner.w);
    // A request for no channels still yields 0x0D. A request for 0x3F loses just the bit 0x10.
    EXPECT_EQ(0x0Du, Sprite::GetVertexChannels(0));
    EXPECT_EQ(0x2Fu, Sprite::GetVertexChannels(0x3F));
}

TEST_F(SpriteTest, AnOutlineOfAnUnreadableTextureFailsWithItsMessage)
{
    Texture2D* texture = BoxTexture(64, 64, 0, 0, 64, 64);
    Sprite* sprite = NewSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    // The copy is dropped after the sprite was made, so the failure below belongs to the outline
    // call alone.
    texture->Apply(false, true);
    SpriteOutlinePaths paths;
    {
        // The capture has its own scope, so it ends before the second half of the test, which
        // counts the same message again.
        LogEntryCapture log;
        sprite->GenerateOutline(0.5f, 0, true, paths, 1);
        EXPECT_EQ(1, log.Count(kOutlineFailure)) << log.Describe();
        EXPECT_EQ(1u, log.Size());
    }
    EXPECT_TRUE(paths.empty());

    // A CPU copy the pixel reads cannot decode: the tight mesh fails with the message and keeps
    // empty arrays, a zero rectangle at the rectangle's origin and the tight-mesh bit.
    Texture2D* etc = NewTexture(64, 64, kTexFormatETC_RGB4);
    // The copy has to exist for this case: a tight sprite whose texture has none falls back to the
    // quad before it tries to read pixels, and the message would not appear.
    ASSERT_NE(nullptr, etc->GetRawImageData());
    Sprite* tight = Create<Sprite>();
    {
        LogEntryCapture log;
        tight->Initialize(etc, Rectf(4, 2, 40, 40), Vector2f(0.5f, 0.5f), 100.0f, 0, Sprite::kMeshTight, Vector4f());
        EXPECT_EQ(1, log.Count(kOutlineFailure)) << log.Describe();
    }
    const SpriteRenderData& rd = tight->GetRenderData();
    EXPECT_TRUE(rd.vertices.empty());
    EXPECT_TRUE(rd.indices.empty());
    EXPECT_EQ(Rectf(4, 2, 0, 0), rd.textureRect);
    EXPECT_EQ(1.0f, rd.uvTransform.x);
    EXPECT_EQ(0.0f, rd.uvTransform.y);
    EXPECT_NE(0u, rd.settingsRaw & SpriteRenderData::kTightMesh);
}

TEST_F(SpriteTest, RectanglesOutsideTheTextureAreNotRead)
{
    Texture2D* texture = BoxTexture(64, 64, 0, 0, 64, 64);
    // A rectangle may end less than one pixel past the texture but may not start before it. 0.5 +
    // 64.4 = 64.9 is traced, 34 + 32 = 66 is refused, and so is a start at -0.5. The last case has
    // no width, yet begins beyond the texture.
    const struct
    {
        const char* what;
        Rectf rect;
        bool traced;
    } cases[] = {
        { "inside", Rectf(0, 0, 64, 64), true },
        { "up to a pixel past", Rectf(0.5f, 0, 64.4f, 64), true },
        { "left of the texture", Rectf(-1, 0, 32, 32), false },
        { "below the texture", Rectf(0, -0.5f, 32, 32), false },
        { "two pixels past", Rectf(34, 0, 32, 32), false },
        { "beyond the texture", Rectf(70, 0, 0, 32), false },
    };
    for (const auto& c : cases)
    {
        Sprite* sprite = NewSprite(texture, c.rect, Vector2f(0.5f, 0.5f));
        LogEntryCapture log;
        SpriteOutlinePaths paths;
        sprite->GenerateOutline(0.5f, 0, true, paths, 1);
        EXPECT_EQ(c.traced, !paths.empty()) << c.what;
        // Refusing a rectangle is silent, unlike failing to read the pixels.
        EXPECT_EQ(0u, log.Size()) << c.what << "\n"
                                  << log.Describe();
    }
    int x0, y0, x1, y1;
    // False means the rectangle is usable, true that it reaches too far. Edges are rounded
    // outwards to whole pixels and then limited: x runs from 0.5 to 64.9, giving 0 and 65, cut to
    // 64, and y runs from 0.25 to 10.25, giving 0 and 11.
    EXPECT_FALSE(GetSpritePixelRect(64, 64, Rectf(0.5f, 0.25f, 64.4f, 10), x0, y0, x1, y1));
    EXPECT_EQ(0, x0);
    EXPECT_EQ(0, y0);
    EXPECT_EQ(64, x1) << "limited to the texture";
    EXPECT_EQ(11, y1);
    EXPECT_TRUE(GetSpritePixelRect(64, 64, Rectf(0, 0, 65.5f, 10), x0, y0, x1, y1));
}

TEST_F(SpriteTest, AMeshOfMoreVerticesThanSixteenBitIndicesReachIsNone)
{
    dynamic_array<SpriteVertex> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    // The arrays start with a small mesh, so the test can see whether a refused call leaves them
    // alone.
    const uint16_t previous[3] = { 0, 1, 2 };
    vertices.resize_initialized(3);
    indices.assign(previous, previous + 3);
    dynamic_array<Vector2f> points(kMemTempAlloc);
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    // With 65537 points the highest index is 65536, which would wrap to 0 in 16 bits and turn the
    // triangle 0, 1, 65536 into 0, 1, 0.
    points.resize_initialized(65537);
    const uint32_t wrapping[3] = { 0, 1, 65536 };
    triangles.assign(wrapping, wrapping + 3);
    EXPECT_FALSE(StoreSpriteMesh(points, triangles, vertices, indices));
    EXPECT_EQ(3u, vertices.size()) << "the previous mesh stays";
    EXPECT_EQ(3u, indices.size());
    triangles.clear();
    EXPECT_FALSE(StoreSpriteMesh(points, triangles, vertices, indices)) << "no triangles";

    // The largest count that fits, since its last index is 65535. That point gets its own
    // position, so the check below proves that the end of the array is filled too.
    points.resize_initialized(65536);
    points[65535] = Vector2f(2, 3);
    const uint32_t fitting[3] = { 0, 1, 65535 };
    triangles.assign(fitting, fitting + 3);
    EXPECT_TRUE(StoreSpriteMesh(points, triangles, vertices, indices));
    EXPECT_EQ(65536u, vertices.size());
    EXPECT_EQ(Vector3f(2, 3, 0), vertices[65535].pos);
    EXPECT_EQ((std::vector<uint16_t>{ 65535, 1, 0 }), std::vector<uint16_t>(indices.begin(), indices.end())) << "reversed";

    // A traced mesh: every index names a vertex.
    Texture2D* texture = BoxTexture(64, 64, 10, 10, 20, 50);
    // The outputs are the same arrays, still holding 65536 vertices from above. The limit of 100
    // below therefore also shows that the old mesh was replaced and not added to.
    SpriteOutlineOutputs out;
    out.vertices = &vertices;
    out.indices = &indices;
    GenerateSpriteOutline(PPtr<Texture2D>(texture), 1.0f, Rectf(0, 0, 64, 64), Vector2f(), 1.0f, 0, true, 1, kOutlineVertexRemoval, out);
    ASSERT_LT(vertices.size(), 100u);
    ASSERT_FALSE(indices.empty());
    for (uint16_t index : indices)
        ASSERT_LT(index, vertices.size());
}

TEST_F(SpriteTest, UsersHearOfTheSpritesDestruction)
{
    Sprite* sprite = Create<Sprite>();
    CountingUser user;
    // The node links the user to the sprite and lives on the stack, so it has to be out of the
    // sprite's list before the test returns. Destroying the sprite takes it out, as the last check
    // confirms.
    ObjectUserNode node;
    node.owner = &user;
    sprite->AddUser(node);
    DestroySingleObject(sprite);
    EXPECT_EQ(1, user.deleted);
    EXPECT_FALSE(node.IsInList());
}

// The generator lays sprites out field by field; the engine reads each and writes it back.
TEST_F(SpriteTest, StoredSpritesRoundTripByteForByte)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_sprites", objects, error)) << error;
    ASSERT_EQ(2u, objects.size());
    for (const SerializedFixtureObject& fixture : objects)
    {
        // The expected values come from the fixture's own entry, so this loop needs no change when
        // its sprites do, as long as the count above still holds.
        const nlohmann::json expected = nlohmann::json::parse(fixture.entry)["sprite"];
        LogEntryCapture log;
        Sprite* sprite = Create<Sprite>();
        ReadObjectFromBuffer(*sprite, fixture.bytes);
        sprite->AwakeFromLoad(kAwakeLoadedOnMainThread);
        EXPECT_EQ(0u, log.Size()) << fixture.note << "\n"
                                  << log.Describe();
        const SpriteRenderData& rd = sprite->GetRenderData();
        EXPECT_EQ(expected["vertices"].get<size_t>(), rd.vertices.size()) << fixture.note;
        EXPECT_EQ(expected["indices"].get<size_t>(), rd.indices.size()) << fixture.note;
        EXPECT_EQ(expected["settings"].get<uint32_t>(), rd.settingsRaw) << fixture.note;
        const std::vector<float> rect = expected["rect"].get<std::vector<float>>();
        EXPECT_EQ(Rectf(rect[0], rect[1], rect[2], rect[3]), sprite->GetRect()) << fixture.note;
        EXPECT_TRUE(rd.uvsPending) << "no texture to map into";
        // The sprite is written after AwakeFromLoad, so the comparison also catches an awake step
        // that alters stored fields.
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBuffer(*sprite, written);
        // The sizes must match before memcmp, which would otherwise read past the shorter buffer.
        ASSERT_EQ(fixture.bytes.size(), written.size()) << fixture.note;
        EXPECT_EQ(0, memcmp(fixture.bytes.data(), written.data(), written.size())) << fixture.note;
    }
}

// Batched, a stored index past the sprite's vertices would name another sprite's vertex or one
// never written, and an index count that is no whole number of triangles would shift every
// triangle after it.
TEST_F(SpriteTest, StoredMeshesThatAreNoTriangleListOfTheirVerticesLoadEmpty)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_damaged_sprites", objects, error)) << error;
    ASSERT_EQ(2u, objects.size());
    // In the order of the fixture's objects, as the loop pairs the two by index.
    const char* const messages[2] = {
        "The sprite 'past' is corrupt (an index past the vertices); its mesh is left empty.",
        "The sprite 'four' is corrupt (an index count that is no whole number of triangles); its mesh is left empty.",
    };
    for (size_t i = 0; i < objects.size(); i++)
    {
        SCOPED_TRACE(objects[i].note);
        Sprite* sprite = Create<Sprite>();
        ReadObjectFromBuffer(*sprite, objects[i].bytes);
        // The capture starts after the read, so the single message it expects comes from
        // AwakeFromLoad, where the mesh is checked and emptied.
        LogEntryCapture log;
        sprite->AwakeFromLoad(kAwakeLoadedOnMainThread);
        EXPECT_EQ(1, log.Count(messages[i])) << log.Describe();
        EXPECT_EQ(1u, log.Size()) << log.Describe();
        EXPECT_TRUE(sprite->GetRenderData().vertices.empty());
        EXPECT_TRUE(sprite->GetRenderData().indices.empty());
    }
}

TEST_F(SpriteTest, TheTypeTreeNamesTheRenderDataAndItsVectors)
{
    Sprite* sprite = Create<Sprite>();
    TypeTree tree;
    GenerateTypeTree(*sprite, tree);
    EXPECT_EQ("Sprite", tree.m_Type);
    // The last column is the expected state of the meta flag bit 0x200000. It is set on the
    // Vector2f, Vector3f and Vector4f fields and clear on the others, including Rectf, which has
    // four floats as well.
    const struct
    {
        const char* path;
        const char* type;
        int vectorMeta;
    } fields[] = {
        { "m_Rect", "Rectf", 0 },
        { "m_Offset", "Vector2f", 0x200000 },
        { "m_Border", "Vector4f", 0x200000 },
        { "m_PixelsToUnits", "float", 0 },
        { "m_Extrude", "unsigned int", 0 },
        { "m_RD", "SpriteRenderData", 0 },
        { "m_RD.texture", "PPtr<Texture2D>", 0 },
        { "m_RD.vertices.Array.data", "SpriteVertex", 0 },
        { "m_RD.vertices.Array.data.pos", "Vector3f", 0x200000 },
        { "m_RD.indices.Array.data", "UInt16", 0 },
        { "m_RD.textureRect", "Rectf", 0 },
        { "m_RD.textureRectOffset", "Vector2f", 0x200000 },
        { "m_RD.settingsRaw", "unsigned int", 0 },
        { "m_RD.uvTransform", "Vector4f", 0x200000 },
    };
    for (const auto& f : fields)
    {
        const TypeTree* node = FindTypeTreeByPath(tree, f.path);
        ASSERT_NE(nullptr, node) << f.path;
        EXPECT_EQ(f.type, node->m_Type) << f.path;
        // The mask leaves just the one bit, so other meta flags may change without breaking this
        // test.
        EXPECT_EQ(f.vectorMeta, node->m_MetaFlag & 0x200000) << f.path;
    }
    EXPECT_EQ(2, FindTypeTreeByPath(tree, "m_Rect")->m_Version);
    EXPECT_EQ(2, FindTypeTreeByPath(tree, "m_RD.vertices.Array.data")->m_Version);
}

TEST_F(SpriteTest, TheMeshArraysMayComeFromTheActiveResourceImage)
{
    const std::string folder = MakeTemporaryFolder("sprite-resource");
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/sharedassets0.resource";
    StoredBytes image;
    // The leading integer takes up bytes 0 to 3, so the vertices begin at offset 4. Two positions
    // of three floats fill 24 bytes, which puts the indices at offset 28.
    image.Int(0x11111111).Float(1).Float(2).Float(3).Float(4).Float(5).Float(6);
    const uint16_t indices[4] = { 1, 0, 1, 0 };
    image.Raw(indices, sizeof(indices));
    {
        // The inner scope closes the stream, so the data is on disk before the resource image
        // opens the file.
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(image.Bytes().data()), (std::streamsize)image.Bytes().size());
    }
    ResourceImage resource(path.c_str(), false);
    ResourceImageGroup group;
    // The group gets the address of a local, so the image has to outlive the transfer that reads
    // through it.
    group.resourceImages[kResourceImageDefault] = &resource;

    StoredBytes bytes;
    // The sprite's fields in stored order: name, rectangle, offset and border here, then pixels
    // per unit, extrusion and an empty texture reference.
    bytes.String("streamed").Float(0).Float(0).Float(8).Float(8).Float(0).Float(0).Float(0).Float(0).Float(0).Float(0);
    bytes.Float(100).Int(0).Reference(0);
    // In place of inline arrays, each array is a count and an offset into the resource image: 2
    // vertices at 4 and 4 indices at 28.
    bytes.Int(2).Int(4).Int(4).Int(28);
    bytes.Float(0).Float(0).Float(8).Float(8).Float(0).Float(0).Int(0x80).Float(100).Float(4).Float(100).Float(4);
    const dynamic_array<uint8_t>& data = bytes.Array();
    MemoryCacheReader source(data);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(source, 0, data.size());
    transfer.GetCachedReader().SetResourceImageGroup(group);
    // Has to come before the transfer, since the active image is what makes the reader take the
    // array fields as count and offset.
    transfer.GetCachedReader().SetActiveResourceImage(kResourceImageDefault);
    Sprite* sprite = Create<Sprite>();
    sprite->VirtualRedirectTransfer(transfer);
    // Ending exactly at the end of the data shows that the arrays took no more than their two
    // integers each from the stream. The next check shows that the active image does not stay set
    // after the read.
    EXPECT_EQ(data.size(), transfer.GetCachedReader().End());
    EXPECT_EQ(nullptr, transfer.GetCachedReader().GetActiveResourceImage());
    const SpriteRenderData& rd = sprite->GetRenderData();
    ASSERT_EQ(2u, rd.vertices.size());
    // The second vertex is the second group of three floats in the image, which confirms both the
    // offset and the element size.
    EXPECT_EQ(Vector3f(4, 5, 6), rd.vertices[1].pos);
    EXPECT_EQ((std::vector<uint16_t>{ 1, 0, 1, 0 }), std::vector<uint16_t>(rd.indices.begin(), rd.indices.end()));
    EXPECT_EQ(0x80u, rd.settingsRaw);
}
