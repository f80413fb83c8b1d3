// Which capabilities the user allowed (1 web camera, 2 microphone), the one pending request
// for more, and the dialog behaviour that asks while it is pending. Both start granted, so
// requests for them complete at once. Main thread only.
#pragma once

#include "Runtime/Serialization/AsyncOperation.h"

namespace Duroz
{
    class GameObject;
}
class MonoBehaviour;

class UserAuthorizationManager
{
public:
    enum
    {
        kWebCam = 1,
        kMicrophone = 2
    };

    // Done once no request is pending.
    class UserAuthorizationManagerOperation : public AsyncOperation
    {
    public:
        explicit UserAuthorizationManagerOperation(const UserAuthorizationManager& manager)
            : m_Manager(manager) {}
        bool IsDone() override { return m_Manager.GetUserAuthorizationRequestMode() == 0; }
        float GetProgress() override { return 0.0f; }

    private:
        const UserAuthorizationManager& m_Manager;
    };

    // Done at once: the request needed nothing or was refused.
    class UserAuthorizationManagerErrorOperation : public AsyncOperation
    {
    public:
        bool IsDone() override { return true; }
        float GetProgress() override { return 0.0f; }
    };

    UserAuthorizationManager();
    ~UserAuthorizationManager();

    // The caller owns one reference of the answer.
    AsyncOperation* RequestUserAuthorization(int modes);
    // The remember flag has no effect.
    void ReplyToUserAuthorizationRequest(bool granted, bool remember);
    // While a request is pending, the dialog's behaviour (GUI events go to it alone); null
    // otherwise, when the dialog object is destroyed.
    MonoBehaviour* GetDialogBehaviour();

    bool HasUserAuthorization(int modes) const { return (modes & m_AuthorizedModes) == modes; }
    int GetUserAuthorizationRequestMode() const { return m_RequestedModes; }
    // Tests: the granted bits as they are, without a request.
    void SetAuthorizedModesForTests(int modes) { m_AuthorizedModes = modes; }
    int GetAuthorizedModes() const { return m_AuthorizedModes; }

    // Test control: no request pending and only these modes granted.
    void ResetForTesting(int authorizedModes);

private:
    UserAuthorizationManager(const UserAuthorizationManager&) = delete;
    UserAuthorizationManager& operator=(const UserAuthorizationManager&) = delete;

    int m_AuthorizedModes;
    int m_RequestedModes;
    UserAuthorizationManagerOperation* m_PendingOperation;
    int m_DialogObject; // instance ID of the dialog's game object, 0 for none
};

UserAuthorizationManager& GetUserAuthorizationManager();

// Makes the dialog's hidden game object with "Transform" and "UserAuthorizationDialog"; the
// game-object creation with named components installs it. While empty no dialog is shown.
using UserAuthorizationDialogFactory = Duroz::GameObject* (*)();
void SetUserAuthorizationDialogFactory(UserAuthorizationDialogFactory factory);
UserAuthorizationDialogFactory GetUserAuthorizationDialogFactory();
