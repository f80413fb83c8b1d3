#include <gtest/gtest.h>
#include "Tests/Support/LogCapture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Player/UserAuthorizationManager.h"

namespace
{
    int gDialogsMade = 0;

    Duroz::GameObject* MakeDialog()
    {
        gDialogsMade++;
        return Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    }

    class UserAuthorizationTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            gDialogsMade = 0;
            SetUserAuthorizationDialogFactory(&MakeDialog);
        }
        void TearDown() override
        {
            SetUserAuthorizationDialogFactory(nullptr);
            ObjectModelTest::TearDown();
        }
    };

    int gCompleted = 0;
    void Completed(Object*, void*) { gCompleted++; }
}

TEST_F(UserAuthorizationTest, ModesGrantedFromTheStartCompleteAtOnce)
{
    UserAuthorizationManager manager;
    for (int modes : { 1, 2, 3 })
    {
        AsyncOperation* operation = manager.RequestUserAuthorization(modes);
        EXPECT_TRUE(operation->IsDone()) << modes;
        EXPECT_FLOAT_EQ(0.0f, operation->GetProgress());
        EXPECT_EQ(0, manager.GetUserAuthorizationRequestMode());
        EXPECT_EQ(nullptr, manager.GetDialogBehaviour());
        operation->Release();
    }
    EXPECT_EQ(0, gDialogsMade);
    EXPECT_TRUE(manager.HasUserAuthorization(3));
    EXPECT_FALSE(manager.HasUserAuthorization(4));
}

TEST_F(UserAuthorizationTest, ARequestStaysPendingUntilTheReplyAndRefusesASecondOne)
{
    UserAuthorizationManager manager;
    AsyncOperation* pending = manager.RequestUserAuthorization(4);
    EXPECT_FALSE(pending->IsDone());
    EXPECT_EQ(4, manager.GetUserAuthorizationRequestMode());
    EXPECT_EQ(2, pending->GetRetainCount()) << "the manager keeps its own reference";

    LogEntryCapture log;
    AsyncOperation* second = manager.RequestUserAuthorization(1);
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(1, log.Count("A RequestUserAuthorization is already pending."));
    EXPECT_EQ(4, manager.GetUserAuthorizationRequestMode()) << "the first request stays pending";
    second->Release();

    Duroz::GameObject* waiting = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    gCompleted = 0;
    pending->SetCoroutineCallback(&Completed, waiting, nullptr, nullptr);
    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_TRUE(pending->IsDone());
    EXPECT_EQ(1, gCompleted) << "the waiting coroutine goes on";
    EXPECT_EQ(1, pending->GetRetainCount());
    EXPECT_TRUE(manager.HasUserAuthorization(4 | 1));
    pending->Release();

    AsyncOperation* refused = manager.RequestUserAuthorization(8);
    manager.ReplyToUserAuthorizationRequest(false, true);
    EXPECT_TRUE(refused->IsDone());
    EXPECT_FALSE(manager.HasUserAuthorization(8));
    refused->Release();
}

TEST_F(UserAuthorizationTest, TheDialogObjectLivesWhileARequestIsPending)
{
    UserAuthorizationManager manager;
    AsyncOperation* pending = manager.RequestUserAuthorization(4);
    // The factory's object has no behaviour yet: the dialog is there but answers none.
    EXPECT_EQ(nullptr, manager.GetDialogBehaviour());
    EXPECT_EQ(nullptr, manager.GetDialogBehaviour());
    EXPECT_EQ(1, gDialogsMade) << "made once and remembered";

    dynamic_array<Object*> objects(kMemTempAlloc);
    FindObjectsOfType(kClassID_GameObject, &objects, false);
    ASSERT_EQ(1u, objects.size());
    const int dialog = objects[0]->GetInstanceID();
    EXPECT_EQ(1, objects[0]->GetHideFlags());

    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_EQ(nullptr, manager.GetDialogBehaviour());
    EXPECT_EQ(nullptr, FindObjectByInstanceID(dialog)) << "destroyed at the next GUI event after the reply";
    pending->Release();
}

TEST_F(UserAuthorizationTest, WithoutAGameObjectFactoryNoDialogIsShown)
{
    SetUserAuthorizationDialogFactory(nullptr);
    UserAuthorizationManager manager;
    AsyncOperation* pending = manager.RequestUserAuthorization(4);
    EXPECT_EQ(nullptr, manager.GetDialogBehaviour());
    manager.ReplyToUserAuthorizationRequest(true, false);
    pending->Release();
}
