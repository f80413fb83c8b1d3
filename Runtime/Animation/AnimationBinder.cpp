/*
 * Turns curve names into places to write, then writes sampled floats there. Curve targets are
 * hashed and numbered by CurveIDLookup::Insert, and BindCurves walks the filled buckets and stores
 * each result at its entry's index. For one curve, BindCurve finds the object through FindTarget
 * and asks GetBinding for an address and a packed bind type. SetBoundCurveFloatValue later unpacks
 * that type to choose between a raw memory write and a setter. Bound curves hold raw pointers, so
 * IsTargetCurrent tells whether a binding still fits its object.
 */
#include "Runtime/Animation/AnimationBinder.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/GameObjectUtility.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/VertexData/BlendShapeData.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"

namespace AnimationBinderDetail
{
    enum
    {
        kBinderGameObjectClass = 1,
        kBinderTransformClass = 4,
        kBinderMaterialClass = 21,
        kBinderRendererClass = 25,
        kBinderMonoBehaviourClass = 114,
        kBinderSkinnedMeshRendererClass = 137,
        kCurveLookupMinimumBuckets = 32,
        kCurveLookupInitialBuckets = 4096
    };

    // Each step shifts in four bits and folds the top nibble back, so the result stays below
    // 0x10000000. "ab" gives 0x61, then 0x610 + 0x62 = 0x672. Characters are sign-extended, so
    // bytes above 127 subtract; reading them as unsigned would change those hashes.
    uint32_t ElfHash(const char* text)
    {
        uint32_t h = 0;
        for (; *text != 0; text++)
        {
            h = (h << 4) + uint32_t(int32_t(static_cast<signed char>(*text)));
            const uint32_t g = h & 0xF0000000u;
            h = (h ^ (g >> 24)) & ~g;
        }
        return h;
    }

    // Grow fills empty buckets with hash 0, so an id inserted before CalculateHash has run would
    // look like a free bucket.
    bool IsMarker(const CurveID& id)
    {
        return id.hash < 2;
    }

    // Script components share one class ID, so for them the script has to pick the component; for
    // other classes the script argument is ignored.
    Duroz::Component* FindComponentByClassOrScript(Duroz::GameObject& gameObject, int classID, int script)
    {
        if (classID != kBinderMonoBehaviourClass)
            return gameObject.QueryComponentImplementation(classID);
        return GetComponentOfClassOrScript(gameObject, classID, PPtr<MonoScript>::FromInstanceID(script).Resolve());
    }

    // A field of a behaviour's type tree that lies in its managed instance: its address there.
    void* ScriptFieldAddress(Object& target, const TypeTree& node)
    {
        MonoObject* instance = static_cast<MonoBehaviour&>(target).GetInstance();
        const char* data = static_cast<const char*>(node.m_DirectPtr);
        const char* base = reinterpret_cast<const char*>(instance);
        // Only an address from the start of the managed instance up to its size counts. Data that
        // lies elsewhere gives null, and GetBinding then reports no binding.
        if (instance == nullptr || data == nullptr || data < base || data - base >= GetScriptingClassInstanceSize(GetScriptingObjectClass(instance)))
            return nullptr;
        return const_cast<char*>(data);
    }

