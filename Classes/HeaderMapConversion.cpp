/*
 * Copies each name and value into new fields, reserving room for the whole map first.
 */
#include "Classes/HeaderMapConversion.h"

HTTPHeaderFields ConvertHeaderMap(const WWW::HeaderMap& headers)
{
    HTTPHeaderFields fields;
    fields.Reserve(headers.size());
    for (const WWW::HeaderMap::value_type& header : headers)
        fields.Set(header.first, header.second);
    return fields;
}
