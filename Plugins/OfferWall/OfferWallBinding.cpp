// The offer-wall glue's native entry points over this platform's offer-wall service. Arguments
// that are no UTF-8 text are refused: the call does nothing.
#include "Platform/OfferWall/OfferWallService.h"
#include "Plugins/PluginStrings.h"

namespace
{
    bool Read(const char* text, std::string& out)
    {
        core::string read;
        if (!ReadUtf8Argument(text, read))
            return false;
        out.assign(read.c_str(), read.size());
        return true;
    }
}

extern "C" void OfferWall_RequestConnect(const char* applicationId, const char* secretKey)
{
    std::string id, key;
    if (Read(applicationId, id) && Read(secretKey, key))
        OfferWallService::RequestConnect(id, key);
}

extern "C" void OfferWall_SetFlagKeyValue(const char* key, const char* value)
{
    std::string flag, text;
    if (Read(key, flag) && Read(value, text))
        OfferWallService::SetFlag(flag, text);
}

extern "C" void OfferWall_SetUserID(const char* userId)
{
    std::string id;
    if (Read(userId, id))
        OfferWallService::SetUserId(id);
}

extern "C" void OfferWall_ShowOffers()
{
    OfferWallService::ShowOffers();
}

extern "C" int OfferWall_TakeConnectAnswer()
{
    return OfferWallService::TakeAnswer();
}