    // "[i]." selects a material; the rest names a property and maybe one of its components.
    bool ParseMaterialAttribute(const char* attribute, int& materialIndex, int& bindType)
    {
        const char* rest = attribute;
        materialIndex = 0;
        if (*rest == '[')
        {
            char* end = nullptr;
            const long index = std::strtol(rest + 1, &end, 10);
            // For "[1]._MainTex" strtol stops at the bracket, and skipping two characters leaves
            // "_MainTex". "[x]" fails because no digit was read, "[-1]" because the index is
            // negative.
            if (end == rest + 1 || end[0] != ']' || end[1] != '.' || index < 0 || index > 0x7FFFFFFF)
                return false;
            materialIndex = int(index);
            rest = end + 2;
        }
        const size_t length = std::strlen(rest);
        const char* dot = std::strchr(rest, '.');
        if (length == 0 || dot == rest)
            return false;
        const std::string name = dot != nullptr ? std::string(rest, dot) : std::string(rest);
        int kind = kBindMaterialFloat, component = 0;
        if (dot != nullptr)
        {
            const char last = rest[length - 1];
            // The first letter after the first dot decides, and for colours the rest is ignored:
            // "_Color.green" binds component 1 just as "_Color.g" does. A name ending in its dot
            // reaches the default and fails.
            switch (dot[1])
            {
                case 'x': kind = kBindMaterialColor; component = 0; break;
                case 'y':
                case 'g': kind = kBindMaterialColor; component = 1; break;
                case 'z':
                case 'b': kind = kBindMaterialColor; component = 2; break;
                case 'w':
                case 'a': kind = kBindMaterialColor; component = 3; break;
                // Unlike the other colour letters, r must stand alone, so "_Color.rx" is refused.
                case 'r':
                    if (dot[2] != 0)
                        return false;
                    kind = kBindMaterialColor;
                    component = 0;
                    break;
                // Scale takes components 0 and 1, offset 2 and 3, picked by the last character of
                // the whole attribute. "_MainTex.offset.y" gives 3; any ending but x counts as y.
                case 's': kind = kBindMaterialScaleOffset; component = last == 'x' ? 0 : 1; break;
                case 'o': kind = kBindMaterialScaleOffset; component = last == 'x' ? 2 : 3; break;
                default: return false;
            }
        }
        ShaderLab::FastPropertyName property;
        property.Init(name.c_str());
        // Component goes in bits 28 and up, property index in bits 4 to 27, kind in the low four.
        // Component 3, index 5 and kind 13 pack to 0x3000005D. SetBoundCurveFloatValue takes it
        // apart with the same shifts, so both must change together.
        bindType = int((uint32_t(component) << 28) | ((uint32_t(property.index) & 0xFFFFFFu) << 4) | uint32_t(kind));
        return true;
    }

    // Depth first, not below a marked transform: each animated subtree once, by its top.
    void CollectTopMarked(Transform& transform, const std::set<Transform*>& marked, std::vector<Transform*>& out)
    {
        if (marked.count(&transform) != 0)
        {
            out.push_back(&transform);
            return;
        }
        for (int i = 0; i < transform.GetChildCount(); i++)
        {
            if (Transform* child = transform.GetChild(i))
                CollectTopMarked(*child, marked, out);
        }
    }
}
using namespace AnimationBinderDetail;

// The 4 is a constant and not the classID, so targets that differ just in class or script share a
// hash and are told apart by operator==. Results 0 and 1 move to 2 to stay clear of the
// empty-bucket markers.
void CurveID::CalculateHash()
{
    uint32_t h = ElfHash(path) ^ 4u ^ ElfHash(attribute);
    hash = h < 2 ? 2 : h;
}

// The hash goes first as a cheap reject. Texts are compared by content because two clips can name
// the same target through different pointers.
bool CurveID::operator==(const CurveID& other) const
{
    return hash == other.hash && classID == other.classID && std::strcmp(path, other.path) == 0 &&
           std::strcmp(attribute, other.attribute) == 0 && script == other.script;
}

CurveIDLookup::~CurveIDLookup()
{
    if (m_Buckets != nullptr)
        DUROZ_FREE(kMemTempAlloc, m_Buckets);
}

// Optional, as Insert makes a small table by itself. Starting with 4096 buckets avoids rehashing
// until the 2049th distinct target.
void CurveIDLookup::Init()
{
    Grow(kCurveLookupInitialBuckets);
}

// The pointer leads into the bucket array, so it is good only until an Insert makes the table
// grow.
const CurveIDLookup::Entry* CurveIDLookup::GetBucket(int bucket) const
{
    if (bucket < 0 || bucket >= m_BucketCount || IsMarker(m_Buckets[bucket].id))
        return nullptr;
    return &m_Buckets[bucket];
}

// The bucket count must be a power of two: the mask depends on it, and the growing probe steps (1,
// 2, 3 and so on) then reach every bucket.
void CurveIDLookup::Grow(int bucketCount)
{
    Entry* old = m_Buckets;
    const int oldCount = m_BucketCount;
    m_Buckets = static_cast<Entry*>(DUROZ_MALLOC(kMemTempAlloc, sizeof(Entry) * size_t(bucketCount)));
    // The allocation is raw memory, so every bucket needs a marker entry before the probing below
    // may read it.
    for (int i = 0; i < bucketCount; i++)
        new (&m_Buckets[i]) Entry{ CurveID("", -1, "", 0, 0), -1 };
    m_BucketCount = bucketCount;
    for (int i = 0; i < oldCount; i++)
    {
        if (IsMarker(old[i].id))
            continue;
        const uint32_t mask = uint32_t(m_BucketCount - 1);
        uint32_t bucket = old[i].id.hash & mask;
        // Old entries are already distinct, so the first free bucket will do without comparing.
        // Each entry carries its index along, which keeps numbers handed out earlier valid.
        for (uint32_t step = 1; !IsMarker(m_Buckets[bucket].id); step++)
            bucket = (bucket + step) & mask;
        m_Buckets[bucket] = old[i];
    }
    if (old != nullptr)
        DUROZ_FREE(kMemTempAlloc, old);
}

