// The engine's request-header map as the URL loading layer's header fields.
#pragma once

#include "Platform/UrlLoading/URLRequest.h"
#include "Runtime/Core/Web/WWW.h"

HTTPHeaderFields ConvertHeaderMap(const WWW::HeaderMap& headers);
