// The user-authorization calls of "RivizAdudiv.Application", as behaviour code makes them.
#include <gtest/gtest.h>
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Player/UserAuthorizationManager.h"

namespace
{
    class UserAuthorizationBindingTest : public HostedRuntimeTest
    {
    protected:
        static MonoObject* Call(const char* className, const char* name, MonoObject* self, void** arguments, int count)
        {
            MonoMethod* method = mono_class_get_method_from_name(EngineClass(className), name, count);
            EXPECT_NE(nullptr, method) << name;
            if (method == nullptr)
                return nullptr;
            MonoObject* raised = nullptr;
            MonoObject* result = mono_runtime_invoke(method, self, arguments, &raised);
            EXPECT_EQ(nullptr, raised) << name << " threw";
            return result;
        }
        static MonoObject* Request(int mode)
        {
            void* arguments[] = { &mode };
            return Call("Application", "RequestUserAuthorization", nullptr, arguments, 1);
        }
        static bool Has(int mode)
        {
            void* arguments[] = { &mode };
            MonoObject* answer = Call("Application", "HasUserAuthorization", nullptr, arguments, 1);
            return answer != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(answer)) != 0;
        }
        static int RequestMode()
        {
            MonoObject* answer = Call("Application", "GetUserAuthorizationRequestMode_Internal", nullptr, nullptr, 0);
            return answer != nullptr ? *static_cast<int*>(mono_object_unbox(answer)) : -1;
        }
        static void Reply(bool granted)
        {
            MonoBoolean reply = granted ? 1 : 0;
            MonoBoolean remember = 0;
            void* arguments[] = { &reply, &remember };
            Call("Application", "ReplyToUserAuthorizationRequest", nullptr, arguments, 2);
        }
        static bool IsDone(MonoObject* operation)
        {
            MonoObject* answer = Call("AsyncOperation", "get_isDone", operation, nullptr, 0);
            return answer != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(answer)) != 0;
        }
    };
}

TEST_F(UserAuthorizationBindingTest, RequestsAndRepliesReachTheManager)
{
    EXPECT_TRUE(Has(1));
    EXPECT_TRUE(Has(3)) << "web camera and microphone start granted";
    EXPECT_FALSE(Has(4));
    MonoObject* granted = Request(3);
    ASSERT_NE(nullptr, granted);
    EXPECT_TRUE(IsDone(granted)) << "nothing to ask for";
    EXPECT_EQ(0, RequestMode());

    MonoObject* pending = Request(4);
    ASSERT_NE(nullptr, pending);
    EXPECT_FALSE(IsDone(pending));
    EXPECT_EQ(4, RequestMode());
    EXPECT_EQ(4, GetUserAuthorizationManager().GetUserAuthorizationRequestMode());

    Reply(true);
    EXPECT_TRUE(IsDone(pending));
    EXPECT_EQ(0, RequestMode());
    EXPECT_TRUE(Has(4));
}