int CurveIDLookup::Insert(const CurveID& id)
{
    if (m_BucketCount == 0)
        Grow(kCurveLookupMinimumBuckets);
    const uint32_t mask = uint32_t(m_BucketCount - 1);
    uint32_t bucket = id.hash & mask;
    // Ends at an equal id or a free bucket. The table is kept at most half full, so there is
    // always a free one to stop at.
    for (uint32_t step = 1; !IsMarker(m_Buckets[bucket].id); step++)
    {
        if (m_Buckets[bucket].id == id)
            return m_Buckets[bucket].index;
        bucket = (bucket + step) & mask;
    }
    // Checked only after the search failed, so repeating a known target never grows the table.
    // With 16 entries in 32 buckets, a 17th gives 34 > 32, and the loop settles on 64.
    if ((m_Count + 1) * 2 > m_BucketCount)
    {
        int buckets = kCurveLookupMinimumBuckets;
        while (buckets / 2 <= m_Count + 1)
            buckets *= 2;
        Grow(buckets);
        // The bucket found above belongs to the old array and mask, so the search starts over. The
        // new table has room, so this recurses only once.
        return Insert(id);
    }
    m_Buckets[bucket] = Entry{ id, m_Count };
    return m_Count++;
}

AnimationBinder::~AnimationBinder()
{
    for (auto& entry : m_ClassTypeTrees)
        DUROZ_DELETE(entry.second, kMemAnimation);
}

AnimationBinder& GetAnimationBinder()
{
    static AnimationBinder binder;
    return binder;
}

// Tries the specially handled names first and then the type tree. On false, address and bindType
// keep the values they came in with.
bool AnimationBinder::GetBinding(int classID, Object& target, const char* attribute, void*& address, int& bindType)
{
    if (classID == kBinderGameObjectClass && std::strcmp(attribute, "m_IsActive") == 0)
    {
        address = &target;
        bindType = kBindGameObjectActive;
        return true;
    }
    // Only whole-vector names match here. "m_LocalPosition.y" falls through to the type tree and
    // binds as a plain float.
    if (classID == kBinderTransformClass)
    {
        Transform& transform = static_cast<Transform&>(target);
        if (std::strcmp(attribute, "m_LocalPosition") == 0)
        {
            address = const_cast<Vector3f*>(&transform.GetLocalPosition());
            bindType = kBindTransformPosition;
            return true;
        }
        if (std::strcmp(attribute, "m_LocalScale") == 0)
        {
            address = const_cast<Vector3f*>(&transform.GetLocalScale());
            bindType = kBindTransformScale;
            return true;
        }
        if (std::strcmp(attribute, "m_LocalRotation") == 0)
        {
            address = const_cast<Quaternionf*>(&transform.GetLocalRotation());
            bindType = kBindTransformRotation;
            return true;
        }
    }
    if (classID == kBinderMaterialClass)
    {
        int materialIndex = 0;
        if (!ParseMaterialAttribute(attribute, materialIndex, bindType))
            return false;
        // The pointer carries the material index and must not be dereferenced; index 0 makes it
        // null on a good binding. Whether the material exists is checked at each write.
        address = reinterpret_cast<void*>(intptr_t(materialIndex));
        return true;
    }
    if (classID == kBinderSkinnedMeshRendererClass && std::strncmp(attribute, "blendShape.", 11) == 0)
    {
        SkinnedMeshRenderer& renderer = static_cast<SkinnedMeshRenderer&>(target);
        if (Mesh* mesh = renderer.GetMesh())
        {
            // The prefix "blendShape." is 11 characters long, and what follows is the shape's
            // name. A missing mesh or unknown shape goes on to the type tree lookup.
            const int index = GetBlendShapeIndex(mesh->GetBlendShapeData(), attribute + 11);
            if (index >= 0)
            {
                address = &renderer;
                // Shape index 3 packs to 0x37, and the write gets it back by shifting right four
                // bits.
                bindType = (index << 4) | kBindBlendShape;
                return true;
            }
        }
    }

    TypeTree* own = nullptr;
    const TypeTree* tree = nullptr;
    if (classID == kBinderMonoBehaviourClass)
    {
        // Built per call and not cached, because script fields are found through direct pointers
        // into this one target's managed instance.
        own = DUROZ_NEW(TypeTree, kMemAnimation)();
        GenerateTypeTree(target, *own);
        tree = own;
    }
    else
    {
        // The reference points into the map, so filling it also stores the tree. The first object
        // of a class supplies the tree for all later ones, which works because only byte offsets
        // are taken from it.
        TypeTree*& cached = m_ClassTypeTrees[classID];
        if (cached == nullptr)
        {
            cached = DUROZ_NEW(TypeTree, kMemAnimation)();
            GenerateTypeTree(target, *cached);
        }
        tree = cached;
    }
    bool found = false;
    const TypeTree* node = FindTypeTreeByPath(*tree, attribute);
    // A behaviour's fields count while it has a managed instance: its own at their byte
    // offsets, its script's where they lie inside that instance.
    if (node != nullptr && classID == kBinderMonoBehaviourClass && static_cast<MonoBehaviour&>(target).GetInstance() == nullptr)
        node = nullptr;
    if (node != nullptr)
    {
        void* data = nullptr;
        if (node->m_ByteOffset >= 0)
            data = reinterpret_cast<char*>(&target) + node->m_ByteOffset;
        else if (classID == kBinderMonoBehaviourClass)
            data = ScriptFieldAddress(target, *node);
        if (data != nullptr)
        {
            // Types not listed, such as integers, stay unbound and make the call fail. A UInt8
            // counts as a bool only when bit 0x100 is set in its meta flag.
            int kind = kUnbound;
            if (node->m_Type == "float")
                kind = kBindFloat;
            else if (node->m_Type == "bool" || (node->m_Type == "UInt8" && (node->m_MetaFlag & 0x100) != 0))
                kind = kBindFloatToBool;
            else if (node->m_Type == "PPtr<Material>")
                kind = kBindMaterialPPtr;
            else if (node->m_Type == "PPtr<Sprite>")
                kind = kBindSpritePPtr;
            if (kind != kUnbound)
            {
                address = data;
                bindType = kind;
                found = true;
            }
        }
    }
    // Deleted only now, since node points into this tree; the address handed out lies in the
    // target or its managed instance.
    if (own != nullptr)
        DUROZ_DELETE(own, kMemAnimation);
    return found;
}

