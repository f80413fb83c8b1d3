/*
 * Checks the link between a texture and the sheet slots that show it, from both ends.
 * PropertySheet::SetTexture registers a slot's TexEnv as a user of the texture and copies values
 * such as ID, bias and texel size into it; later changes on the texture are pushed to the
 * registered slots. The tests then break the link by replacing the texture, destroying it, or
 * letting the sheet go first. The fixture swaps one callback of the shared hooks table for a
 * recorder, so the tests can count which owners were reported as changed.
 */
#include <gtest/gtest.h>
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Shaders/Properties/TexEnvHooks.h"
#include "Runtime/Textures/TexturesTestFixture.h"

namespace
{
    using ShaderLab::PropertySheet;
    using ShaderLab::TexEnv;

    // Stands in for the material code's share of the environments' table.
    std::vector<Duroz::Material*>& TextureTexEnvChangedMaterials()
    {
        // The hook is a plain function pointer with no context argument, so what it records has to
        // live outside the fixture. It outlasts a single test, which is why SetUp clears it.
        static std::vector<Duroz::Material*> changed;
        return changed;
    }
    void TextureTexEnvMarkChanged(Duroz::Material* material) { TextureTexEnvChangedMaterials().push_back(material); }

    class TextureTexEnvTest : public TexturesTest
    {
    protected:
        // The table is read after the base set-up and copied whole, then only markMaterialChanged
        // is replaced, so the other callbacks keep working. SetTexEnvHooks takes a pointer, so the
        // edited copy is a member that lives as long as it is installed.
        void SetUp() override
        {
            TexturesTest::SetUp();
            m_SavedHooks = ShaderLab::GetTexEnvHooks();
            ShaderLab::TexEnvHooks hooks = m_SavedHooks;
            hooks.markMaterialChanged = &TextureTexEnvMarkChanged;
            m_Hooks = hooks;
            m_Previous = ShaderLab::SetTexEnvHooks(&m_Hooks);
            TextureTexEnvChangedMaterials().clear();
        }
        // Puts the old table back first, because m_Hooks disappears with the fixture.
        void TearDown() override
        {
            ShaderLab::SetTexEnvHooks(m_Previous);
            TexturesTest::TearDown();
        }

        ShaderLab::TexEnvHooks m_SavedHooks = {};
        ShaderLab::TexEnvHooks m_Hooks = {};
        const ShaderLab::TexEnvHooks* m_Previous = nullptr;
        ShaderLab::FastPropertyName m_MainTex{ "_MainTex" };
        ShaderLab::FastPropertyName m_BumpTex{ "_BumpTex" };
    };
}

TEST_F(TextureTexEnvTest, TexturesFillTheEnvironmentsTable)
{
    // This is the fixture's copy, but every callback checked here was carried over unchanged from
    // the table found in SetUp.
    const ShaderLab::TexEnvHooks& hooks = ShaderLab::GetTexEnvHooks();
    EXPECT_NE(nullptr, hooks.addTexEnvUser);
    EXPECT_NE(nullptr, hooks.removeTexEnvUser);
    EXPECT_NE(nullptr, hooks.getTextureID);
    EXPECT_NE(nullptr, hooks.getDimension);
    EXPECT_NE(nullptr, hooks.getTexelSize);
    EXPECT_NE(nullptr, hooks.getGLWidth);
    EXPECT_NE(nullptr, hooks.getGLHeight);
    EXPECT_NE(nullptr, hooks.getUVScale);
    EXPECT_NE(nullptr, hooks.getMipBias);
}

