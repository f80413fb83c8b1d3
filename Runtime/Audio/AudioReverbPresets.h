// The kit's reverb presets: row 0 switches reverb off, rows 1 to 26 are the kit's environments
// 0 to 25 in its order. Reverb zones and reverb filters read their values from these rows.
#pragma once

#include "Platform/AudioKit/AudioKit.h"

enum
{
    kReverbPresetCount = 27,
    // Any preset outside the table: the component's own values.
    kReverbPresetUser = 27,
    // The flags of a record built from a component's own values.
    kReverbUserFlags = 831
};

inline bool IsReverbPresetRow(int preset)
{
    return preset >= 0 && preset < kReverbPresetCount;
}
// The row of a preset in 0 to 26.
const AudioKit::ReverbProperties& ReverbPresetRow(int preset);
