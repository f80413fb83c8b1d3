/*
 * Runs scenarios written in the managed EventCalls class and compares their text answers with
 * literals. Run starts a scenario by name and turns its result into a string; Lines does the same
 * for a scenario that packs many cases into one answer, a case per line. The listeners, the calls
 * and the list operations live on the managed side, so an expectation here and its scenario have
 * to change together. Where a scenario has several steps, the later answers follow the first in
 * the same string, separated by a space.
 */
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include "Runtime/Bindings/ObjectCallsTestFixture.h"

// The event classes and the engine list, run by the scenarios of "EventCalls" (the test
// assembly). A scenario answers what the listeners heard, ';'-separated, then '|' and what its
// last step raised ("-" for nothing).
namespace
{
    // The text holds no numbers, so one constant serves whatever count was given or expected. The
    // exception's type name is part of it because the answers put it before the message.
    const char* const kCountMessage = "ArgumentException: The argument count differs from the method's parameter count.";

    // The order is given, then expected: TypeMessage("System.Int32", "System.String") ends in
    // "System.Int32 was given where System.String is expected." Both are C strings, so swapped
    // arguments compile and show up only as a failed comparison.
    std::string TypeMessage(const char* given, const char* expected)
    {
        return std::string("ArgumentException: An argument of type ") + given + " was given where " + expected + " is expected.";
    }

    class ManagedEventTest : public ObjectCallsTest
    {
    protected:
        // Passes no arguments, so a scenario has to create its own listeners and targets.
        static std::string Run(const char* scenario) { return ToText(CallTestStatic("EventCalls", scenario, nullptr, 0)); }

        // An empty line in the middle is kept as an empty string, while a newline at the very end
        // adds none: "a\n\nb\n" gives "a", "" and "b". Case indices therefore stay aligned with
        // the expected rows.
        static std::vector<std::string> Lines(const char* scenario)
        {
            std::vector<std::string> lines;
            std::istringstream in(Run(scenario));
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            return lines;
        }
    };
}

TEST_F(ManagedEventTest, TheCallRootChecksItsTargetFirstAndSkipsOnlyAMissingReference)
{
    EXPECT_EQ("target function ArgumentNullException", Run("NullArguments"));
    // Static method, destroyed engine object (which equals null), an instance method closed over
    // null, no delegate; then the destroyed target's call runs, the null one is skipped, and a
    // null target raises even for a static method.
    EXPECT_EQ("True True True False False ping gone|ArgumentNullException: An invokable call needs a target.\nParameter name: target", Run("Allowance"));
    // Compares against "-" alone, the answer of a step that raised nothing, so the class library's
    // exception type and wording are not pinned.
    EXPECT_NE("-", Run("WrongSignature")) << "the class library's delegate creation refuses a method that does not fit";
}

TEST_F(ManagedEventTest, AParameterlessCallIgnoresItsArgumentsAndFindsOnlyItsOwnTarget)
{
    // Found for its target, not for another instance nor another method; a call built from no
    // action finds nothing, and it and one whose handler was removed do nothing when invoked.
    EXPECT_EQ("True False False False ping a;ping a;ping a|-", Run("ParameterlessCalls"));
}

TEST_F(ManagedEventTest, TypedCallsCheckTheCountThenEachArgumentInOrder)
{
    // A std::string copy, because two character pointers cannot be joined with +.
    const std::string count(kCountMessage);
    EXPECT_EQ(count + ";" + count + ";" + count + ";" + count + ";" + count + "|", Run("ArgumentCounts")) << "one text for every count, a null array included";
    const std::vector<std::string> lines = Lines("ArgumentTypes");
    // An empty part before the '|' means the listener was not reached: a refused argument stops
    // the call before the handler runs.
    const std::vector<std::string> expected = {
        "text a null|-",
        "|" + TypeMessage("System.Int32", "System.String"),
        "|" + TypeMessage("System.Int32", "System.Single"),
        "|NullReferenceException: Object reference not set to an instance of an object",
        "|" + TypeMessage("System.Single", "System.Int32"),
        "|NullReferenceException: Object reference not set to an instance of an object",
        "|" + TypeMessage("System.Int32", "System.String"),
        "three 1 b 2.5|-",
        "four 1234|-",
        "object derived|-",
        "|-",
    };
    // The loop below uses one index for both vectors, so a shorter answer has to end the test
    // here. The message runs the scenario again to show its raw text.
    ASSERT_EQ(expected.size(), lines.size()) << Run("ArgumentTypes");
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(expected[i], lines[i]) << "case " << i;
}

