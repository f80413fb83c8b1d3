// The index and vertex copies that static and dynamic batches are built from.
#pragma once

#include <cstddef>
#include <cstdint>

class Matrix4x4f;
class VertexData;
struct ColorRGBA32;

// Appends count indices at cursor (the indices already in the buffer) and returns the new
// cursor. Strips join with a degenerate pair and pad odd counts so each mesh starts even.
size_t AppendBatchIndices(uint16_t* buffer, size_t cursor, const uint16_t* source, size_t count, bool strip);
// Writes count indices from sourceBase + sourceByteOffset, each + (batchVertex - firstVertex);
// a strip after other vertices (batchVertex != 0) starts with the degenerate pair, reading the
// previous last index at destination[-1]. Returns the indices written.
size_t CopyIndicesWithOffset(uint16_t* destination, const uint16_t* sourceBase, size_t sourceByteOffset, size_t count,
                             uint32_t firstVertex, uint32_t batchVertex, bool strip);
// A line strip of count indices as count - 1 index pairs, each + (batchVertex - firstVertex).
size_t CopyLineStripAsLinesWithOffset(uint16_t* destination, const uint16_t* sourceBase, size_t sourceByteOffset, size_t count,
                                      uint32_t firstVertex, uint32_t batchVertex);
// The channels of the mask, from firstVertex on, transformed packed into destination.
void TransformBatchVertexChannels(const VertexData& data, void* destination, const Matrix4x4f& matrix, uint32_t firstVertex,
                                  uint32_t vertexCount, uint32_t channelMask);
// Sprite vertices (position and uv, 20 bytes each) transformed into the mask's packed layout
// with the colour given, then the indices copied + indexOffset.
void TransformBatchVertices(void* destinationVertices, uint16_t* destinationIndices, uint32_t channelMask, const Matrix4x4f& matrix,
                            const void* sourceVertices, uint32_t firstVertex, const uint16_t* sourceIndices, size_t indexCount,
                            uint32_t vertexCount, uint32_t indexOffset, const ColorRGBA32& color);
