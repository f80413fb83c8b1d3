/*
 * Adds up the curve counters of the clips it is given and prints three lines: the number of clips,
 * the curves by kind, and the curves by storage with their shares of the total.
 */
#include "Runtime/Animator/AnimatorStats.h"

#include "Runtime/Core/Utility/StringFormat.h"

namespace AnimatorStatsDetail
{
    // A share of no curves at all is 0, not 0/0.
    double Percent(int count, int total)
    {
        return total > 0 ? double(count) / double(total) * 100.0 : 0.0;
    }
}
using namespace AnimatorStatsDetail;

core::string FormatAnimatorStats(bool initialized, const std::vector<AnimationClipStats>& clips)
{
    if (!initialized)
        return "Not initialized";
    // The sums start from the struct's own defaults, so a counter has to default to zero there and
    // needs its own line in the loop.
    AnimationClipStats sum;
    for (const AnimationClipStats& clip : clips)
    {
        sum.positionCurves += clip.positionCurves;
        sum.rotationCurves += clip.rotationCurves;
        sum.scaleCurves += clip.scaleCurves;
        sum.muscleCurves += clip.muscleCurves;
        sum.genericCurves += clip.genericCurves;
        sum.pptrCurves += clip.pptrCurves;
        // Taken from the clips' own totals, not from the kinds above; the percentages divide by
        // it.
        sum.totalCurves += clip.totalCurves;
        sum.constantCurves += clip.constantCurves;
        sum.denseCurves += clip.denseCurves;
        sum.streamCurves += clip.streamCurves;
    }
    core::string text = Format("Clip Count: %d\n", int(clips.size()));
    text += Format("Curves Pos: %d Rot: %d Scale: %d Muscles: %d Generic: %d PPtr: %d\n", sum.positionCurves, sum.rotationCurves, sum.scaleCurves,
                   sum.muscleCurves, sum.genericCurves, sum.pptrCurves);
    // "%%" prints a single percent sign. 1 constant curve out of 8 reads "1 (12.5%)".
    text += Format("Curves Count: %d Constant: %d (%.1f%%) Dense: %d (%.1f%%) Stream: %d (%.1f%%)\n", sum.totalCurves, sum.constantCurves,
                   Percent(sum.constantCurves, sum.totalCurves), sum.denseCurves, Percent(sum.denseCurves, sum.totalCurves), sum.streamCurves,
                   Percent(sum.streamCurves, sum.totalCurves));
    return text;
}
