/*
 * Answers with the object's own instance ID, whatever its class.
 */
#include "Runtime/Textures/TextureIdentifier.h"
#include "Runtime/Objects/BaseObject.h"

int GetTextureIdentifier(const Object& texture)
{
    return texture.GetInstanceID();
}
