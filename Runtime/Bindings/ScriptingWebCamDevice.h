// The managed WebCamDevice: the camera's name, then its flags (1: front facing).
#pragma once

#include "Runtime/Mono/Host/MonoTypes.h"

struct ScriptingWebCamDevice
{
    MonoString* m_Name;
    int m_Flags;
};
