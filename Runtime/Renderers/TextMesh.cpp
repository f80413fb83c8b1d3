/*
 * Turns a TextMesh's text and layout settings into a mesh of its own and gives that mesh to the
 * MeshRenderer on the same game object. Setters, loading and RebuildAllTextMeshes lead to
 * ApplyToMesh, which fetches a layout from the shared generator, works out offset and scale, and
 * copies the transformed quads. The mesh is made on first use and is known only by its instance
 * ID, through which the destructor finds it again.
 */
#include "Runtime/Renderers/TextMesh.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/IMGUI/UTF16String.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/ScratchMesh.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(TextMesh)

namespace TextMeshDetail
{
    void OnDidAddComponent(Object* receiver, int, MessageData*)
    {
        static_cast<TextMesh*>(receiver)->SetupMeshRenderer();
    }
}

// The 32-bit colour travels as one word.
template<>
struct SerializeTraits<ColorRGBA32>
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    static void Transfer(ColorRGBA32& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // Passing through a local word lets one body serve both directions: a write sends the
        // current value, a read replaces it.
        uint32_t rgba = data.GetPacked();
        transfer.Transfer(rgba, "rgba");
        data.SetPacked(rgba);
    }
    enum
    {
        kIsBasicType = 0,
        kMinimumSerializedSize = 4
    };
};

TextMesh::TextMesh(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_OffsetZ(0.0f)
    , m_Alignment(0)
    , m_Anchor(0)
    , m_CharacterSize(1.0f)
    , m_LineSpacing(1.0f)
    , m_TabSize(4.0f)
    , m_FontSize(0)
    , m_FontStyle(0)
    , m_Color(255, 255, 255, 255)
    , m_RichText(true)
{
}

// The mesh belongs to this component. Looking it up by ID means one that is already gone is simply
// not found.
TextMesh::~TextMesh()
{
    if (Mesh* mesh = static_cast<Mesh*>(FindObjectByInstanceID(m_MeshID)))
        DestroySingleObject(mesh);
}

void TextMesh::Reset()
{
    // Only the offset, alignment, anchor, character size, spacing and tab size are set back below;
    // no layout is run here.
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_Alignment = 0;
    m_Anchor = 0;
    m_CharacterSize = 1.0f;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

template<class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of the transfers below is the stored layout, so moving, adding or removing one
    // changes the format.
    transfer.SetVersion(3);
    TRANSFER(m_Text);
    // The string can have any length, so the stream is padded before the floats that follow.
    transfer.Align();
    TRANSFER(m_OffsetZ);
    TRANSFER(m_CharacterSize);
    TRANSFER(m_LineSpacing);
    TRANSFER(m_Anchor);
    TRANSFER(m_Alignment);
    TRANSFER(m_TabSize);
    TRANSFER(m_FontSize);
    TRANSFER(m_FontStyle);
    TRANSFER(m_RichText);
    // The flag takes less than a full word, so it needs padding before the font reference.
    transfer.Align();
    TRANSFER(m_Font);
    TRANSFER(m_Color);
}
DUROZ_IMPLEMENT_SERIALIZE(TextMesh)
DUROZ_INSTANTIATE_TRANSFER(TextMesh)

void TextMesh::InitializeClass()
{
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID, kOnDidAddComponent, &TextMeshDetail::OnDidAddComponent, 0);
}

Mesh* TextMesh::GetMesh()
{
    // The ID is handed over so that the same mesh is found again on later calls.
    Mesh* mesh = FindOrCreateScratchMesh(m_MeshID);
    return mesh;
}

Font* TextMesh::GetFont() const
{
    // Resolved on each call and not stored, so a font that is assigned or loaded later replaces
    // the built-in one.
    Font* font = m_Font.Resolve();
    return font != nullptr ? font : GetBuiltinFont();
}

// Links the renderer to the mesh without laying out text. An inactive object is left alone, so its
// renderer has no mesh yet.
void TextMesh::SetupMeshRenderer()
{
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    if (MeshRenderer* renderer = gameObject->QueryComponentExact<MeshRenderer>())
    {
        if (Mesh* mesh = GetMesh())
            renderer->SetSharedMesh(PPtr<Mesh>::FromInstanceID(mesh->GetInstanceID()));
    }
}

void TextMesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && gameObject->IsActive())
    {
        SetupMeshRenderer();
        ApplyToMesh();
    }
}

