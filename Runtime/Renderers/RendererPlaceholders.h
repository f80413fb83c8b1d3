// Minimal bodies of the renderer classes whose own code does not exist yet (RendererPlaceholder
// in the class table), generated beside the renderer's own body they derive from.
#pragma once

#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Renderers/Renderer.h"

#define DUROZ_RENDERER_PLACEHOLDER_BODY_Defined(id, name, ns, base)
#define DUROZ_RENDERER_PLACEHOLDER_BODY_Placeholder(id, name, ns, base)
#define DUROZ_RENDERER_PLACEHOLDER_BODY_RendererPlaceholder(id, name, ns, base) DUROZ_PLACEHOLDER_CLASS(name, ns, base)
#define DUROZ_RENDERER_PLACEHOLDER_BODY_TexturePlaceholder(id, name, ns, base)
#define DUROZ_RENDERER_PLACEHOLDER_BODY(id, name, ns, base, abstract, body) DUROZ_RENDERER_PLACEHOLDER_BODY_##body(id, name, ns, base)
DUROZ_CLASS_TABLE(DUROZ_RENDERER_PLACEHOLDER_BODY)
#undef DUROZ_RENDERER_PLACEHOLDER_BODY
