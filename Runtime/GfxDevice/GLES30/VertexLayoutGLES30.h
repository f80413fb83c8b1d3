// The GL ES 3.0 vertex-attribute set-up: one layout record, applied against the process-wide
// mask of enabled attribute arrays.
#pragma once

#include <cstdint>
#include "Platform/Graphics/GLApi.h"

enum
{
    kVertexAttributesGLES30 = 11
};

// Channel format codes.
enum
{
    kVertexFormatFloatGLES30 = 0,
    kVertexFormatHalfGLES30 = 1,
    kVertexFormatByteColorGLES30 = 2,
    kVertexFormatSignedByteGLES30 = 3
};

struct VertexLayoutGLES30
{
    uint32_t attributeMask; // bit i: attribute i is fed
    GLuint buffers[kVertexAttributesGLES30];
    // A byte offset into the named buffer, or a client address when the name is 0.
    intptr_t offsets[kVertexAttributesGLES30];
    uint8_t formats[kVertexAttributesGLES30];
    uint8_t components[kVertexAttributesGLES30];
    uint16_t strides[kVertexAttributesGLES30];

    VertexLayoutGLES30();
    void SetAttribute(int attribute, GLuint buffer, intptr_t offset, int format, int components, int stride);
};

GLenum GLTypeOfVertexFormatGLES30(int format);
// Enables, disables and points only what differs from the mask; the mask becomes the layout's.
void SetVertexAttributesGLES30(const VertexLayoutGLES30& layout);
// Disables arrays 0 to the attribute limit - 1; the mask becomes 0.
void DisableAllVertexAttributesGLES30();
