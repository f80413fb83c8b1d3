// Test helper: stand-in textures and materials for texture environments. While alive it fills
// the environments' texture table with FakeTexture records the test controls (and default
// texture IDs per dimension); the previous table comes back when it goes.
#pragma once

#include <vector>
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Shaders/Properties/TexEnvHooks.h"

// Stands in for textures behind the texture environment hooks: the static functions below take the
// engine's Texture pointers, read them back as FakeTexture records and answer from their fields.
// The link runs both ways, with users holding the environments and each environment holding its
// texture and its slot in users, so attaching, detaching and destruction change both sides.
// Default IDs and changed materials belong to the one current FakeTexEnvTextures.
struct FakeTexture
{
    TextureID id = 0;
    int dimension = kTexDim2D;
    float texelSize[2] = { 1.0f, 1.0f };
    int width = 1;
    int height = 1;
    float uvScale[2] = { 1.0f, 1.0f };
    float mipBias = 0.0f;
    std::vector<ShaderLab::TexEnv*> users;

    FakeTexture() = default;
    // Texel size is derived from the size, so 4 x 2 gives 0.25 and 0.5; both must be non-zero.
    FakeTexture(TextureID textureID, int dim, int w, int h)
        : id(textureID)
        , dimension(dim)
        , texelSize{ 1.0f / (float)w, 1.0f / (float)h }
        , width(w)
        , height(h) {}

    // Environments point at this very record, and a copy's destructor would detach users still
    // listed in the source record.
    FakeTexture(const FakeTexture&) = delete;
    FakeTexture& operator=(const FakeTexture&) = delete;
    // As a released texture does: surviving environments find no texture.
    ~FakeTexture()
    {
        for (ShaderLab::TexEnv* env : users)
        {
            env->texture = nullptr;
            env->userIndex = 0;
        }
    }

    // The engine only ever passes the pointer back to the table below.
    Texture* AsTexture() { return reinterpret_cast<Texture*>(this); }
};

class FakeTexEnvTextures
{
public:
    FakeTexEnvTextures()
    {
        // Set before the table is installed and cleared after the previous one is put back, so the
        // installed hooks find an instance.
        Current() = this;
        static const ShaderLab::TexEnvHooks kHooks = {
            AddUser, RemoveUser, GetID, GetDimension, GetTexelSize, GetWidth, GetHeight,
            GetUVScale, GetMipBias, GetDefaultID, MarkChanged
        };
        m_Previous = ShaderLab::SetTexEnvHooks(&kHooks);
    }
    ~FakeTexEnvTextures()
    {
        ShaderLab::SetTexEnvHooks(m_Previous);
        Current() = nullptr;
    }

    TextureID defaultTextureIDs[kTexDimAny + 1] = { 0, 0, 0, 0, 0, 0 };
    std::vector<Duroz::Material*> changedMaterials;

private:
    static FakeTexEnvTextures*& Current()
    {
        static FakeTexEnvTextures* current = nullptr;
        return current;
    }
    static FakeTexture* Fake(const Texture* texture) { return reinterpret_cast<FakeTexture*>(const_cast<Texture*>(texture)); }

    static void AddUser(Texture* texture, ShaderLab::TexEnv* env)
    {
        FakeTexture* fake = Fake(texture);
        env->texture = texture;
        // The slot is the size before the push: the third user gets index 2.
        env->userIndex = (int)fake->users.size();
        fake->users.push_back(env);
    }
    static void RemoveUser(Texture* texture, ShaderLab::TexEnv* env, int index)
    {
        FakeTexture* fake = Fake(texture);
        // A stale index, or another environment in the slot, leaves both sides unchanged.
        if (index < 0 || index >= (int)fake->users.size() || fake->users[index] != env)
            return;
        // The last user fills the gap, which keeps removal constant-time: taking B from {A, B, C}
        // leaves {A, C} with C at index 1.
        fake->users[index] = fake->users.back();
        fake->users[index]->userIndex = index;
        fake->users.pop_back();
        env->texture = nullptr;
        // Cleared last, because when env was the last user the lines above wrote its own index
        // back.
        env->userIndex = 0;
    }
    static TextureID GetID(const Texture* texture) { return Fake(texture)->id; }
    static int GetDimension(const Texture* texture) { return Fake(texture)->dimension; }
    static void GetTexelSize(const Texture* texture, float out[2])
    {
        out[0] = Fake(texture)->texelSize[0];
        out[1] = Fake(texture)->texelSize[1];
    }
    static int GetWidth(const Texture* texture) { return Fake(texture)->width; }
    static int GetHeight(const Texture* texture) { return Fake(texture)->height; }
    static void GetUVScale(const Texture* texture, float out[2])
    {
        out[0] = Fake(texture)->uvScale[0];
        out[1] = Fake(texture)->uvScale[1];
    }
    static float GetMipBias(const Texture* texture) { return Fake(texture)->mipBias; }
    static TextureID GetDefaultID(int dimension)
    {
        return dimension >= 0 && dimension <= kTexDimAny ? Current()->defaultTextureIDs[dimension] : 0;
    }
    static void MarkChanged(Duroz::Material* material) { Current()->changedMaterials.push_back(material); }

    const ShaderLab::TexEnvHooks* m_Previous;
};
