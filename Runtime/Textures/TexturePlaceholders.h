// Minimal bodies of the texture classes (and the procedural material) whose own code does not
// exist yet (TexturePlaceholder
// in the class table), generated beside the texture bodies they derive from.
#pragma once

#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"

#define DUROZ_TEXTURE_PLACEHOLDER_BODY_Defined(id, name, ns, base)
#define DUROZ_TEXTURE_PLACEHOLDER_BODY_Placeholder(id, name, ns, base)
#define DUROZ_TEXTURE_PLACEHOLDER_BODY_RendererPlaceholder(id, name, ns, base)
#define DUROZ_TEXTURE_PLACEHOLDER_BODY_TexturePlaceholder(id, name, ns, base) DUROZ_PLACEHOLDER_CLASS(name, ns, base)
#define DUROZ_TEXTURE_PLACEHOLDER_BODY(id, name, ns, base, abstract, body) DUROZ_TEXTURE_PLACEHOLDER_BODY_##body(id, name, ns, base)
DUROZ_CLASS_TABLE(DUROZ_TEXTURE_PLACEHOLDER_BODY)
#undef DUROZ_TEXTURE_PLACEHOLDER_BODY
