// A movie file as the players see it: whether it can be read, its duration and its first video
// track's size, read with libavformat.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

struct MovieAssetInfo
{
    bool readable = false;
    double durationSeconds = 0.0; // 0 when the file does not say
    int videoWidth = 0;           // 0 x 0 without a video track
    int videoHeight = 0;
    core::string error;           // why it cannot be read
};

// Reads the container's header and stream information of a local file.
MovieAssetInfo ReadMovieAssetInfo(const char* path);
