// Editing of keyframe curves: interpolated keys, slope recomputation, loop frames, rotation
// hemispheres, range extraction and building one component of a vector curve from a float curve.
#pragma once

#include "Runtime/Core/Math/AnimationCurve.h"

class AnimationClip;

template<class T>
KeyframeTpl<T> InterpolateKeyframe(const KeyframeTpl<T>& k0, const KeyframeTpl<T>& k1, float time);

// The key nearest to t; a tie goes to the earlier key. The curve must have a key.
template<class T>
int FindClosestKeyIndex(const AnimationCurveTpl<T>& curve, float t);

template<class T>
void RecalculateSplineSlope(AnimationCurveTpl<T>& curve, int index, float bias);
template<class T>
void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int index, float bias);

template<class T>
void AddLoopFrame(AnimationCurveTpl<T>& curve, float time);
template<class T>
bool ExtractCurveRange(AnimationCurveTpl<T>& curve, AnimationCurveTpl<T>& out, float begin, float end);

void EnsureQuaternionContinuity(AnimationCurveQuat& curve);
void EnsureLoopKeyContinuity(AnimationCurveQuat& curve);

// The new key's index, or -1 when a key at that time exists.
int AddKeyWithSmoothedTangents(AnimationCurve& curve, float time, float value);
// A time refused by the curve puts the key back where it was; the result is AddKey's.
int MoveCurveKey(AnimationCurve& curve, int index, const Keyframe& key);

void SetVector3ComponentCurve(const AnimationCurve& source, int component, AnimationCurveVec3& destination);
void SetQuaternionComponentCurve(const AnimationCurve& source, int component, AnimationCurveQuat& destination);

// Appends the parts of the source's rotation, position, scale and float curves between the two
// times to the destination's lists, with a loop frame when asked.
void CopyAnimationClipRange(AnimationClip& source, AnimationClip& destination, float a, float b, bool addLoopFrame);
