// A fixed-size stack of saved matrices; at most 15 pushes can be outstanding.
#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"

class MatrixStack
{
public:
    enum
    {
        kCapacity = 16
    };

    // Depth 1, every entry the identity.
    MatrixStack();

    // Saves the matrix; the next pop makes it the top again.
    void Push(const Matrix4x4f& matrix);
    void Pop();
    const Matrix4x4f& GetTop() const { return m_Entries[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Entries[kCapacity];
    int m_Depth;
};

// The stacks of the device's world, view and projection matrices that behaviour code pushes and
// pops, for the process.
struct DeviceMatrixStacks
{
    MatrixStack world;
    MatrixStack view;
    MatrixStack projection;
};
DeviceMatrixStacks& GetDeviceMatrixStacks();
