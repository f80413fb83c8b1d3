/*
 * Exercises RectTransform on game objects: calculated and cached rects, the transform's position,
 * broadcasts, reparenting, sprite fitting and stored bytes. Rect messages arrive through script
 * behaviour hooks that append to one shared list; SetUp installs the hooks and empties the list,
 * and TearDown removes the hooks. MakeRect returns a component that has already been laid out, so
 * a test that then sets fields has to apply them before it looks at the transform or the cached
 * rect. Tests that count messages clear the list once their hierarchy is built.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/Canvas/RectTransform.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/ReferenceModel.h"

namespace
{
    using UI::RectTransform;

    struct HeardMessage
    {
        std::string message;
        std::string receiver;
        int argument;
    };

    std::vector<HeardMessage>& Heard()
    {
        // The static outlives each test, which is why SetUp has to clear it.
        static std::vector<HeardMessage> heard;
        return heard;
    }

    bool IsRectMessage(int messageID)
    {
        return messageID == kOnRectTransformDimensionsChange.messageID || messageID == kOnRectTransformRemoved.messageID ||
               messageID == kOnTransformChanged.messageID;
    }

    void HandleScripted(Object* receiver, int messageID, MessageData* data)
    {
        if (!IsRectMessage(messageID))
            return;
        // The payload is read only when it is tagged as an int; otherwise 0 is recorded.
        const int argument = data != nullptr && data->parameterClassID == kMessageParameterInt ? (int)data->value : 0;
        Heard().push_back({ GetMessageHandler().MessageIDToName(messageID), static_cast<Duroz::Component*>(receiver)->GetName(), argument });
    }

    bool CanHandleScripted(Object*, int messageID, MessageData*)
    {
        return IsRectMessage(messageID);
    }

    // With no receiver given, a message counts whoever heard it, which lets a test assert that
    // nobody did.
    int CountHeard(const char* message, const char* receiver = nullptr)
    {
        int count = 0;
        for (const HeardMessage& heard : Heard())
            count += heard.message == message && (receiver == nullptr || heard.receiver == receiver) ? 1 : 0;
        return count;
    }
}

class RectTransformTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        SetScriptBehaviourMessageHooks(ScriptBehaviourMessageHooks{ &HandleScripted, &CanHandleScripted });
        Heard().clear();
    }

    void TearDown() override
    {
        // Removed before the base tears the objects down, so nothing sent during that is recorded.
        SetScriptBehaviourMessageHooks(ScriptBehaviourMessageHooks{ nullptr, nullptr });
        HierarchyTest::TearDown();
    }

    // A game object with a RectTransform; one that listens hears the rect messages.
    RectTransform* MakeRect(const char* name, Transform* parent = nullptr, bool listening = false)
    {
        Transform* transform = MakeTransform(name, parent);
        GameObject* gameObject = transform->GetGameObject();
        // The listener goes on before the RectTransform, so it can also hear what that component
        // sends while being added.
        if (listening)
            AddComponent(*gameObject, kClassID_MonoBehaviour, nullptr);
        return static_cast<RectTransform*>(AddComponent(*gameObject, kClassID_RectTransform, nullptr));
    }

    static Transform* TransformOfRect(RectTransform* rect) { return rect->GetGameObject()->QueryComponentExact<Transform>(); }

    static void ExpectRect(const Rectf& expected, const Rectf& actual)
    {
        EXPECT_FLOAT_EQ(expected.x, actual.x);
        EXPECT_FLOAT_EQ(expected.y, actual.y);
        EXPECT_FLOAT_EQ(expected.width, actual.width);
        EXPECT_FLOAT_EQ(expected.height, actual.height);
    }
};

TEST_F(RectTransformTest, DefaultsCentreAHundredUnitSquareOnTheTransform)
{
    RectTransform* rect = MakeRect("Square");
    // No parent means a zero parent rect, so x is 0 + 0 - 100 * 0.5 = -50. The pivot point is then
    // at 0, which makes the cached rect the same.
    ExpectRect(Rectf(-50.0f, -50.0f, 100.0f, 100.0f), rect->CalculateRect());
    ExpectRect(Rectf(-50.0f, -50.0f, 100.0f, 100.0f), rect->GetCachedRect());
    EXPECT_EQ(0.0f, TransformOfRect(rect)->GetLocalPosition().x);
    EXPECT_EQ(0.0f, TransformOfRect(rect)->GetLocalPosition().y);
}

TEST_F(RectTransformTest, StretchedAnchorsFillTheParentAndPlaceThePivot)
{
    RectTransform* parent = MakeRect("Parent");
    parent->SetSizeDelta(Vector2f(200.0f, 100.0f));
    parent->SetPivot(Vector2f(0.0f, 0.0f));
    parent->UpdateRectTransform();
    ExpectRect(Rectf(0.0f, 0.0f, 200.0f, 100.0f), parent->GetCachedRect());

    RectTransform* child = MakeRect("Child", TransformOfRect(parent));
    child->SetAnchorMin(Vector2f(0.0f, 0.0f));
    child->SetAnchorMax(Vector2f(1.0f, 1.0f));
    // A zero size delta leaves the size to the anchors alone: 0 + (200 - 0) wide.
    child->SetSizeDelta(Vector2f(0.0f, 0.0f));
    // Awoken as created by code, it took its transform's position, which its first awake moved.
    child->SetPosition(Vector2f(0.0f, 0.0f));
    child->UpdateRectTransform();
    ExpectRect(Rectf(0.0f, 0.0f, 200.0f, 100.0f), child->CalculateRect());
    EXPECT_FLOAT_EQ(100.0f, TransformOfRect(child)->GetLocalPosition().x);
    EXPECT_FLOAT_EQ(50.0f, TransformOfRect(child)->GetLocalPosition().y);
    // The cached rect is relative to the pivot point at (100, 50), so x is 0 - 100 and y is 0 -
    // 50.
    ExpectRect(Rectf(-100.0f, -50.0f, 200.0f, 100.0f), child->GetCachedRect());

    // A change of the parent reaches the stretched child.
    parent->SetSizeDelta(Vector2f(300.0f, 100.0f));
    parent->UpdateRectTransform();
    // The width is 0 + 300 and the pivot point 300 * 0.5, with no call on the child itself.
    EXPECT_FLOAT_EQ(300.0f, child->GetCachedRect().width);
    EXPECT_FLOAT_EQ(150.0f, TransformOfRect(child)->GetLocalPosition().x);
}

TEST_F(RectTransformTest, ReadingAnEmptyCachedRectComputesItAndMovesTheTransform)
{
    RectTransform* rect = MakeRect("Point");
    rect->SetSizeDelta(Vector2f(0.0f, 0.0f));
    rect->SetPosition(Vector2f(5.0f, 7.0f));
    // The rect lies at (5, 7) without a size; relative to its pivot point, also (5, 7), it is all
    // zeros, the value GetRect takes for uncomputed.
    rect->UpdateRectTransform();
    ExpectRect(Rectf(), rect->GetCachedRect());
    // Moving the transform directly leaves m_Position alone, so the read below puts x and y back
    // to 5 and 7, while z, which the layout does not drive, stays 3.
    TransformOfRect(rect)->SetLocalPosition(Vector3f(1.0f, 1.0f, 3.0f));
    ExpectRect(Rectf(), rect->GetRect());
    EXPECT_FLOAT_EQ(5.0f, TransformOfRect(rect)->GetLocalPosition().x);
    EXPECT_FLOAT_EQ(7.0f, TransformOfRect(rect)->GetLocalPosition().y);
    EXPECT_FLOAT_EQ(3.0f, TransformOfRect(rect)->GetLocalPosition().z);
}

TEST_F(RectTransformTest, OnlyAChangeBroadcastsAndMovesNotifyWithTheRectMask)
{
    RectTransform* parent = MakeRect("Parent", nullptr, true);
    MakeRect("Child", TransformOfRect(parent), true);
    // Building the two rects already applied them, so the list is emptied and the next update
    // finds nothing to change.
    Heard().clear();
    parent->UpdateRectTransform();
    EXPECT_EQ(0, CountHeard("OnRectTransformDimensionsChange")) << "nothing changed";

    // A move alone leaves the cached rect equal, yet it is still broadcast.
    parent->SetPosition(Vector2f(10.0f, 0.0f));
    parent->UpdateRectTransform();
    EXPECT_EQ(1, CountHeard("OnRectTransformDimensionsChange", "Parent"));
    EXPECT_EQ(1, CountHeard("OnRectTransformDimensionsChange", "Child")) << "to every descendant";
    // The move's notification carries the rect mask (a Light records what it hears).
    AddComponent(*parent->GetGameObject(), kClassID_Light, nullptr);
    RecordedMessages().clear();
    parent->SetPosition(Vector2f(20.0f, 0.0f));
    parent->UpdateRectTransform();
    std::vector<intptr_t> masks;
    for (const RecordedMessage& recorded : RecordedMessages())
    {
        // Messages of other kinds and those to the child are left out; what remains must be
        // exactly one notification.
        if (recorded.handler == "Light" && recorded.messageID == kOnTransformChanged.messageID && recorded.receiver->GetInstanceID() != 0 &&
            static_cast<Duroz::Component*>(recorded.receiver)->GetGameObject() == parent->GetGameObject())
            masks.push_back(recorded.value);
    }
    EXPECT_EQ(std::vector<intptr_t>{ RectTransform::kRectTransformMoveMask }, masks);

    // A NaN z never equals itself: every application moves.
    Transform* transform = TransformOfRect(parent);
    transform->SetLocalPosition(Vector3f(10.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()));
    // m_Position still says 20, so the first call would move x from 10 in any case; the second
    // finds x and y in place and moves only because of the NaN. The rect is unchanged, so
    // kRectChanged stays unset.
    EXPECT_EQ(RectTransform::kTransformMoved, parent->ApplyRect());
    EXPECT_EQ(RectTransform::kTransformMoved, parent->ApplyRect());
}

TEST_F(RectTransformTest, ReparentingKeepsTheSizeAndTheWorldPosition)
{
    RectTransform* first = MakeRect("First");
    first->SetSizeDelta(Vector2f(200.0f, 100.0f));
    first->UpdateRectTransform();
    RectTransform* second = MakeRect("Second");
    second->SetSizeDelta(Vector2f(50.0f, 40.0f));
    second->SetPosition(Vector2f(300.0f, -20.0f));
    second->UpdateRectTransform();

    RectTransform* child = MakeRect("Child", TransformOfRect(first));
    child->SetAnchorMin(Vector2f(0.0f, 0.0f));
    child->SetAnchorMax(Vector2f(1.0f, 1.0f));
    // Under the first parent the child is 200 - 20 = 180 wide and 100 - 10 = 90 high, with its
    // pivot point at local (5, 3).
    child->SetSizeDelta(Vector2f(-20.0f, -10.0f));
    child->SetPosition(Vector2f(5.0f, 3.0f));
    child->UpdateRectTransform();
    const Rectf before = child->GetRect();
    const Vector3f world = TransformOfRect(child)->GetPosition();

    // SetParent runs the two hooks around the change. Under the second parent the width would be
    // 50 - 20 = 30, so the size delta grows by 150 to 130, and 50 + 130 is 180 again. The new
    // parent sits at (300, -20), so m_Position becomes (-295, 23).
    ASSERT_TRUE(TransformOfRect(child)->SetParent(TransformOfRect(second), kWorldPositionStays));
    EXPECT_NEAR(before.width, child->GetCachedRect().width, 1e-3f);
    EXPECT_NEAR(before.height, child->GetCachedRect().height, 1e-3f);
    const Vector3f after = TransformOfRect(child)->GetPosition();
    EXPECT_NEAR(world.x, after.x, 1e-3f);
    EXPECT_NEAR(world.y, after.y, 1e-3f);
    EXPECT_NEAR(world.z, after.z, 1e-3f);
}

TEST_F(RectTransformTest, RemovalOperationTellsTheHierarchy)
{
    RectTransform* parent = MakeRect("Parent", nullptr, true);
    MakeRect("Child", TransformOfRect(parent), true);
    Heard().clear();
    // Operation 1 stays silent; operation 2 broadcasts, and the component's own game object hears
    // it as well as the child.
    parent->Deactivate(1);
    EXPECT_EQ(0, CountHeard("OnRectTransformRemoved"));
    parent->Deactivate(2);
    EXPECT_EQ(1, CountHeard("OnRectTransformRemoved", "Parent"));
    EXPECT_EQ(1, CountHeard("OnRectTransformRemoved", "Child"));
}

TEST_F(RectTransformTest, FittedDefaultsTakeTheSpriteSizeInUnits)
{
    Texture2D* texture = Create<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32, 0, 1, 0));
    Sprite* sprite = Create<Sprite>();
    sprite->Initialize(texture, Rectf(0, 0, 64, 32), Vector2f(0.25f, 0.5f), 100.0f, 0, 0, Vector4f());
    sprite->AwakeFromLoad(kAwakeCreatedByCode);
    GameObject* withSprite = MakeGameObject("Sprite");
    SpriteRenderer* renderer = static_cast<SpriteRenderer*>(AddComponent(*withSprite, kClassID_SpriteRenderer, nullptr));
    ASSERT_NE(nullptr, renderer);
    // The sprite has to be on the renderer before the RectTransform is added, because PostReset
    // fits the size during the adding.
    renderer->SetSprite(PPtr<Sprite>(sprite));
    RectTransform* fitted = static_cast<RectTransform*>(AddComponent(*withSprite, kClassID_RectTransform, nullptr));
    EXPECT_FLOAT_EQ(0.64f, fitted->GetSizeDelta().x);
    EXPECT_FLOAT_EQ(0.32f, fitted->GetSizeDelta().y);
    // The bounds start 0.16 left of the origin, and 0.16 / 0.64 is 0.25; the float steps on the
    // way call for a tolerance.
    EXPECT_NEAR(0.25f, fitted->GetPivot().x, 1e-5f) << "the sprite's own pivot";
    EXPECT_NEAR(0.5f, fitted->GetPivot().y, 1e-5f);

    GameObject* empty = MakeGameObject("Empty");
    AddComponent(*empty, kClassID_SpriteRenderer, nullptr);
    RectTransform* unit = static_cast<RectTransform*>(AddComponent(*empty, kClassID_RectTransform, nullptr));
    EXPECT_EQ(Vector2f(1.0f, 1.0f), unit->GetSizeDelta()) << "a renderer without a sprite";
    EXPECT_EQ(Vector2f(100.0f, 100.0f), MakeRect("Plain")->GetSizeDelta()) << "no renderer";
}

TEST_F(RectTransformTest, TheTenFloatsFollowTheComponentInTheStoredBytes)
{
    RectTransform* rect = MakeRect("Stored");
    // Ten different values, so a swapped or shifted field cannot pass unnoticed.
    const float values[10] = { 0.1f, 0.2f, 0.3f, 0.4f, 5.0f, 6.0f, 70.0f, 80.0f, 0.25f, 0.75f };
    rect->SetAnchorMin(Vector2f(values[0], values[1]));
    rect->SetAnchorMax(Vector2f(values[2], values[3]));
    rect->SetPosition(Vector2f(values[4], values[5]));
    rect->SetSizeDelta(Vector2f(values[6], values[7]));
    rect->SetPivot(Vector2f(values[8], values[9]));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*rect, bytes);
    ASSERT_GE(bytes.size(), sizeof(values));
    // Compared from the end of the buffer, so the test does not depend on how many bytes the base
    // class writes first.
    EXPECT_EQ(0, std::memcmp(bytes.data() + bytes.size() - sizeof(values), values, sizeof(values)));

    RectTransform* loaded = Create<RectTransform>();
    ReadObjectFromBuffer(*loaded, bytes);
    EXPECT_EQ(Vector2f(values[0], values[1]), loaded->GetAnchorMin());
    EXPECT_EQ(Vector2f(values[2], values[3]), loaded->GetAnchorMax());
    EXPECT_EQ(Vector2f(values[4], values[5]), loaded->GetPosition());
    EXPECT_EQ(Vector2f(values[6], values[7]), loaded->GetSizeDelta());
    EXPECT_EQ(Vector2f(values[8], values[9]), loaded->GetPivot());
    dynamic_array<uint8_t> again(kMemTempAlloc);
    WriteObjectToBuffer(*loaded, again);
    ASSERT_EQ(bytes.size(), again.size());
    EXPECT_EQ(0, std::memcmp(bytes.data(), again.data(), bytes.size()));
}

// A detached rect transform written by a writer of its own (Tests/Fixtures/canvas_stored_gen.py):
// the ten floats land in their fields and the object writes the same bytes back.
TEST_F(RectTransformTest, TheModelsStoredRectReadsBackAndWritesTheSameBytes)
{
    // The same decimal text goes to the generator and through std::stof below, so both sides start
    // from equal values; -5 covers the sign.
    const std::vector<std::string> values = { "0.1", "0.2", "0.3", "0.4", "-5", "6.5", "70", "80", "0.25", "0.75" };
    std::vector<std::string> arguments = { "rect" };
    arguments.insert(arguments.end(), values.begin(), values.end());
    const std::vector<uint8_t> stored = RunReferenceModelBytes("canvas_stored_gen.py", arguments);
    // The ten floats take 40 of these bytes, after 8 from the base class. A wrong size ends the
    // test before anything is read from the buffer.
    ASSERT_EQ(48u, stored.size()) << "the model did not run";
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(stored.begin(), stored.end());
    RectTransform* loaded = Create<RectTransform>();
    ReadObjectFromBuffer(*loaded, bytes);
    // Takes values i and i + 1, so the even indexes give the x and y of each field in stored
    // order.
    auto pair = [&](int i) { return Vector2f(std::stof(values[i]), std::stof(values[i + 1])); };
    EXPECT_EQ(pair(0), loaded->GetAnchorMin());
    EXPECT_EQ(pair(2), loaded->GetAnchorMax());
    EXPECT_EQ(pair(4), loaded->GetPosition());
    EXPECT_EQ(pair(6), loaded->GetSizeDelta());
    EXPECT_EQ(pair(8), loaded->GetPivot());
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*loaded, written);
    EXPECT_EQ(stored, std::vector<uint8_t>(written.begin(), written.end()));
}
