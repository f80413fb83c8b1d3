// The abstract vertex buffer: the devices keep every live one in their list, so a lost context
// can reach them all.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"

class VBO
{
public:
    VBO() { m_ListNode.owner = this; }
    virtual ~VBO() { GfxDevice::UnlinkVBO(m_ListNode); }
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    // The GL ES 2.0 context is gone: forget the buffer names, upload again on next use.
    virtual void ForgetBuffers() = 0;
    // The GL ES 3.0 device makes its buffers again at once.
    virtual void RecreateBuffers() {}

    VBOListNode& GetListNode() { return m_ListNode; }

private:
    VBOListNode m_ListNode;
};
