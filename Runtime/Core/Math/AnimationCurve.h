// Keyframed curve of cubic Hermite segments. Evaluation caches the polynomial of the segment
// hit last, so evaluation writes the curve: one curve must not be evaluated from two threads
// at once.
#pragma once

#include <cmath>
#include <utility>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

// Slopes are derivatives with respect to time; +infinity marks a step.
template<class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl()
        : time(0.0f)
        , value()
        , inSlope()
        , outSlope() {}
    KeyframeTpl(float inTime, const T& inValue);

    static const char* GetTypeString() { return "Keyframe"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

using Keyframe = KeyframeTpl<float>;

// Wrap modes as stored in the curve and in files.
enum InternalWrapMode
{
    kInternalWrapModePingPong = 0,
    kInternalWrapModeRepeat = 1,
    kInternalWrapModeClamp = 2
};

// RivizAdudiv.WrapMode numbers the scripting side speaks.
enum ScriptingWrapMode
{
    kScriptingWrapModeRepeat = 2,
    kScriptingWrapModePingPong = 4,
    kScriptingWrapModeClampForever = 8
};

int InternalWrapModeToScripting(int internalMode);
int ScriptingWrapModeToInternal(int scriptingMode);

// Stepped segments: the left key's outSlope or the right key's inSlope is +infinity.
void HandleSteppedValue(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float& value);
void HandleSteppedValue(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& value);
void HandleSteppedValue(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs, Quaternionf& value);
void HandleSteppedSlope(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float& slope);
void HandleSteppedSlope(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& slope);
void HandleSteppedSlope(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs, Quaternionf& slope);
void HandleSteppedCoefficients(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float coeff[4]);
void HandleSteppedCoefficients(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f coeff[4]);
void HandleSteppedCoefficients(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs, Quaternionf coeff[4]);

template<class T>
class AnimationCurveTpl
{
public:
    using Keyframe = KeyframeTpl<T>;
    using KeyframeContainer = dynamic_array<Keyframe>;

    // Valid for time <= t < timeEnd; the value at t is d + x (c + x (b + x a)), x = t - time.
    struct Cache
    {
        int index;
        float time;
        float timeEnd;
        T coeff[4];

        Cache()
            : index(0)
            , time(INFINITY)
            , timeEnd(0.0f)
            , coeff() {}
        void Invalidate()
        {
            index = 0;
            time = INFINITY;
        }
    };

    AnimationCurveTpl();

    // Float curves only; every wrap mode.
    T Evaluate(float t);
    T EvaluateWithoutCache(float t) const;
    // Every key type; the curve must have a key. Clamps outside the key range.
    T EvaluateClamp(float t);

    float WrapTime(float t) const;
    std::pair<int, int> FindIndexForSampling(const Cache& cache, float t) const;
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;
    void InvalidateCache();

    // (+infinity, -infinity) when empty.
    std::pair<float, float> GetRange() const;

    // -1 when a key at that time exists already; the curve is then unchanged.
    int AddKey(const Keyframe& key);
    void RemoveKeys(int first, int last);
    int FindIndex(float t) const;
    int FindIndexWithHint(int hint, float t) const;
    void ScaleTime(float scale);

    void SetPreInfinityWrapMode(int scriptingMode);
    void SetPostInfinityWrapMode(int scriptingMode);
    int GetPreInfinityWrapMode() const { return InternalWrapModeToScripting(m_PreInfinity); }
    int GetPostInfinityWrapMode() const { return InternalWrapModeToScripting(m_PostInfinity); }

    int GetKeyCount() const { return int(m_Curve.size()); }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    // Whoever changes the keys through this must call InvalidateCache.
    KeyframeContainer& GetKeys() { return m_Curve; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }

    // The stored modes, as in the persistent form; the caller invalidates the caches after a read.
    int GetPreInfinityInternal() const { return m_PreInfinity; }
    int GetPostInfinityInternal() const { return m_PostInfinity; }
    void SetPreInfinityInternal(int mode)
    {
        m_PreInfinity = mode;
        InvalidateCache();
    }
    void SetPostInfinityInternal(int mode)
    {
        m_PostInfinity = mode;
        InvalidateCache();
    }

    // "m_Curve", "m_PreInfinity", "m_PostInfinity" (hidden in editors), version 2. The modes
    // are stored in the internal numbering.
    static const char* GetTypeString() { return "AnimationCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        const int kHiddenMetaFlag = 1;
        transfer.SetVersion(2);
        transfer.Transfer(m_Curve, "m_Curve", kHiddenMetaFlag);
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", kHiddenMetaFlag);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", kHiddenMetaFlag);
        if (transfer.IsReading())
            InvalidateCache();
    }

    const Cache& GetCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

private:
    static T EvaluateCache(const Cache& cache, float t);
    void SetConstantCache(Cache& cache, int index, float begin, float end, const T& value) const;
    T EvaluateRepeat(float t);

    Cache m_Cache;
    Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;
};

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