TEST_F(TextureTexEnvTest, SheetSlotTakesTheTexturesValues)
{
    // Overrides the fixture's value of 2 before the texture is made, so that 100 x 60 is padded to
    // 128 x 64.
    GetGraphicsCaps().npot = 0;
    Texture2D* texture = NewTexture(100, 60, kTexFormatRGBA32);
    // Written straight into the settings while no slot is attached, so the slot can get -0.5 only
    // by reading it when SetTexture runs.
    texture->GetSettings().m_MipBias = -0.5f;
    PropertySheet sheet;
    TexEnv* env = sheet.SetTexture(m_MainTex, texture);
    ASSERT_NE(nullptr, env);
    EXPECT_EQ(texture, env->texture);
    EXPECT_EQ(0, env->userIndex);
    EXPECT_EQ(texture->GetTextureID(), env->textureID);
    EXPECT_EQ(kTexDim2D, env->dimension);
    EXPECT_FLOAT_EQ(-0.5f, env->mipBias);
    ASSERT_EQ(1u, texture->GetTexEnvUserCount());
    EXPECT_EQ(env, texture->GetTexEnvUser(0));

    const PropertySheet::TexEnvEntry* entry = sheet.GetTexEnvEntry(m_MainTex);
    ASSERT_NE(nullptr, entry);
    // A power-of-two device size: the GL size is the padded one.
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), entry->texelSizeVector[0]);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), entry->texelSizeVector[1]);
    EXPECT_FLOAT_EQ((float)texture->GetGLWidth(), entry->texelSizeVector[2]);
    EXPECT_FLOAT_EQ((float)texture->GetGLHeight(), entry->texelSizeVector[3]);
    EXPECT_EQ(128, texture->GetGLWidth());
    EXPECT_EQ(64, texture->GetGLHeight());
}

TEST_F(TextureTexEnvTest, SlotFollowsMipBiasAndUVScale)
{
    Texture2D* texture = NewTexture(8, 8, kTexFormatRGBA32);
    PropertySheet sheet;
    // The scale is set before the slot has a texture and must survive the assignment.
    sheet.SetTextureScale(m_MainTex, 2.0f, 3.0f);
    TexEnv* env = sheet.SetTexture(m_MainTex, texture);
    const PropertySheet::TexEnvEntry* entry = sheet.GetTexEnvEntry(m_MainTex);

    texture->SetMipMapBias(1.25f);
    EXPECT_FLOAT_EQ(1.25f, env->mipBias);

    texture->SetUVScale(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(0.5f, env->uvScale[0]);
    EXPECT_FLOAT_EQ(0.25f, env->uvScale[1]);
    // The sheet's own scale is multiplied by the texture's UV scale: 2.0 * 0.5 = 1.0 and 3.0 *
    // 0.25 = 0.75.
    EXPECT_FLOAT_EQ(1.0f, entry->stVector[0]);
    EXPECT_FLOAT_EQ(0.75f, entry->stVector[1]);

    // A sheet another texture replaced no longer hears from the first.
    Texture2D* other = NewTexture(4, 4, kTexFormatRGBA32);
    sheet.SetTexture(m_MainTex, other);
    EXPECT_EQ(0u, texture->GetTexEnvUserCount());
    texture->SetMipMapBias(3.0f);
    // The slot shows the bias of the new texture, neither the 1.25 it had before nor the 3.0 just
    // given to the old one.
    EXPECT_FLOAT_EQ(0.0f, env->mipBias);
    EXPECT_EQ(other, env->texture);
}

TEST_F(TextureTexEnvTest, OwnedSlotsMarkTheirMaterialChanged)
{
    Texture2D* texture = NewTexture(8, 8, kTexFormatRGBA32);
    PropertySheet sheet;
    // The sheet's address serves only as a distinct pointer value. The recorder stores and
    // compares it without dereferencing it.
    Duroz::Material* material = reinterpret_cast<Duroz::Material*>(&sheet);
    sheet.SetOwner(material);
    sheet.SetTexture(m_MainTex, texture);
    // Drops whatever the assignment itself reported, so the counts below belong to the two setters
    // alone.
    TextureTexEnvChangedMaterials().clear();
    texture->SetUVScale(0.5f, 0.5f);
    ASSERT_EQ(1u, TextureTexEnvChangedMaterials().size());
    EXPECT_EQ(material, TextureTexEnvChangedMaterials()[0]);
    texture->SetMipMapBias(2.0f);
    EXPECT_EQ(2u, TextureTexEnvChangedMaterials().size());
    // Takes the made-up owner away before the sheet is destroyed.
    sheet.SetOwner(nullptr);
}

TEST_F(TextureTexEnvTest, RemovingAUserMovesTheLastIntoItsPlace)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
    PropertySheet first, second, third;
    TexEnv* a = first.SetTexture(m_MainTex, texture);
    TexEnv* b = second.SetTexture(m_MainTex, texture);
    TexEnv* c = third.SetTexture(m_BumpTex, texture);
    ASSERT_EQ(3u, texture->GetTexEnvUserCount());
    EXPECT_EQ(2, c->userIndex);

    // The users are a, b, c at 0, 1, 2. Removing index 0 moves the last one, c, into the gap and
    // must rewrite its userIndex to 0, while b stays at 1.
    first.SetTexture(m_MainTex, nullptr);
    EXPECT_EQ(nullptr, a->texture);
    // A detached slot also has index 0, so only the texture pointer tells whether it is
    // registered.
    EXPECT_EQ(0, a->userIndex);
    ASSERT_EQ(2u, texture->GetTexEnvUserCount());
    EXPECT_EQ(c, texture->GetTexEnvUser(0));
    EXPECT_EQ(0, c->userIndex);
    EXPECT_EQ(b, texture->GetTexEnvUser(1));
    EXPECT_EQ(1, b->userIndex);

    // A stale index is ignored rather than removing someone else.
    texture->RemoveTexEnvUser(b, 0);
    // Index 0 now belongs to c, so the pair (b, 0) does not match and both users must remain.
    EXPECT_EQ(2u, texture->GetTexEnvUserCount());
    EXPECT_EQ(texture, b->texture);
}

