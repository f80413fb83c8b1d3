// Test helper: a test device that writes each immediate-mode, clear and switch call down as a
// line of text ("vertex 1 2 3", "begin 3", "clear 7 0.25 0.5 0.75 1 depth 1 stencil 0"), so a
// test compares what behaviour code asked for with one string.
#pragma once

#include <sstream>
#include <string>
#include <vector>
#include "Tests/Support/TestGfxDevice.h"

class ImmediateRecordingDevice : public TestGfxDevice
{
public:
    void ImmediateVertex(float x, float y, float z) override { Record("vertex", { x, y, z }); }
    void ImmediateColor(float r, float g, float b, float a) override { Record("color", { r, g, b, a }); }
    void ImmediateTexCoordAll(float x, float y, float z) override { Record("texcoord all", { x, y, z }); }
    void ImmediateTexCoord(int unit, float x, float y, float z) override { Record("texcoord", { (float)unit, x, y, z }); }
    void ImmediateBegin(GfxPrimitiveType type) override { Record("begin", { (float)type }); }
    void ImmediateEnd() override { immediate.push_back("end"); }
    void Clear(uint32_t flags, const float color[4], float depth, int stencil) override
    {
        Record("clear", { (float)flags, color[0], color[1], color[2], color[3], depth, (float)stencil });
    }
    void SetUserBackfaceMode(bool enable) override { Record("backface", { enable ? 1.0f : 0.0f }); }
    void InvalidateState() override
    {
        immediate.push_back("invalidate");
        // What a real device does: its cached matrices are no longer trusted.
        SetViewMatrix(Matrix4x4f::identity);
        SetProjectionMatrix(Matrix4x4f::identity);
    }

    // The lines since the last call, joined by '|'.
    std::string Take()
    {
        std::string text;
        for (size_t i = 0; i < immediate.size(); i++)
            text += (i > 0 ? "|" : "") + immediate[i];
        immediate.clear();
        return text;
    }

    std::vector<std::string> immediate;

private:
    void Record(const char* what, std::initializer_list<float> values)
    {
        std::ostringstream line;
        line << what;
        for (float value : values)
            line << ' ' << value;
        immediate.push_back(line.str());
    }
};