Object* AnimationBinder::FindTarget(const CurveID& id, Transform& root)
{
    Transform* transform = id.path[0] == 0 ? &root : root.Find(id.path);
    if (transform == nullptr)
        return nullptr;
    Duroz::GameObject* gameObject = transform->GetGameObject();
    if (gameObject == nullptr)
        return nullptr;
    // A material is no component, so its curves target the object's renderer, which is what the
    // write casts targetObject to.
    if (id.classID == kBinderMaterialClass)
        return gameObject->QueryComponentImplementation(kBinderRendererClass);
    if (id.classID == kBinderGameObjectClass)
        return gameObject;
    return FindComponentByClassOrScript(*gameObject, id.classID, id.script);
}

bool AnimationBinder::BindCurve(const CurveID& id, BoundCurve& out, Transform& root)
{
    // The state mask belongs to the caller and outlives rebinding. Everything else is reset first,
    // so a failed bind leaves kind 0 and no stale pointers.
    const uint32_t mask = out.stateMask;
    out = BoundCurve();
    out.stateMask = mask;
    Object* target = FindTarget(id, root);
    if (target == nullptr)
        return false;
    void* address = nullptr;
    int bindType = 0;
    if (!GetBinding(id.classID, *target, id.attribute, address, bindType))
        return false;
    out.targetInstanceID = target->GetInstanceID();
    out.target = address;
    out.bindType = bindType;
    out.targetObject = target;
    if (id.classID == kBinderMonoBehaviourClass)
        out.scriptInstance = static_cast<MonoBehaviour*>(target)->GetInstance();
    return true;
}