TEST_F(TextureTexEnvTest, DestroyedTextureIsForgottenBySlots)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
    PropertySheet sheet;
    TexEnv* env = sheet.SetTexture(m_MainTex, texture);
    const PropertySheet::TexEnvEntry* entry = sheet.GetTexEnvEntry(m_MainTex);
    // The copy's slot is a separate TexEnv and has to register itself, hence two users. It lives
    // on the heap because it is let go through Release below.
    PropertySheet* copy = DUROZ_NEW(PropertySheet, kMemShader)(sheet);
    TexEnv* copied = copy->GetTexEnv(m_MainTex);
    ASSERT_EQ(texture, copied->texture);
    EXPECT_EQ(2u, texture->GetTexEnvUserCount());

    // Destruction has to reach every registered slot, the copied one included, or a sheet would
    // keep a dangling pointer.
    DestroySingleObject(texture);
    EXPECT_EQ(nullptr, env->texture);
    EXPECT_EQ(nullptr, copied->texture);
    // The slot still answers and can take a new texture; the sheets go without touching the
    // destroyed texture (the sanitizer watches).
    EXPECT_NE(nullptr, entry);
    Texture2D* next = NewTexture(2, 2, kTexFormatRGBA32);
    sheet.SetTexture(m_MainTex, next);
    EXPECT_EQ(next, env->texture);
    copy->Release();
    sheet.SetTexture(m_MainTex, nullptr);
    EXPECT_EQ(0u, next->GetTexEnvUserCount());
}

TEST_F(TextureTexEnvTest, SheetGoingFirstLeavesTheTextureWithoutUsers)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
    {
        PropertySheet sheet;
        sheet.SetTexture(m_MainTex, texture);
        sheet.SetTexture(m_BumpTex, texture);
        EXPECT_EQ(2u, texture->GetTexEnvUserCount());
    }
    // The sheet's destructor has to unregister both slots, although they point to the same
    // texture.
    EXPECT_EQ(0u, texture->GetTexEnvUserCount());
    // With a user left behind, this push would write into slots that went with the sheet.
    texture->SetUVScale(0.5f, 0.5f);
}
