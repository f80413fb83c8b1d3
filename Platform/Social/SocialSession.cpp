#include "Platform/Social/SocialSession.h"

SocialSession& SocialSession::Active()
{
    static SocialSession session;
    return session;
}

bool SocialSession::HandleOpenURL(const char*)
{
    return false;
}
