/*
 * Tracks which capabilities are granted and settles one request for more at a time.
 * RequestUserAuthorization records the wanted bits and hands out an operation that waits on them,
 * GetDialogBehaviour makes the dialog when called while bits are wanted, and
 * ReplyToUserAuthorizationRequest merges or drops the bits and wakes the waiting coroutine.
 * Nonzero m_RequestedModes is what marks a request as pending throughout. The dialog goes away
 * only at the next GetDialogBehaviour call after the reply.
 */
#include "Runtime/Player/UserAuthorizationManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/DestroyObject.h"

namespace
{
    UserAuthorizationDialogFactory gDialogFactory = nullptr;
    // Hidden in the hierarchy.
    const int kDialogHideFlags = 1;
}

UserAuthorizationManager::UserAuthorizationManager()
    : m_AuthorizedModes(kWebCam | kMicrophone)
    , m_RequestedModes(0)
    , m_PendingOperation(nullptr)
    , m_DialogObject(0)
{
}

UserAuthorizationManager::~UserAuthorizationManager()
{
    if (m_PendingOperation != nullptr)
        m_PendingOperation->Release();
}

AsyncOperation* UserAuthorizationManager::RequestUserAuthorization(int modes)
{
    if (m_RequestedModes != 0)
    {
        ErrorString("A RequestUserAuthorization is already pending.");
        return DUROZ_NEW(UserAuthorizationManagerErrorOperation, kMemManager)();
    }
    // Asking for 0 counts as granted too, so a pending request has at least one bit set and 0 can
    // mean that none is pending.
    if (HasUserAuthorization(modes))
        return DUROZ_NEW(UserAuthorizationManagerErrorOperation, kMemManager)();

    m_RequestedModes = modes;
    m_PendingOperation = DUROZ_NEW(UserAuthorizationManagerOperation, kMemManager)(*this);
    // This second reference is the manager's own and keeps the operation alive until the reply,
    // even if the caller lets go earlier.
    m_PendingOperation->Retain();
    return m_PendingOperation;
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool granted, bool)
{
    if (granted)
        m_AuthorizedModes |= m_RequestedModes;
    // Cleared before the coroutine runs, so that the operation already reads as done and the
    // coroutine may start a new request.
    m_RequestedModes = 0;
    if (m_PendingOperation != nullptr)
    {
        UserAuthorizationManagerOperation* operation = m_PendingOperation;
        // Detached first: a request made inside the callback stores its own operation here, which
        // the release below must not touch.
        m_PendingOperation = nullptr;
        if (operation->HasCoroutineCallback())
            operation->InvokeCoroutine();
        operation->Release();
    }
}

void UserAuthorizationManager::ResetForTesting(int authorizedModes)
{
    // Answers any pending request with a refusal, so its coroutine is resumed before the bits are
    // replaced.
    ReplyToUserAuthorizationRequest(false, false);
    m_AuthorizedModes = authorizedModes;
}

MonoBehaviour* UserAuthorizationManager::GetDialogBehaviour()
{
    // Looked up by ID each time, so a dialog destroyed elsewhere is found missing and made anew.
    Object* dialog = m_DialogObject != 0 ? FindObjectByInstanceID(m_DialogObject) : nullptr;
    if (m_RequestedModes == 0)
    {
        if (dialog != nullptr)
            DestroyObjectImmediate(dialog);
        m_DialogObject = 0;
        return nullptr;
    }
    if (dialog == nullptr)
    {
        Duroz::GameObject* made = gDialogFactory != nullptr ? gDialogFactory() : nullptr;
        if (made == nullptr)
        {
            m_DialogObject = 0;
            return nullptr;
        }
        made->SetHideFlags(kDialogHideFlags);
        m_DialogObject = made->GetInstanceID();
        dialog = made;
    }
    Duroz::GameObject* gameObject = dynamic_cast<Duroz::GameObject*>(dialog);
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<MonoBehaviour*>(gameObject->QueryComponentImplementation(kClassID_MonoBehaviour));
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    static UserAuthorizationManager manager;
    return manager;
}

void SetUserAuthorizationDialogFactory(UserAuthorizationDialogFactory factory)
{
    gDialogFactory = factory;
}

UserAuthorizationDialogFactory GetUserAuthorizationDialogFactory()
{
    return gDialogFactory;
}
