// The engine's classes: class ID, registered name, namespace, base class, abstract flag and
// where the class body lives. Every class list of the object model is generated from this
// table. The IDs are stored in serialized files and never change.
//
// Rows are ordered bases first, so that class bodies can be generated in table order.
// Body is Defined for classes with a hand-written body (declared with
// DUROZ_DECLARE_OBJECT_CLASS, implemented with DUROZ_IMPLEMENT_OBJECT_CLASS); the others get a
// minimal body until their own code exists, generated in the area of their base class:
// Placeholder in PlaceholderClasses.h, RendererPlaceholder (bases with the renderer's body) in
// Runtime/Renderers/RendererPlaceholders.h, TexturePlaceholder (bases with the texture's body)
// in Runtime/Textures/TexturePlaceholders.h. Giving a class its real body means: write it, then
// turn its row to Defined.
#pragma once

#include <type_traits>

//  X(class ID, name, namespace, base, abstract, body)
#define DUROZ_CLASS_TABLE(X)                                                              \
    X(0, Object, Global, None, 1, Defined)                                                \
    X(9, GameManager, Global, Object, 1, Defined)                                         \
    X(3, LevelGameManager, Global, GameManager, 1, Defined)                               \
    X(6, GlobalGameManager, Global, GameManager, 1, Defined)                              \
    X(5, TimeManager, Global, GlobalGameManager, 0, Defined)                              \
    X(11, AudioManager, Global, GlobalGameManager, 0, Defined)                            \
    X(13, InputManager, Global, GlobalGameManager, 0, Defined)                            \
    X(18, EditorExtension, Global, Object, 0, Defined)                                    \
    X(1, GameObject, Duroz, EditorExtension, 0, Defined)                                  \
    X(2, Component, Duroz, EditorExtension, 0, Defined)                                   \
    X(4, Transform, Global, Component, 0, Defined)                                        \
    X(8, Behaviour, Global, Component, 1, Defined)                                        \
    X(12, ParticleAnimator, Global, Component, 0, Defined)                                \
    X(17, Pipeline, Global, Component, 0, Placeholder)                                    \
    X(19, Physics2DSettings, Global, GlobalGameManager, 0, Defined)                       \
    X(20, Camera, Global, Behaviour, 0, Defined)                                          \
    X(25, Renderer, Global, Component, 1, Defined)                                        \
    X(23, MeshRenderer, Global, Renderer, 0, Defined)                                     \
    X(26, ParticleRenderer, Global, Renderer, 0, Defined)                                 \
    X(29, SceneSettings, Global, LevelGameManager, 0, Defined)                            \
    X(30, GraphicsSettings, Global, GlobalGameManager, 0, Defined)                        \
    X(33, MeshFilter, Global, Component, 0, Defined)                                      \
    X(41, OcclusionPortal, Global, Component, 0, Defined)                                 \
    X(45, Skybox, Global, Behaviour, 0, Defined)                                          \
    X(47, QualitySettings, Global, GlobalGameManager, 0, Defined)                         \
    X(50, Rigidbody2D, Global, Component, 0, Defined)                                     \
    X(53, Collider2D, Global, Behaviour, 1, Defined)                                      \
    X(54, Rigidbody, Global, Component, 0, Defined)                                       \
    X(55, PhysicsManager, Global, GlobalGameManager, 0, Defined)                          \
    X(56, Collider, Global, Component, 1, Defined)                                        \
    X(57, Joint, Global, Component, 1, Defined)                                           \
    X(58, CircleCollider2D, Global, Collider2D, 0, Defined)                               \
    X(59, HingeJoint, Global, Joint, 0, Defined)                                          \
    X(61, BoxCollider2D, Global, Collider2D, 0, Defined)                                  \
    X(64, MeshCollider, Global, Collider, 0, Defined)                                     \
    X(65, BoxCollider, Global, Collider, 0, Defined)                                      \
    X(68, EdgeCollider2D, Global, Collider2D, 0, Defined)                                 \
    X(69, PolygonColliderBase2D, Global, Collider2D, 1, Defined)                          \
    X(60, PolygonCollider2D, Global, PolygonColliderBase2D, 0, Defined)                   \
    X(75, ConstantForce, Global, Behaviour, 0, Defined)                                   \
    X(76, WorldParticleCollider, Global, Component, 0, Defined)                           \
    X(78, TagManager, Global, GlobalGameManager, 0, Defined)                              \
    X(88, ParticleEmitter, Global, Component, 1, Defined)                                 \
    X(15, EllipsoidParticleEmitter, Global, ParticleEmitter, 0, Defined)                  \
    X(87, MeshParticleEmitter, Global, ParticleEmitter, 0, Defined)                       \
    X(92, GUILayer, Global, Behaviour, 0, Defined)                                        \
    X(94, ScriptMapper, Global, GlobalGameManager, 0, Defined)                            \
    X(95, Animator, Global, Behaviour, 0, Defined)                                        \
    X(96, TrailRenderer, Global, Renderer, 0, Defined)                                    \
    X(98, DelayedCallManager, Global, GlobalGameManager, 0, Defined)                      \
    X(102, TextMesh, Global, Component, 0, Defined)                                       \
    X(104, RenderSettings, Global, LevelGameManager, 0, Defined)                          \
    X(108, Light, Global, Behaviour, 0, Defined)                                          \
    X(111, Animation, Global, Behaviour, 0, Defined)                                      \
    X(114, MonoBehaviour, Global, Behaviour, 0, Defined)                                  \
    X(116, MonoManager, Global, GlobalGameManager, 0, Defined)                            \
    X(119, Projector, Global, Behaviour, 0, Defined)                                      \
    X(120, LineRenderer, Global, Renderer, 0, Defined)                                    \
    X(122, Halo, Global, Behaviour, 0, Defined)                                           \
    X(123, LensFlare, Global, Behaviour, 0, Defined)                                      \
    X(124, FlareLayer, Global, Behaviour, 0, Defined)                                     \
    X(125, HaloLayer, Global, Behaviour, 0, Placeholder)                                  \
    X(126, NavMeshLayers, Global, GlobalGameManager, 0, Defined)                          \
    X(127, HaloManager, Global, LevelGameManager, 0, Defined)                             \
    X(129, PlayerSettings, Global, GlobalGameManager, 0, Defined)                         \
    X(130, NamedObject, Global, EditorExtension, 1, Defined)                              \
    X(21, Material, Duroz, NamedObject, 0, Defined)                                       \
    X(27, Texture, Global, NamedObject, 1, Defined)                                       \
    X(28, Texture2D, Global, Texture, 0, Defined)                                         \
    X(43, Mesh, Global, NamedObject, 0, Defined)                                          \
    X(49, TextAsset, Global, NamedObject, 0, Defined)                                     \
    X(48, Shader, Global, TextAsset, 0, Defined)                                          \
    X(62, PhysicsMaterial2D, Global, NamedObject, 0, Defined)                             \
    X(72, ComputeShader, Global, NamedObject, 0, Defined)                                 \
    X(83, AudioClip, Global, NamedObject, 0, Defined)                                     \
    X(84, RenderTexture, Global, Texture, 0, Defined)                                     \
    X(89, Cubemap, Global, Texture2D, 0, Defined)                                         \
    X(90, Avatar, Global, NamedObject, 0, Defined)                                        \
    X(93, RuntimeAnimatorController, Global, NamedObject, 1, Defined)                     \
    X(91, AnimatorController, Global, RuntimeAnimatorController, 0, Defined)              \
    X(109, CGProgram, Global, TextAsset, 0, Defined)                                      \
    X(115, MonoScript, Global, TextAsset, 0, Defined)                                     \
    X(117, Texture3D, Global, Texture, 0, Defined)                                        \
    X(121, Flare, Global, NamedObject, 0, Defined)                                        \
    X(128, Font, Global, NamedObject, 0, Defined)                                         \
    X(133, GUIElement, Global, Behaviour, 1, Defined)                                     \
    X(131, GUITexture, Global, GUIElement, 0, Defined)                                    \
    X(132, GUIText, Global, GUIElement, 0, Defined)                                       \
    X(134, PhysicMaterial, Global, NamedObject, 0, Defined)                               \
    X(135, SphereCollider, Global, Collider, 0, Defined)                                  \
    X(136, CapsuleCollider, Global, Collider, 0, Defined)                                 \
    X(137, SkinnedMeshRenderer, Global, Renderer, 0, Defined)                             \
    X(138, FixedJoint, Global, Joint, 0, Defined)                                         \
    X(140, RaycastCollider, Global, Collider, 0, Defined)                                 \
    X(141, BuildSettings, Global, GlobalGameManager, 0, Defined)                          \
    X(142, AssetBundle, Global, NamedObject, 0, Defined)                                  \
    X(143, CharacterController, Global, Collider, 0, Defined)                             \
    X(144, CharacterJoint, Global, Joint, 0, Defined)                                     \
    X(145, SpringJoint, Global, Joint, 0, Defined)                                        \
    X(146, WheelCollider, Global, Collider, 0, Defined)                                   \
    X(147, ResourceManager, Global, GlobalGameManager, 0, Defined)                        \
    X(148, NetworkView, Global, Behaviour, 0, Defined)                                    \
    X(149, NetworkManager, Global, GlobalGameManager, 0, Defined)                         \
    X(150, PreloadData, Global, NamedObject, 0, Defined)                                  \
    X(153, ConfigurableJoint, Global, Joint, 0, Defined)                                  \
    X(154, TerrainCollider, Global, Collider, 0, Defined)                                 \
    X(155, MasterServerInterface, Global, GlobalGameManager, 0, Defined)                  \
    X(156, TerrainData, Global, NamedObject, 0, Defined)                                  \
    X(157, LightmapSettings, Global, LevelGameManager, 0, Defined)                        \
    X(158, WebCamTexture, Global, Texture, 0, Defined)                                    \
    X(161, ClothRenderer, Global, Renderer, 0, Defined)                                   \
    X(167, AudioReverbZone, Global, Behaviour, 0, Defined)                                \
    X(171, SparseTexture, Global, Texture, 0, Defined)                                    \
    X(180, AudioBehaviour, Global, Behaviour, 1, Defined)                                 \
    X(81, AudioListener, Global, AudioBehaviour, 0, Defined)                              \
    X(82, AudioSource, Global, AudioBehaviour, 0, Defined)                                \
    X(181, AudioFilter, Global, Behaviour, 1, Defined)                                    \
    X(164, AudioReverbFilter, Global, AudioFilter, 0, Defined)                            \
    X(165, AudioHighPassFilter, Global, AudioFilter, 0, Defined)                          \
    X(166, AudioChorusFilter, Global, AudioFilter, 0, Defined)                            \
    X(168, AudioEchoFilter, Global, AudioFilter, 0, Defined)                              \
    X(169, AudioLowPassFilter, Global, AudioFilter, 0, Defined)                           \
    X(170, AudioDistortionFilter, Global, AudioFilter, 0, Defined)                        \
    X(182, WindZone, Global, Behaviour, 0, Defined)                                       \
    X(183, Cloth, Global, Behaviour, 1, Defined)                                          \
    X(160, InteractiveCloth, Global, Cloth, 0, Defined)                                   \
    X(163, SkinnedCloth, Global, Cloth, 0, Defined)                                       \
    X(184, SubstanceArchive, Global, NamedObject, 0, Defined)                             \
    X(185, ProceduralMaterial, Global, Material, 0, Defined)                              \
    X(186, ProceduralTexture, Global, Texture, 0, Defined)                                \
    X(191, OffMeshLink, Global, Behaviour, 0, Defined)                                    \
    X(192, OcclusionArea, Global, Component, 0, Defined)                                  \
    X(193, Tree, Global, Component, 0, Defined)                                           \
    X(194, NavMesh, Global, NamedObject, 0, Defined)                                      \
    X(195, NavMeshAgent, Global, Behaviour, 0, Defined)                                   \
    X(196, NavMeshSettings, Global, LevelGameManager, 0, Defined)                         \
    X(197, LightProbes, Global, NamedObject, 0, Defined)                                  \
    X(198, ParticleSystem, Global, Component, 0, Defined)                                 \
    X(199, ParticleSystemRenderer, Global, Renderer, 0, Defined)                          \
    X(205, LODGroup, Global, Component, 0, Defined)                                       \
    X(207, Motion, Global, NamedObject, 1, Defined)                                       \
    X(74, AnimationClip, Global, Motion, 0, Defined)                                      \
    X(208, NavMeshObstacle, Global, Behaviour, 0, Defined)                                \
    X(212, SpriteRenderer, Global, Renderer, 0, Defined)                                  \
    X(213, Sprite, Global, NamedObject, 0, Defined)                                       \
    X(220, LightProbeGroup, Global, Behaviour, 0, Placeholder)                            \
    X(221, AnimatorOverrideController, Global, RuntimeAnimatorController, 0, Defined)     \
    X(222, UIRenderer, UI, Component, 0, Defined)                                         \
    X(224, RectTransform, UI, Component, 0, Defined)                                      \
    X(223, Canvas, UI, Behaviour, 0, Defined)                                             \
    X(230, Joint2D, Global, Behaviour, 1, Defined)                                        \
    X(229, AnchoredJoint2D, Global, Joint2D, 1, Defined)                                  \
    X(231, SpringJoint2D, Global, AnchoredJoint2D, 0, Defined)                            \
    X(232, DistanceJoint2D, Global, AnchoredJoint2D, 0, Defined)                          \
    X(233, HingeJoint2D, Global, AnchoredJoint2D, 0, Defined)                             \
    X(234, SliderJoint2D, Global, AnchoredJoint2D, 0, Defined)                            \
    X(235, WheelJoint2D, Global, AnchoredJoint2D, 0, Defined)

