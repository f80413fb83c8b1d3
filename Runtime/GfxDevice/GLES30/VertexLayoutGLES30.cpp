/*
 * Records where each vertex attribute comes from and turns that record into GL calls. SetAttribute
 * fills a layout slot by slot; SetVertexAttributesGLES30 then applies it, skipping enables and
 * disables that the mask held by GfxDeviceGLES20 shows to be redundant. That mask must match GL's
 * real state, so both functions that switch arrays also store it.
 */
#include "Runtime/GfxDevice/GLES30/VertexLayoutGLES30.h"

#include <cstring>
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

VertexLayoutGLES30::VertexLayoutGLES30()
{
    // Works because the members are plain integers and arrays of them; a virtual method would have
    // its table pointer wiped here.
    std::memset(this, 0, sizeof(*this));
}

void VertexLayoutGLES30::SetAttribute(int attribute, GLuint buffer, intptr_t offset, int format, int componentCount, int stride)
{
    if (attribute < 0 || attribute >= kVertexAttributesGLES30)
        return;
    attributeMask |= 1u << attribute;
    buffers[attribute] = buffer;
    offsets[attribute] = offset;
    formats[attribute] = (uint8_t)format;
    components[attribute] = (uint8_t)componentCount;
    strides[attribute] = (uint16_t)stride;
}

GLenum GLTypeOfVertexFormatGLES30(int format)
{
    switch (format)
    {
        case kVertexFormatHalfGLES30: return GL_HALF_FLOAT;
        case kVertexFormatByteColorGLES30: return GL_UNSIGNED_BYTE;
        case kVertexFormatSignedByteGLES30: return GL_BYTE;
        default: return GL_FLOAT;
    }
}

// The mask is the one the shared GL ES draw code keeps: one context at a time, one mask.
void SetVertexAttributesGLES30(const VertexLayoutGLES30& layout)
{
    const uint32_t enabled = GfxDeviceGLES20::GetEnabledVertexAttributes();
    // Makes GL's binding agree with bound = 0, so a slot with buffer 0 needs no bind and its
    // offset is taken as a client address.
    gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
    GLuint bound = 0;
    for (int i = 0; i < kVertexAttributesGLES30; ++i)
    {
        const uint32_t bit = 1u << i;
        if (layout.attributeMask & bit)
        {
            if (!(enabled & bit))
                gGL.glEnableVertexAttribArray(i);
            if (layout.buffers[i] != bound)
            {
                bound = layout.buffers[i];
                gGL.glBindBuffer(GL_ARRAY_BUFFER, bound);
            }
            const int format = layout.formats[i];
            // Byte formats are normalized, so an unsigned 255 reaches the shader as 1.0, except in
            // attribute 0, where it arrives as 255.0.
            const GLboolean normalized = format > kVertexFormatHalfGLES30 && i != 0 ? GL_TRUE : GL_FALSE;
            gGL.glVertexAttribPointer(i, layout.components[i], GLTypeOfVertexFormatGLES30(format), normalized, layout.strides[i],
                                      reinterpret_cast<const void*>(layout.offsets[i]));
        }
        else if (enabled & bit)
            gGL.glDisableVertexAttribArray(i);
    }
    GfxDeviceGLES20::SetEnabledVertexAttributes(layout.attributeMask);
}

void DisableAllVertexAttributesGLES30()
{
    GfxDeviceGLES20::SetEnabledVertexAttributes(0);
    const int attributes = GetGraphicsCaps().gles.maxAttributes;
    for (int i = 0; i < attributes; ++i)
        gGL.glDisableVertexAttribArray(i);
}