TEST_F(ManagedEventTest, CachedCallsPassTheirOwnArgumentAndCombinedHandlersRunInOrder)
{
    EXPECT_EQ("number b 7;number b 7;number b 7;text b null|- ArgumentNullException", Run("CachedCalls"));
    // A combined call stands for its last handler; a throwing handler stops the ones after it.
    EXPECT_EQ("True False ping a;ping b;ping c|- ping a;ping c;fail b|InvalidOperationException: listener failed", Run("CombinedHandlers"));
}

TEST_F(ManagedEventTest, PersistentCallsRunFirstThenRuntimeOnesOnTheLiveLists)
{
    EXPECT_EQ("ping q;number p 7;ping r|- 2 Number q", Run("Order"));
    // The late listener is heard in the very pass that adds it, because the pass reads the live
    // list.
    EXPECT_EQ("adder;ping a;ping late|- adder;ping a;ping late|-", Run("AddDuringInvoke"));
    // The list is a, remover, b, a. The remover at index 1 takes itself out, b slides into index
    // 1, and the pass goes on at index 2 with the last a. The second invoke then hears b again.
    EXPECT_EQ("ping a;remover;ping a|- ping a;ping b;ping a|-", Run("RemoveDuringInvoke")) << "the call after the removed one is skipped in that pass only";
    EXPECT_EQ("text a x;fail b|InvalidOperationException: listener failed", Run("ExceptionEndsInvoke"));
    // Inside the pass for 1, the first listener invokes the event with 11, and both listeners hear
    // 11 before the second one hears 1. After the exception for 99, the passes for 3 and its
    // nested 13 run in full, so a raise leaves the event usable.
    EXPECT_EQ("first 1;first 11;second 11;second 1|- first 2;second 2|- first 99;second 99|InvalidOperationException: ninety-nine "
              "first 3;first 13;second 13;second 3|-",
              Run("NestedInvoke"))
        << "the outer pass keeps its own argument";
    EXPECT_EQ("four 1234;pair 5 p;three 6 t 0.5|- RivizAdudiv.Events.DurozEvent RivizAdudiv.Events.DurozEvent DurozTests.IntEvent DurozTests.IntEvent",
              Run("FourArguments"));
}

TEST_F(ManagedEventTest, RemovalTakesRuntimeCallsByTargetAndMethodAndStoredOnesByEngineEquality)
{
    EXPECT_EQ("ping p;ping b|- ping p|-", Run("Removal"));
    EXPECT_EQ("a:x,b:y,a:y,gone:y,entry-null 4", Run("GroupRemoval"));
}

TEST_F(ManagedEventTest, StoredCallsFindOnlyInstanceMethodsOfExactlyTheirModesParameters)
{
    const std::vector<std::string> lines = Lines("PersistentLookups");
    // A row opens with its case name. A lookup that finds no method is silent: nothing is heard
    // after the name and nothing is raised, hence the space before "|-".
    const std::vector<std::string> expected = {
        "void static |-",
        "void with parameter |-",
        "void ping t|-",
        "missing |-",
        "mode 6 |-",
        "disabled |-",
        "no target |-",
        "no name |-",
        "empty name |-",
        "int number t 7|-",
        "float real t 2.5|-",
        "string text t said|-",
        "string null text t null|-",
        "event defined ping t|-",
        "object exact type only |-",
        "object unloadable object t HearingBehaviour|-",
        "object malformed object t HearingBehaviour|-",
        "object typed transform t set|-",
        "object other type transform t null|-",
        "object wrong method |-",
    };
    ASSERT_EQ(expected.size(), lines.size()) << Run("PersistentLookups");
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(expected[i], lines[i]);
    EXPECT_EQ("HearingBase True True True hidden h", Run("PrivateBaseMethod")) << "a base's private method, exact types, no statics";
    EXPECT_EQ("null,True qualified []True []", Run("ObjectArgumentNames")) << "a destroyed object argument stores no type name";
}