#define DUROZ_NAMESPACE_OPEN_Global
#define DUROZ_NAMESPACE_CLOSE_Global
// The namespace column of a table row is pasted onto the OPEN, CLOSE and QUALIFY prefixes, so each
// namespace used there needs its own three macros. Global opens and closes nothing; its qualifier
// is the bare :: so that the name is looked up from the global scope wherever the generated code
// stands.
#define DUROZ_NAMESPACE_QUALIFY_Global ::
#define DUROZ_NAMESPACE_OPEN_Duroz \
    namespace Duroz                \
    {
#define DUROZ_NAMESPACE_CLOSE_Duroz }
// Turns GameObject into ::Duroz::GameObject. The trailing :: belongs to the macro because the
// class name follows directly.
#define DUROZ_NAMESPACE_QUALIFY_Duroz ::Duroz::
#define DUROZ_NAMESPACE_OPEN_UI \
    namespace UI                \
    {
#define DUROZ_NAMESPACE_CLOSE_UI }
#define DUROZ_NAMESPACE_QUALIFY_UI ::UI::

// One constant per row, such as kClassID_Transform = 4, in table order and not in numeric order.
// Rows name their base by class, and pasting that name onto kClassID_ gives the base's ID, so a
// misspelt base does not compile.
enum ClassIDType
{
// The name is pasted without its namespace, so two classes of the same name in different
// namespaces would clash here.
#define DUROZ_CLASS_ID_ENUM(id, name, ns, base, abstract, body) kClassID_##name = id,
    // Each row ends in a comma, which leaves room for kClassID_None after the last. None is the
    // base of Object, and its -1 lies outside the IDs that index tables.
    DUROZ_CLASS_TABLE(DUROZ_CLASS_ID_ENUM)
#undef DUROZ_CLASS_ID_ENUM
        kClassID_None = -1
};

// Wraps each declaration in its namespace: the Canvas row becomes namespace UI { class Canvas; },
// and a Global row a plain class declaration.
#define DUROZ_CLASS_FORWARD(id, name, ns, base, abstract, body) \
    DUROZ_NAMESPACE_OPEN_##ns class name;                       \
    DUROZ_NAMESPACE_CLOSE_##ns
// From here on each class in the table can be named, pointed to and used as a template argument,
// though not created or derived from until its body is seen. The two mappings below rely on these
// declarations, so this expansion has to come before them.
DUROZ_CLASS_TABLE(DUROZ_CLASS_FORWARD)
#undef DUROZ_CLASS_FORWARD

// The C++ type registered under a class ID.
template<int ID>
struct ClassIDToType;
// ClassIDToType<4>::Type is ::Transform. The general template is declared but has no body, so
// asking for the type of an unused ID such as 7 stops the build.
#define DUROZ_CLASS_ID_TO_TYPE(id, name, ns, base, abstract, body) \
    template<>                                                     \
    struct ClassIDToType<id>                                       \
    {                                                              \
        typedef DUROZ_NAMESPACE_QUALIFY_##ns name Type;            \
    };
// Two rows with the same ID would specialise ClassIDToType twice, which the compiler rejects. This
// catches a duplicate that the enum above would accept, since enumerators may share a value.
DUROZ_CLASS_TABLE(DUROZ_CLASS_ID_TO_TYPE)
#undef DUROZ_CLASS_ID_TO_TYPE

// The class ID of a class type from its row, so that references to a class need only its
// forward declaration.
template<class T, class = void>
struct ClassIDOfType
{
    // Fallback for a type that has no row: it must then supply kClassID itself and be a complete
    // type at that point. An enum gives a compile-time constant that needs no definition of its
    // own.
    enum
    {
        value = T::kClassID
    };
};
// A full specialisation that carries the ID itself and never looks inside the class: the value for
// ::Duroz::Material is 21 even where Material is only forward declared.
#define DUROZ_CLASS_ID_OF_TYPE(id, name, ns, base, abstract, body) \
    template<>                                                     \
    struct ClassIDOfType<DUROZ_NAMESPACE_QUALIFY_##ns name, void>  \
    {                                                              \
        enum                                                       \
        {                                                          \
            value = id                                             \
        };                                                         \
    };
// The specialisations must be seen before the first use of ClassIDOfType with one of these
// classes. A use placed earlier would instantiate the fallback, which fails on a class that is
// only declared.
DUROZ_CLASS_TABLE(DUROZ_CLASS_ID_OF_TYPE)
#undef DUROZ_CLASS_ID_OF_TYPE

enum ClassBodyKind
{
    // The table's body column is pasted onto kClassBody to pick one of these, so a new word in
    // that column needs an enumerator with the same ending.
    kClassBodyDefined,
    kClassBodyPlaceholder,
    kClassBodyRendererPlaceholder,
    kClassBodyTexturePlaceholder
};

// One table row in a form that code can loop over, at compile time or at run time. It leaves out
// the namespace, so code working from rows cannot tell which namespace a class is in.
struct ClassTableRow
{
    int classID;
    // The class name as a string literal, without namespace: "GameObject", not
    // "Duroz::GameObject". It lives as long as the program, so the pointer can be kept.
    const char* name;
    // kClassID_None for Object, which has no base; the other rows hold an ID that has its own row
    // earlier in the table.
    int baseClassID;
    bool isAbstract;
    ClassBodyKind body;
};

// The Transform row becomes { 4, "Transform", kClassID_Component, false, kClassBodyDefined }.
// Being constexpr, the table can be searched by the static_asserts below. Code that expands
// DUROZ_CLASS_TABLE into a list of its own may pair it with this one by position, as
// MakeRegisterCallbacksByID does, so the order here must remain that of the macro.
constexpr ClassTableRow kClassTable[] = {
#define DUROZ_CLASS_ROW(id, name, ns, base, abstract, body) { id, #name, kClassID_##base, abstract != 0, kClassBody##body },
    DUROZ_CLASS_TABLE(DUROZ_CLASS_ROW)
#undef DUROZ_CLASS_ROW
};

// The number of rows, 157, not the range of IDs; kClassCount is for arrays indexed by class ID.
// The cast to int lets it be compared with int loop counters without mixing signed and unsigned.
constexpr int kClassTableSize = (int)(sizeof(kClassTable) / sizeof(kClassTable[0]));

// Looks at each row because the table is ordered by base and not by ID: 230 stands before 229, and
// 74 after 207. With 235 as the highest ID the result is 236, so an array of this size has a slot
// for each ID from 0 to 235, used or not.
constexpr int ComputeClassCount()
{
    int highest = 0;
    for (int i = 0; i < kClassTableSize; i++)
        highest = kClassTable[i].classID > highest ? kClassTable[i].classID : highest;
    return highest + 1;
}

// One more than the highest class ID in use: the size of every per-class bit table.
constexpr int kClassCount = ComputeClassCount();

// Gives a position in kClassTable, not an ID: class 9 is in row 1 and class 4 in row 10. An ID
// without a row, such as 7, costs a search through the whole table and gives -1, which callers
// must rule out before they index with the result.
constexpr int FindClassTableRow(int classID)
{
    for (int i = 0; i < kClassTableSize; i++)
    {
        if (kClassTable[i].classID == classID)
            return i;
    }
    return -1;
}

// Reads the base from the table alone, so it works at compile time and before any class is
// registered. Class 185 gives 21. Object and an unknown ID both give kClassID_None, unlike
// GetSuperClassID, which reports both as 0.
constexpr int ClassTableBaseID(int classID)
{
    // The row test comes first because a conditional evaluates just the chosen side; indexing with
    // -1 would read before the table, and in a constant expression would not compile.
    return FindClassTableRow(classID) < 0 ? kClassID_None : kClassTable[FindClassTableRow(classID)].baseClassID;
}

// An ID without a row gives false, so false does not mean that the class exists or can be created.
// The && keeps the index from being evaluated for such an ID.
constexpr bool ClassTableIsAbstract(int classID)
{
    return FindClassTableRow(classID) >= 0 && kClassTable[FindClassTableRow(classID)].isAbstract;
}

// True for the three kinds of generated body, as with Pipeline, HaloLayer and LightProbeGroup.
// Turning a row to Defined is enough to change the answer. An ID without a row gives false.
constexpr bool ClassTableIsPlaceholder(int classID)
{
    return FindClassTableRow(classID) >= 0 && kClassTable[FindClassTableRow(classID)].body != kClassBodyDefined;
}

// Checks the order that generated class bodies depend on: a class can only derive from one whose
// body came earlier. The order also rules out a circle of bases, since each step to a base moves
// to a lower row and so must end at a class with none.
constexpr bool ClassTableIsBasesFirst()
{
    for (int i = 0; i < kClassTableSize; i++)
    {
        int base = kClassTable[i].baseClassID;
        // Object has no base to look for; without this, the search for -1 would find no row and
        // the check would fail on the first row.
        if (base == kClassID_None)
            continue;
        int row = FindClassTableRow(base);
        // Component is in row 9 and Transform in row 10, so Transform passes; swapped, the base
        // would be in row 10 for a class in row 9 and the check would fail. Equality catches a
        // class named as its own base.
        if (row < 0 || row >= i)
            return false;
    }
    return true;
}
// Evaluated by the compiler, so a misplaced row stops the build and never reaches a running
// program.
static_assert(ClassTableIsBasesFirst(), "every class must follow its base in the class table");
// Twelve bits hold 0 to 4095, so a count of 4096, one above the highest ID, is still allowed.
// RegisterClassCallbacks applies the same limit at run time, where it ignores IDs above 0xFFF.
static_assert(kClassCount <= 4096, "class IDs are stored in 12 bits");

// Registers one class's four callbacks; defined by DUROZ_IMPLEMENT_OBJECT_CLASS or, for
// placeholders, beside their generated bodies.
#define DUROZ_CLASS_CALLBACKS_DECLARATION(id, name, ns, base, abstract, body) void RegisterObjectClassCallbacks_##name();
// Declares, for example, void RegisterObjectClassCallbacks_Transform(), in the global namespace
// whatever namespace the class is in. MakeRegisterCallbacksByID takes the address of each one, so
// a row added without its function fails when the program is linked. Object has one too, which
// does nothing, so that the list needs no exception.
DUROZ_CLASS_TABLE(DUROZ_CLASS_CALLBACKS_DECLARATION)
#undef DUROZ_CLASS_CALLBACKS_DECLARATION
