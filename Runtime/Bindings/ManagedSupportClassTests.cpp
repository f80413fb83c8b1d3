// The engine API's managed support classes, run by the scenarios of "SupportClassCalls" (the
// test assembly): tracked references, the buffer list, the collection surrogates with the
// dictionary surrogate and the object stack, and the GUI state cache.
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include "Runtime/Mono/MonoTestFixture.h"

namespace
{
    class ManagedSupportClassTest : public HostedRuntimeTest
    {
    protected:
        static std::vector<std::string> Readings(const char* scenario)
        {
            std::vector<std::string> readings;
            std::istringstream in(ToText(CallTestStatic("SupportClassCalls", scenario, nullptr, 0)));
            for (std::string reading; in >> reading;)
                readings.push_back(reading);
            return readings;
        }
    };
}

TEST_F(ManagedSupportClassTest, TrackedReferencesCompareAndTestByTheirPointer)
{
    const std::vector<std::string> expected = {
        // One pointer: ==, Equals and hash alike; another pointer differs.
        "True,True,True,True,False",
        // A zero pointer is null both ways round, tests false, and Equals null and any other type.
        "True,True,false,True,True",
        // A live pointer never equals null and Equals no other type.
        "False,True,true,False,False",
        "True,false",
        // The hash is the pointer's low 32 bits.
        "1",
        "True",
    };
    EXPECT_EQ(expected, Readings("TrackedReferences"));
}

TEST_F(ManagedSupportClassTest, TheBufferListSizesExplicitlyAndRefusesGrowingByElement)
{
    const std::vector<std::string> expected = {
        // Capacity 4 resized to 5: doubled to 8, the first four kept, the fifth the default.
        "8:5:[1,2,3,4,0]",
        // Within the capacity nothing is reallocated; beyond it every element is the default.
        "True:[1,2,3,4,0,0,0]",
        "16:[0,0,0,0,0,0,0,0,0]",
        "2:2:[10,11]",
        // Spare capacity keeps its element without counting as held.
        "23:-1:False:2:IndexOutOfRangeException:IndexOutOfRangeException",
        "True:-:7",
        "plain,plain,plain,plain,plain:3",
        "4",
        // Copied from the given offset on; too short, null and negative offsets refused as a list does.
        "[-1,-1,7,21,22]:ArgumentException:ArgumentNullException:ArgumentOutOfRangeException",
        "3:4:a,b,c",
        "1:a",
    };
    EXPECT_EQ(expected, Readings("BufferLists"));
}

TEST_F(ManagedSupportClassTest, GenericListsGoThroughTheSharedListSurrogate)
{
    const std::vector<std::string> expected = {
        // Non-generic and unrecognised generic types get neither surrogate nor selector.
        "True,True", "True,True", "True,True",
        "True,True,True",
        "Int32=3;Int32[]=[1,2,3];Int32=0;",
        "List`1:[1,2,3]:False",
        "[]",
        "InvalidOperationException",
        "InvalidCastException",
        "NotImplementedException,NotImplementedException",
    };
    EXPECT_EQ(expected, Readings("ListSurrogates"));
}

TEST_F(ManagedSupportClassTest, DictionariesComeBackWithTheirPairsAndComparer)
{
    const std::vector<std::string> expected = {
        "One=1,two=2:True:True",
        // Never filled: three members, rebuilt empty with its comparer.
        "3:0:True",
        "0",
        "DictionarySurrogate`2",
        "InvalidCastException",
        "[4,5]",
        "0",
    };
    EXPECT_EQ(expected, Readings("DictionarySurrogates"));
}

TEST_F(ManagedSupportClassTest, TheGUIStateCacheReusesOnlyAnObjectOfTheExactType)
{
    const std::vector<std::string> expected = {
        "True,True",
        // A derived object answers a query for its base; asked to get the base, it is replaced.
        "True,True",
        "StateA,True,True",
        "MissingMethodException",
        // An ID never stored is no error: nothing is found.
        "null",
    };
    EXPECT_EQ(expected, Readings("StateCache"));
}
