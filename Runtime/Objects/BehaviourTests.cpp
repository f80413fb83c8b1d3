#include <functional>
#include <string>
#include <vector>
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

namespace
{
    std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }

    // Joins the three update lists with its own execution order and logs every call it gets.
    class TestBehaviour : public Behaviour
    {
    public:
        TestBehaviour()
            : Behaviour(kMemBaseObject, kCreateObjectDefault)
            , m_UpdateNode(this)
            , m_FixedNode(this)
            , m_LateNode(this)
            , m_SecondUpdateNode(this) {}

        void Update() override { Record("Update"); }
        void FixedUpdate() override { Record("FixedUpdate"); }
        void LateUpdate() override { Record("LateUpdate"); }

        void AddToManager() override
        {
            added++;
            GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
            GetFixedBehaviourManager().AddBehaviour(m_FixedNode, order);
            GetLateBehaviourManager().AddBehaviour(m_LateNode, order);
            GetUpdateManager().AddBehaviour(m_SecondUpdateNode, order);
        }
        void RemoveFromManager() override
        {
            removed++;
            BaseBehaviourManager::RemoveBehaviour(m_UpdateNode);
            BaseBehaviourManager::RemoveBehaviour(m_FixedNode);
            BaseBehaviourManager::RemoveBehaviour(m_LateNode);
            BaseBehaviourManager::RemoveBehaviour(m_SecondUpdateNode);
        }

        bool IsListed() const { return m_UpdateNode.IsInList(); }

        std::string label;
        int order = 0;
        int added = 0;
        int removed = 0;
        std::function<void()> onCall;

    private:
        void Record(const char* what)
        {
            Calls().push_back(label + "." + what);
            if (onCall)
                onCall();
        }

        BehaviourListNode m_UpdateNode;
        BehaviourListNode m_FixedNode;
        BehaviourListNode m_LateNode;
        BehaviourListNode m_SecondUpdateNode;
    };

    class BehaviourTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            Calls().clear();
            m_GameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            m_GameObject->Activate();
        }

        // Added to the game object, so that it joins while enabled.
        TestBehaviour* Make(const char* label, int order, bool enabled = true)
        {
            TestBehaviour* behaviour = DUROZ_NEW(TestBehaviour, kMemBaseObject)();
            AllocateNextLowestInstanceID(behaviour);
            behaviour->label = label;
            behaviour->order = order;
            if (!enabled)
                behaviour->SetEnabled(false);
            m_GameObject->AddComponentInternal(*behaviour);
            return behaviour;
        }

        static std::vector<std::string> TickUpdate()
        {
            Calls().clear();
            GetBehaviourManager().Update();
            return Calls();
        }

        Duroz::GameObject* m_GameObject = nullptr;
    };

    using Names = std::vector<std::string>;
}

TEST_F(BehaviourTest, LowerExecutionOrderRunsFirstWhateverTheJoinOrder)
{
    Make("zero", 0);
    Make("minusOne", -1);
    Make("zeroAgain", 0);
    EXPECT_EQ((Names{ "minusOne.Update", "zero.Update", "zeroAgain.Update" }), TickUpdate());
}

TEST_F(BehaviourTest, EachManagerCallsItsOwnOperation)
{
    Make("a", 0);
    Make("b", 3);
    struct Case
    {
        BaseBehaviourManager& manager;
        const char* operation;
    } cases[] = {
        { GetBehaviourManager(), "Update" },
        { GetFixedBehaviourManager(), "FixedUpdate" },
        { GetLateBehaviourManager(), "LateUpdate" },
        { GetUpdateManager(), "Update" },
    };
    for (const Case& c : cases)
    {
        Calls().clear();
        c.manager.Update();
        EXPECT_EQ((Names{ std::string("a.") + c.operation, std::string("b.") + c.operation }), Calls()) << c.operation;
    }
}

TEST_F(BehaviourTest, DisablingItselfInUpdateStopsAtOnceAndLeavesTheList)
{
    TestBehaviour* self = Make("self", 0);
    Make("other", 0);
    self->onCall = [self]() { self->SetEnabled(false); };
    EXPECT_EQ((Names{ "self.Update", "other.Update" }), TickUpdate());
    EXPECT_FALSE(self->IsListed());
    EXPECT_FALSE(self->IsAddedToManager());
    EXPECT_EQ((Names{ "other.Update" }), TickUpdate());
}

TEST_F(BehaviourTest, DisablingALaterBehaviourOfTheSameOrderSkipsItThisTick)
{
    TestBehaviour* first = Make("first", 0);
    TestBehaviour* second = Make("second", 0);
    Make("third", 0);
    first->onCall = [second]() { second->SetEnabled(false); };
    EXPECT_EQ((Names{ "first.Update", "third.Update" }), TickUpdate());
}

TEST_F(BehaviourTest, EnabledDuringATickRunsFromTheNextTickWhateverItsOrder)
{
    TestBehaviour* enabler = Make("enabler", 0);
    TestBehaviour* later = Make("later", 5, false);
    TestBehaviour* earlier = Make("earlier", -5, false);
    enabler->onCall = [later, earlier]() {
        later->SetEnabled(true);
        earlier->SetEnabled(true);
    };
    EXPECT_EQ((Names{ "enabler.Update" }), TickUpdate());
    enabler->onCall = nullptr;
    EXPECT_EQ((Names{ "earlier.Update", "enabler.Update", "later.Update" }), TickUpdate());
}

