// Binding of the Animation component's curves by name: every distinct curve target of its
// clips gets one index, each index is resolved once to the address of the animated value.
#pragma once

#include <cstdint>
#include <map>
#include <vector>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Mono/Host/MonoTypes.h"

class Object;
class Transform;
class TypeTree;

// The target of one curve; the texts belong to the clip's curve records.
struct CurveID
{
    const char* path = "";
    int classID = -1;
    const char* attribute = "";
    // The script's instance ID; 0 for engine classes.
    int script = 0;
    uint32_t hash = 0;

    CurveID() = default;
    CurveID(const char* path_, int classID_, const char* attribute_, int script_, uint32_t hash_)
        : path(path_), classID(classID_), attribute(attribute_), script(script_), hash(hash_) {}

    // Path and attribute only; never 0 or 1.
    void CalculateHash();
    bool operator==(const CurveID& other) const;
};

// The distinct curve targets of one rebuild, numbered in order of first insertion.
class CurveIDLookup
{
public:
    struct Entry
    {
        CurveID id;
        int index;
    };

    CurveIDLookup() = default;
    ~CurveIDLookup();
    CurveIDLookup(const CurveIDLookup&) = delete;
    CurveIDLookup& operator=(const CurveIDLookup&) = delete;

    void Init();
    int Insert(const CurveID& id);
    int size() const { return m_Count; }
    int GetBucketCount() const { return m_BucketCount; }
    // Null for an empty bucket.
    const Entry* GetBucket(int bucket) const;

private:
    void Grow(int bucketCount);
    Entry* m_Buckets = nullptr;
    int m_BucketCount = 0;
    int m_Count = 0;
};

enum BoundCurveKind
{
    kUnbound = 0,
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3,
    kBindFloat = 5,
    kBindFloatToBool = 6,
    kBindBlendShape = 7,
    kBindGameObjectActive = 8,
    kBindMaterialPPtr = 9,
    kBindSpritePPtr = 10,
    kBindMaterialFloat = 11,
    kBindMaterialColor = 12,
    kBindMaterialScaleOffset = 13,
    kBindKindMask = 0xF
};

struct BoundCurve
{
    int targetInstanceID = 0;
    // The animated value; for material kinds the material index.
    void* target = nullptr;
    // Kind in the low 4 bits, kind data above.
    int bindType = 0;
    uint32_t stateMask = 0;
    Object* targetObject = nullptr;
    // For behaviour curves the managed instance bound, whose fields the target may point into:
    // a behaviour given another instance needs binding again.
    MonoObject* scriptInstance = nullptr;

    int GetKind() const { return bindType & kBindKindMask; }
    // The target object is still the one bound; for a behaviour, with the same instance.
    bool IsTargetCurrent() const;
};

class AnimationBinder
{
public:
    AnimationBinder() = default;
    ~AnimationBinder();
    AnimationBinder(const AnimationBinder&) = delete;
    AnimationBinder& operator=(const AnimationBinder&) = delete;

    void BindCurves(const CurveIDLookup& lookup, Transform& root, dynamic_array<BoundCurve>& curves, std::vector<Transform*>& animatedTransforms, int& changeMask);
    static void RemoveUnboundCurves(const CurveIDLookup& lookup, dynamic_array<BoundCurve>& curves);
    bool BindCurve(const CurveID& id, BoundCurve& out, Transform& root);
    bool GetBinding(int classID, Object& target, const char* attribute, void*& address, int& bindType);

private:
    Object* FindTarget(const CurveID& id, Transform& root);
    std::map<int, TypeTree*> m_ClassTypeTrees;
};

AnimationBinder& GetAnimationBinder();

// False when nothing was written (unbound, transform and object-reference kinds, bad material).
bool SetBoundCurveFloatValue(const BoundCurve& curve, float value);
// Tells a field-kind target that animation wrote into it.
void NotifyBoundCurveTarget(const BoundCurve& curve);
