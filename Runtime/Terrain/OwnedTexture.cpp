#include "Runtime/Terrain/OwnedTexture.h"

#include "Runtime/Textures/Texture2D.h"

void OwnedTexture::Destroy()
{
    DestroySingleObject(Get());
    m_Texture = nullptr;
    m_Reference.SetInstanceID(0);
}