TEST_F(ManagedEventTest, TheRuntimeCallsChangeOnlyAtARebuild)
{
    const std::vector<std::string> lines = Lines("Rebuilds");
    // The edited row still hears 3, since a changed entry does not reach the calls already built;
    // after the rebuild 9 is heard and the ping is gone.
    const std::vector<std::string> expected = {
        "twice ping t;number t 3;ping t;number t 3|-",
        "disabled number t 3|-",
        "enabled ping t;number t 3|-",
        "edited ping t;number t 3|-",
        "rebuilt number t 9|-",
        "null entry [] True",
        "out of range ArgumentOutOfRangeException ArgumentOutOfRangeException",
    };
    EXPECT_EQ(expected, lines);
}

TEST_F(ManagedEventTest, TheEngineListGrowsByDoublingOverOneBackingArray)
{
    // "3/16[10,11,12]" reads as count, capacity and elements. Ensuring 8 keeps the array of 8, 9
    // doubles it to 16, and 20 goes on to 32; growth from zero starts at 8. The resize rows
    // differ: they take the exact capacity asked for, 4 or 6.
    const std::vector<std::string> expected = {
        "ensure 8 same True 8",
        "ensure 9 16 3/16[10,11,12] False",
        "discard 20 20/32 new True 0",
        "from zero 8",
        "resize 4 keep 4/4[1,2,3,4]",
        "resize 6 discard 4/6[0,0,0,0]",
        "trim 2/2",
        "negative count ArgumentOutOfRangeException 2",
        "copy from 3/4[a,b,c]",
    };
    EXPECT_EQ(expected, Lines("ListCapacity"));
}

TEST_F(ManagedEventTest, TheEngineListReadsBelowItsCountAndRefusesItsMutators)
{
    // Index 3 is refused with a count of 3 although the array has 8 slots: the bound is the count,
    // not the capacity. The refused mutators leave the list at 3/8 with its elements unchanged.
    const std::vector<std::string> expected = {
        "index of 1 -1 -1 True False",
        "items True 8 105",
        "get -1 IndexOutOfRangeException: Index -1 is outside the list.",
        "get count IndexOutOfRangeException: Index 3 is outside the list.",
        "set count IndexOutOfRangeException: Index 3 is outside the list. 103 3/8[100,101,102]",
        "add NotSupportedException",
        "insert NotSupportedException",
        "remove NotSupportedException",
        "remove at NotSupportedException",
        "clear NotSupportedException 3/8[100,101,102]",
        "read only True",
        "copy to -1,-1,100,101,102",
        "copy to short ArgumentException ArgumentNullException ArgumentOutOfRangeException",
        "empty index of -1 False",
    };
    EXPECT_EQ(expected, Lines("ListAccess"));
}

TEST_F(ManagedEventTest, TheIteratorFollowsTheCountAtEveryStep)
{
    // Lowering the count during a walk ends it early, and raising it lets the walk reach the added
    // elements. A List<T> enumerator of the class library would raise after such a change.
    const std::vector<std::string> expected = {
        "shrink 0,1",
        "grow 0,1,2,3,40",
        "disposed True False",
        "boxed Int32 1",
        "reset NotSupportedException",
        "finished False",
        "engine types 3 4 2 8",
    };
    EXPECT_EQ(expected, Lines("ListIteration"));
}
