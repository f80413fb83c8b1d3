// The offer-wall glue's entry points over the offline stand-in: what reaches the service, the
// answer a connect request gets (once), and arguments that are no text.
#include <gtest/gtest.h>
#include "Platform/OfferWall/OfferWallService.h"

extern "C" void OfferWall_RequestConnect(const char* applicationId, const char* secretKey);
extern "C" void OfferWall_SetFlagKeyValue(const char* key, const char* value);
extern "C" void OfferWall_SetUserID(const char* userId);
extern "C" void OfferWall_ShowOffers();
extern "C" int OfferWall_TakeConnectAnswer();

namespace
{
    class OfferWallBindingTest : public ::testing::Test
    {
    protected:
        void SetUp() override { OfferWallService::ResetForTesting(); }
        void TearDown() override { OfferWallService::ResetForTesting(); }
    };
}

TEST_F(OfferWallBindingTest, AConnectRequestIsAnsweredOnceAsAnOfflineDeviceUnlessSuccessIsAsked)
{
    EXPECT_EQ(OfferWallService::kAnswerNone, OfferWall_TakeConnectAnswer());
    OfferWall_RequestConnect("app", "key");
    EXPECT_EQ(OfferWallService::kAnswerFailure, OfferWall_TakeConnectAnswer());
    EXPECT_EQ(OfferWallService::kAnswerNone, OfferWall_TakeConnectAnswer());

    OfferWallService::SetAnswerSuccessForTesting(true);
    OfferWall_RequestConnect("app", "key");
    EXPECT_EQ(OfferWallService::kAnswerSuccess, OfferWall_TakeConnectAnswer());
}

TEST_F(OfferWallBindingTest, EveryCallIsRecordedInOrderAndArgumentsThatAreNoTextAreRefused)
{
    OfferWall_SetFlagKeyValue("flag", "on");
    OfferWall_SetUserID("42");
    OfferWall_ShowOffers();
    OfferWall_RequestConnect(nullptr, "key");
    OfferWall_RequestConnect("app", "\xff\xfe");
    OfferWall_SetUserID(nullptr);
    const std::vector<std::string> expected = { "SetFlagKeyValue(flag,on)", "SetUserID(42)", "ShowOffers()" };
    EXPECT_EQ(expected, OfferWallService::CallsForTesting());
    // A refused request leaves no answer to take.
    EXPECT_EQ(OfferWallService::kAnswerNone, OfferWall_TakeConnectAnswer());
}