TEST_F(BehaviourTest, RemovedAndAddedAgainWithinATickIsNotUpdatedAgain)
{
    TestBehaviour* a = Make("a", 0);
    TestBehaviour* b = Make("b", 0);
    b->onCall = [a]() {
        a->SetEnabled(false);
        a->SetEnabled(true);
    };
    EXPECT_EQ((Names{ "a.Update", "b.Update" }), TickUpdate());
    b->onCall = nullptr;
    // Rejoined at the end of its bucket.
    EXPECT_EQ((Names{ "b.Update", "a.Update" }), TickUpdate());
}

TEST_F(BehaviourTest, SettingTheCurrentValueNeitherJoinsNorLeaves)
{
    TestBehaviour* behaviour = Make("a", 0);
    ASSERT_EQ(1, behaviour->added);
    behaviour->SetEnabled(true);
    EXPECT_EQ(1, behaviour->added);
    EXPECT_EQ(0, behaviour->removed);
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(false);
    EXPECT_EQ(1, behaviour->removed);
    EXPECT_EQ(1, behaviour->added);
}

TEST_F(BehaviourTest, TakesPartOnlyWhileItsGameObjectIsActive)
{
    TestBehaviour* enabled = Make("enabled", 0);
    TestBehaviour* disabled = Make("disabled", 0, false);
    m_GameObject->Deactivate(0);
    EXPECT_FALSE(enabled->IsAddedToManager());
    EXPECT_EQ(1, enabled->removed);
    EXPECT_EQ(0, disabled->removed);
    EXPECT_TRUE(TickUpdate().empty());

    disabled->SetEnabled(true);
    EXPECT_FALSE(disabled->IsAddedToManager());

    m_GameObject->Activate();
    EXPECT_TRUE(enabled->IsAddedToManager());
    EXPECT_TRUE(disabled->IsAddedToManager());
    EXPECT_EQ((Names{ "enabled.Update", "disabled.Update" }), TickUpdate());
}

TEST_F(BehaviourTest, WithoutAGameObjectItNeverJoins)
{
    TestBehaviour* behaviour = DUROZ_NEW(TestBehaviour, kMemBaseObject)();
    AllocateNextLowestInstanceID(behaviour);
    behaviour->AwakeFromLoad(kAwakeCreatedByCode);
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_EQ(0, behaviour->added);
    EXPECT_FALSE(behaviour->IsAddedToManager());
}

TEST_F(BehaviourTest, DestroyingAListedBehaviourLeavesNoNodeBehind)
{
    TestBehaviour* doomed = Make("doomed", 0);
    Make("kept", 0);
    m_GameObject->RemoveComponentAtIndex(m_GameObject->GetComponentIndex(doomed));
    DestroySingleObject(doomed);
    EXPECT_EQ((Names{ "kept.Update" }), TickUpdate());
}

TEST(BehaviourManagerLists, JoiningAgainMovesTheNodeAndRemovingTwiceIsHarmless)
{
    BehaviourManager manager;
    BehaviourListNode first;
    BehaviourListNode second;
    manager.AddBehaviour(first, 0);
    manager.AddBehaviour(second, 0);
    manager.AddBehaviour(first, 2);
    EXPECT_EQ(first.previous, first.next);
    EXPECT_NE(&second, first.next);
    EXPECT_EQ(second.previous, second.next);
    manager.IntegrateLists();
    BaseBehaviourManager::RemoveBehaviour(first);
    EXPECT_FALSE(first.IsInList());
    EXPECT_EQ(nullptr, first.next);
    BaseBehaviourManager::RemoveBehaviour(first);
    EXPECT_TRUE(second.IsInList());
    EXPECT_EQ(second.previous, second.next);
}

TEST(BehaviourManagerLists, DestroyingTheManagerUnlinksItsNodes)
{
    BehaviourListNode pending;
    BehaviourListNode active;
    {
        LateBehaviourManager manager;
        manager.AddBehaviour(active, -1);
        manager.IntegrateLists();
        manager.AddBehaviour(pending, 7);
    }
    EXPECT_FALSE(pending.IsInList());
    EXPECT_FALSE(active.IsInList());
    EXPECT_EQ(nullptr, active.next);
}

TEST_F(BehaviourTest, StoresTheEnabledFlagAsOneAlignedByte)
{
    TestBehaviour* behaviour = Make("a", 0, false);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*behaviour, bytes, kSerializeForInMemoryCopy);
    ASSERT_EQ(4u, bytes.size());
    EXPECT_EQ(0, bytes[0]);

    bytes[0] = 1;
    ReadObjectFromBuffer(*behaviour, bytes, kSerializeForInMemoryCopy);
    EXPECT_TRUE(behaviour->GetEnabled());
    // Read fields take effect at the awake.
    EXPECT_FALSE(behaviour->IsAddedToManager());
    behaviour->AwakeFromLoad(kAwakeCreatedByCode);
    EXPECT_TRUE(behaviour->IsAddedToManager());

    WriteObjectToBuffer(*behaviour, bytes, 0);
    // The game object reference first.
    EXPECT_EQ(12u, bytes.size());
}

TEST_F(BehaviourTest, TypeTreeNamesTheEnabledField)
{
    TestBehaviour* behaviour = Make("a", 0);
    TypeTree tree;
    GenerateTypeTree(*behaviour, tree, 0);
    ASSERT_EQ(2u, tree.m_Children.size());
    const TypeTree& enabled = tree.m_Children.back();
    EXPECT_EQ("m_Enabled", std::string(enabled.m_Name.c_str()));
    EXPECT_EQ("UInt8", std::string(enabled.m_Type.c_str()));
    EXPECT_EQ(1, enabled.m_ByteSize);
    EXPECT_EQ(0x101, enabled.m_MetaFlag & 0x101);
    EXPECT_NE(0, enabled.m_MetaFlag & kAlignBytesFlag);
}
