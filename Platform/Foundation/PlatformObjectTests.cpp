// The platform's value tree: references, containers that retain and copy one level, keys in the
// order they were set, typed numbers and errors with absent texts.
#include <gtest/gtest.h>
#include "Platform/Foundation/PlatformObject.h"

TEST(PlatformObject, ContainersRetainWhatTheyHoldAndReleaseItWithThemselves)
{
    PlatformStringObject* text = PlatformStringObject::Create("v");
    PlatformArray* array = PlatformArray::Create();
    array->Add(text);
    array->Add(nullptr);
    PlatformDictionary* dictionary = PlatformDictionary::Create();
    dictionary->Set("k", text);
    EXPECT_EQ(3, text->GetRetainCount());
    EXPECT_EQ(1u, array->GetCount());
    array->Release();
    dictionary->Release();
    EXPECT_EQ(1, text->GetRetainCount());
    text->Release();
}

TEST(PlatformObject, ACopiedDictionaryIsIndependentButSharesItsValues)
{
    PlatformDictionary* original = PlatformDictionary::Create();
    original->SetOwned("a", PlatformNumber::CreateInt(1));
    PlatformDictionary* copy = static_cast<PlatformDictionary*>(original->Copy());
    original->SetOwned("b", PlatformNumber::CreateInt(2));
    original->SetOwned("a", PlatformNumber::CreateInt(3));
    EXPECT_EQ(1u, copy->GetCount());
    EXPECT_EQ(1, AsPlatformNumber(copy->Get("a"))->GetIntValue());
    ASSERT_EQ(2u, original->GetCount());
    EXPECT_STREQ("a", AsPlatformString(original->GetKeyAt(0))->GetUTF8()) << "a replaced value keeps its key's place";
    EXPECT_EQ(3, AsPlatformNumber(original->GetValueAt(0))->GetIntValue());
    copy->Release();
    original->Release();
}

TEST(PlatformObject, NumbersKeepTheirTypeCodeAndAllSixtyFourBits)
{
    PlatformNumber* big = PlatformNumber::CreateInteger(5000000000LL);
    EXPECT_STREQ("q", big->GetObjCType());
    EXPECT_EQ(5000000000LL, big->GetIntegerValue());
    PlatformNumber* flag = PlatformNumber::CreateBool(true);
    EXPECT_STREQ("c", flag->GetObjCType());
    EXPECT_TRUE(flag->GetBoolValue());
    PlatformNumber* real = PlatformNumber::CreateDouble(2.75);
    EXPECT_EQ(2, real->GetIntValue());
    EXPECT_FALSE(big->IsEqual(real));
    big->Release();
    flag->Release();
    real->Release();
}

TEST(PlatformObject, ErrorsAndDatesAnswerWhatTheyWereMadeWith)
{
    PlatformError* error = PlatformError::Create("GKErrorDomain", 3, nullptr);
    EXPECT_STREQ("GKErrorDomain", error->GetDomain());
    EXPECT_EQ(3, error->GetCode());
    EXPECT_EQ(nullptr, error->GetLocalizedDescription());
    EXPECT_EQ(nullptr, error->GetLocalizedFailureReason());
    error->Release();
    PlatformDate* date = PlatformDate::Create(86400.5);
    EXPECT_EQ("2001-01-02 00:00:00 +0000", std::string(date->GetDescription().c_str()));
    EXPECT_EQ(978393600.5, date->GetTimeIntervalSince1970());
    date->Release();
}
