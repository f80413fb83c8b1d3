/*
 * Turns the message table into one static MessageIdentifier per row; each constructor appends its
 * own address to a list shared by the whole process. The list holds only pointers to these
 * records, so cleaning it up leaves the identifiers themselves intact.
 */
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"

namespace
{
    // Constant-initialised, so it is already null when the first static identifier is constructed.
    MessageIdentifierList* gMessageIdentifiers = nullptr;
    RegisterRuntimeInitializeAndCleanup gMessageListRegistration(nullptr, CleanupMessageIdentifierList, 0);
}

MessageIdentifierList& GetMessageIdentifierList()
{
    // Identifiers are constructed by static initialisers of any order.
    if (gMessageIdentifiers == nullptr)
        gMessageIdentifiers = DUROZ_NEW(MessageIdentifierList, kMemPermanent)();
    return *gMessageIdentifiers;
}

void CleanupMessageIdentifierList()
{
    DUROZ_DELETE(gMessageIdentifiers, kMemPermanent);
    // Null again lets a later GetMessageIdentifierList build a new, empty list; identifiers
    // already constructed are not appended a second time.
    gMessageIdentifiers = nullptr;
}

MessageIdentifier::MessageIdentifier(const char* name, int options_, int parameterClassID_, const char* scriptParameterClassName_)
    : messageName(name)
    , scriptParameterClassName(scriptParameterClassName_)
    , messageID(-1)
    , parameterClassID(parameterClassID_)
    , options(options_)
{
    GetMessageIdentifierList().push_back(this);
}

#define DUROZ_MESSAGE_DEFINITION(identifier, name, options, parameter, scriptParameter) \
    MessageIdentifier identifier(name, options, parameter, scriptParameter);
DUROZ_MESSAGE_TABLE(DUROZ_MESSAGE_DEFINITION)
#undef DUROZ_MESSAGE_DEFINITION
