// The pass Material.SetPass made current last, for the immediate draws that follow it. The shader
// is kept as an instance ID, so a destroyed shader reads as no pass set.
#pragma once

class VertexChannelBindings;

struct ScriptingLastSetPass
{
    int shaderInstanceID = 0;
    const VertexChannelBindings* channels = nullptr;
};

ScriptingLastSetPass& GetScriptingLastSetPass();