// Also works without a game object: the mesh is still filled, and only the hand-over to a renderer
// is skipped.
void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    Font* font = GetFont();
    if (mesh == nullptr || font == nullptr)
        return;
    const UTF16String text(m_Text.c_str());
    TextMeshGenerator& layout = TextMeshGenerator::Get(text, font, m_Anchor, m_Alignment, 0.0f, m_TabSize, m_LineSpacing, m_RichText, false,
                                                       m_Color, m_FontSize, m_FontStyle);
    const Vector2f size = layout.GetSize();
    // The rectangle's odd size makes the anchor shift the block around the origin. A block of 100
    // x 20 with anchor 4 gives (-50, 10).
    Vector2f offset = TextMeshGenerator::GetTextOffset(layout, Rectf(0.0f, 0.0f, -size.x, 2.0f * size.y));
    // Centred lines are laid out around x = 0, not from it, so half the width is added back: -50 +
    // 50 = 0 in the example above.
    if (m_Alignment == 1)
        offset.x += size.x * 0.5f;
    else if (m_Alignment == 2)
        offset.x += size.x;
    // World units per font pixel: a pixel scale of 0.1 and a character size of 2 give 0.2.
    const float k = m_CharacterSize * font->GetPixelScale();
    Matrix4x4f matrix;
    // The scale acts on the vertices before the translation, so x and y of the offset are
    // multiplied by k here, while m_OffsetZ stays in plain units. The negative y scale turns the
    // layout's downward y into upward y.
    matrix.SetTranslate(Vector3f(offset.x * k, offset.y * k, m_OffsetZ));
    matrix.Scale(Vector3f(k, -k, k));
    // The source belongs to the layout cache and may serve other texts, so it is copied and never
    // transformed in place.
    if (Mesh* source = layout.GetMesh())
    {
        mesh->CopyTransformed(*source, matrix);
        mesh->SetBounds(TransformAABB(source->GetLocalAABB(), matrix));
    }
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr)
    {
        // Repeated here because SetupMeshRenderer does nothing while the object is inactive.
        if (MeshRenderer* renderer = gameObject->QueryComponentExact<MeshRenderer>())
            renderer->SetSharedMesh(PPtr<Mesh>::FromInstanceID(mesh->GetInstanceID()));
    }
}

// Each generated setter returns early on an equal value, since every change costs a full layout.
#define DUROZ_TEXT_MESH_SETTER(Name, Field, Type)      \
    void TextMesh::Set##Name(Type value)               \
    {                                                  \
        if (Field == value)                            \
            return;                                    \
        Field = value;                                 \
        ApplyToMesh();                                 \
    }
DUROZ_TEXT_MESH_SETTER(FontSize, m_FontSize, int)
DUROZ_TEXT_MESH_SETTER(FontStyle, m_FontStyle, int)
DUROZ_TEXT_MESH_SETTER(OffsetZ, m_OffsetZ, float)
DUROZ_TEXT_MESH_SETTER(CharacterSize, m_CharacterSize, float)
DUROZ_TEXT_MESH_SETTER(LineSpacing, m_LineSpacing, float)
DUROZ_TEXT_MESH_SETTER(TabSize, m_TabSize, float)
DUROZ_TEXT_MESH_SETTER(RichText, m_RichText, bool)
#undef DUROZ_TEXT_MESH_SETTER

void TextMesh::SetText(const core::string& text)
{
    if (m_Text == text)
        return;
    m_Text = text;
    ApplyToMesh();
}

void TextMesh::SetFont(PPtr<Font> font)
{
    // Comparing IDs avoids resolving either font.
    if (m_Font.GetInstanceID() == font.GetInstanceID())
        return;
    m_Font = font;
    ApplyToMesh();
}

void TextMesh::SetAlignment(int alignment)
{
    if (m_Alignment == alignment)
        return;
    m_Alignment = (int16_t)alignment;
    ApplyToMesh();
}

void TextMesh::SetAnchor(int anchor)
{
    if (m_Anchor == anchor)
        return;
    m_Anchor = (int16_t)anchor;
    ApplyToMesh();
}

void TextMesh::SetColor(ColorRGBA32 color)
{
    if (m_Color.r == color.r && m_Color.g == color.g && m_Color.b == color.b && m_Color.a == color.a)
        return;
    m_Color = color;
    ApplyToMesh();
}

void RebuildAllTextMeshes()
{
    // Calls ApplyToMesh directly because the setters would skip texts whose own values have not
    // changed.
    dynamic_array<Object*> objects(kMemTempAlloc);
    FindObjectsOfType(kClassID_TextMesh, &objects, false);
    for (Object* object : objects)
        static_cast<TextMesh*>(object)->ApplyToMesh();
}