void AnimationBinder::BindCurves(const CurveIDLookup& lookup, Transform& root, dynamic_array<BoundCurve>& curves, std::vector<Transform*>& animatedTransforms, int& changeMask)
{
    curves.resize_initialized(size_t(lookup.size()));
    animatedTransforms.clear();
    changeMask = 0;
    std::set<Transform*> marked;
    for (int bucket = 0; bucket < lookup.GetBucketCount(); bucket++)
    {
        const CurveIDLookup::Entry* entry = lookup.GetBucket(bucket);
        if (entry == nullptr)
            continue;
        // Buckets come in hash order, so the entry's index, as returned by Insert, decides the
        // place in curves.
        BoundCurve& out = curves[size_t(entry->index)];
        if (!BindCurve(entry->id, out, root))
            continue;
        if (entry->id.classID == kBinderTransformClass)
        {
            marked.insert(static_cast<Transform*>(out.targetObject));
            // Prefix compares, so "m_LocalRotation.x" sets the bit too. Bits are 1 for position, 2
            // for rotation and 8 for scale, and curves that failed to bind add none.
            if (std::strncmp(entry->id.attribute, "m_LocalRotation", 15) == 0)
                changeMask |= 2;
            else if (std::strncmp(entry->id.attribute, "m_LocalPosition", 15) == 0)
                changeMask |= 1;
            else if (std::strncmp(entry->id.attribute, "m_LocalScale", 12) == 0)
                changeMask |= 8;
        }
    }
    // Walking down from the root gives hierarchy order, where the set itself is ordered by
    // pointer.
    CollectTopMarked(root, marked, animatedTransforms);
}

// Removing an entry would shift the ones behind it away from the indices Insert gave out.
void AnimationBinder::RemoveUnboundCurves(const CurveIDLookup&, dynamic_array<BoundCurve>&)
{
    // One entry per lookup entry stays: unbound ones keep their place with bind type 0.
}

bool SetBoundCurveFloatValue(const BoundCurve& curve, float value)
{
    // On means further than 0.001 from zero on either side: 0.0005 is off, -0.002 is on, and NaN
    // is off because both comparisons fail.
    const bool on = value > 0.001f || value < -0.001f;
    switch (curve.GetKind())
    {
        // Written straight through the stored address with no check here that the object still
        // exists; IsTargetCurrent answers that.
        case kBindFloat:
            *static_cast<float*>(curve.target) = value;
            return true;
        case kBindFloatToBool:
            *static_cast<uint8_t*>(curve.target) = on ? 1 : 0;
            return true;
        case kBindBlendShape:
            static_cast<SkinnedMeshRenderer*>(curve.targetObject)->SetBlendShapeWeight(int(uint32_t(curve.bindType) >> 4), value);
            return true;
        case kBindGameObjectActive:
            static_cast<Duroz::GameObject*>(curve.targetObject)->SetActive(on);
            return true;
        case kBindMaterialFloat:
        case kBindMaterialColor:
        case kBindMaterialScaleOffset:
        {
            Renderer* renderer = static_cast<Renderer*>(curve.targetObject);
            const intptr_t index = reinterpret_cast<intptr_t>(curve.target);
            // Looked up again on every write, so a changed material list is respected and an index
            // now out of range just returns false.
            if (index < 0 || index >= renderer->GetMaterialCount())
                return false;
            Duroz::Material* material = renderer->GetMaterial(int(index)).Resolve();
            if (material == nullptr)
                return false;
            ShaderLab::FastPropertyName name;
            name.index = int32_t((uint32_t(curve.bindType) >> 4) & 0xFFFFFFu);
            const int component = int((uint32_t(curve.bindType) >> 28) & 3u);
            if (curve.GetKind() == kBindMaterialFloat)
                material->SetFloat(name, value);
            else if (curve.GetKind() == kBindMaterialColor)
                material->SetColorComponent(name, component, value);
            else
                material->SetTextureScaleOffsetComponent(name, component, value);
            return true;
        }
        default:
            return false;
    }
}

bool BoundCurve::IsTargetCurrent() const
{
    // Compares pointers without following targetObject, which may be gone by now; it is
    // dereferenced only once the ID lookup has returned the same object.
    if (FindObjectByInstanceID(targetInstanceID) != targetObject)
        return false;
    return scriptInstance == nullptr || static_cast<MonoBehaviour*>(targetObject)->GetInstance() == scriptInstance;
}

void NotifyBoundCurveTarget(const BoundCurve& curve)
{
    const int kind = curve.GetKind();
    // These two kinds are written directly into memory, so the object would not notice by itself.
    // Active state, blend shapes and materials go through setters instead.
    if ((kind == kBindFloat || kind == kBindFloatToBool) && curve.targetObject != nullptr)
        curve.targetObject->AwakeFromLoad(AwakeFromLoadMode(16));
}
