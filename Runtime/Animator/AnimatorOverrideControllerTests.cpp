/*
 * Tests that an override controller answers with its base controller's data while swapping clips
 * pair by pair, and that changes reach the objects depending on it. The tests put override
 * controllers over base controllers and compare clip lists as instance IDs, so order and missing
 * clips show in one comparison. The notification test reads Told(), which gathers the objects told
 * until it is cleared, so it is emptied between steps. Stored data is tested by reading bytes into
 * a fresh controller and then calling AwakeFromLoad, the order a loaded controller needs.
 */
#include <gtest/gtest.h>
#include "Runtime/Animator/AnimatorControllerTestSupport.h"
#include "Runtime/Animator/AnimatorOverrideController.h"
#include "Runtime/Animator/vavizav/StringTable.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    // An override controller over a stored controller whose two clips are given.
    class AnimatorOverrideControllerTest : public ControllerTest
    {
    protected:
        // Goes through SetController instead of filling the field, so the new controller is also
        // linked into the base's dependants.
        AnimatorOverrideController* Over(RuntimeAnimatorController* base)
        {
            AnimatorOverrideController* over = Create<AnimatorOverrideController>();
            over->SetController(base);
            return over;
        }

        // Turns clips into instance IDs by position. A reference that no longer resolves to a clip
        // becomes 0 instead of being left out, so the list keeps its length and shows which entry
        // is missing.
        static std::vector<int> IDs(const RuntimeAnimatorController::Clips& clips)
        {
            std::vector<int> ids;
            for (const PPtr<AnimationClip>& clip : clips)
                ids.push_back(static_cast<AnimationClip*>(clip) != nullptr ? clip.GetInstanceID() : 0);
            return ids;
        }
    };
}

TEST_F(AnimatorOverrideControllerTest, NameLookupsFindTheFirstBaseClipAndPairsReplaceIt)
{
    // Two base clips share a name on purpose: a lookup by name has to settle on the one with the
    // lower clip index.
    AnimationClip* first = NamedClip("Walk");
    AnimationClip* second = NamedClip("Walk");
    AnimationClip* replacement = NamedClip("Sneak");
    AnimatorController* base = LoadController(AssetWithClips(first, second));
    AnimatorOverrideController* over = Over(base);
    EXPECT_EQ(base->GetAsset(), over->GetAsset());
    EXPECT_EQ("Base Layer", over->StringFromID(vavizav::NameHash("Base Layer")));
    // Without a pair even the effective lookup gives null, not the base clip, so null here does
    // not mean that nothing plays.
    EXPECT_EQ(nullptr, over->GetClipByName("Walk", true)) << "no pair yet";
    EXPECT_EQ(nullptr, over->GetClipByName("Run", true));

    over->SetClipByName("Walk", replacement);
    ASSERT_EQ(1u, over->GetOverrides().size());
    EXPECT_EQ(first->GetInstanceID(), over->GetOverrides()[0].m_OriginalClip.GetInstanceID());
    EXPECT_EQ(replacement, over->GetClipByName("Walk", false));
    EXPECT_EQ(replacement, over->GetClip(second, true)) << "by the clip's name, so the first of that name";
    // The pair refers to the first clip itself, not to its name, so only entry 0 is replaced and
    // the second "Walk" still plays.
    EXPECT_EQ((std::vector<int>{ replacement->GetInstanceID(), second->GetInstanceID() }), IDs(over->GetAnimationClips()));
    EXPECT_EQ((std::vector<int>{ first->GetInstanceID(), second->GetInstanceID() }), IDs(over->GetOriginalClips()));

    // A second set replaces the pair's clip; a missing base clip changes nothing.
    over->SetClip(first, second);
    over->SetClipByName("Run", replacement);
    ASSERT_EQ(1u, over->GetOverrides().size());
    EXPECT_EQ(second, over->GetClipByName("Walk", false));
}

TEST_F(AnimatorOverrideControllerTest, ADeletedOverridePlaysTheBaseClipButIsStillRegisteredAsMissing)
{
    AnimationClip* walk = NamedClip("Walk");
    AnimationClip* run = NamedClip("Run");
    AnimationClip* sprint = NamedClip("Sprint");
    AnimatorOverrideController* over = Over(LoadController(AssetWithClips(walk, run)));
    over->SetClipByName("Run", sprint);
    // The pair outlives the clip: it stays in the list with a reference that resolves to nothing,
    // which is what the lookups below tell apart.
    DestroyObjectImmediate(sprint);

    EXPECT_EQ((std::vector<int>{ walk->GetInstanceID(), run->GetInstanceID() }), IDs(over->GetAnimationClips()));
    // Playing falls back to the base clip, giving walk and run, while registering keeps the
    // unresolved override, giving walk and 0.
    EXPECT_EQ((std::vector<int>{ walk->GetInstanceID(), 0 }), IDs(over->GetAnimationClipsToRegister()));
    EXPECT_EQ(nullptr, over->GetClipByName("Run", false)) << "the stored reference";
    EXPECT_EQ(run, over->GetClipByName("Run", true)) << "the clip that plays";
}

TEST_F(AnimatorOverrideControllerTest, WithoutABaseControllerThereIsNothingToOverride)
{
    AnimationClip* walk = NamedClip("Walk");
    AnimatorOverrideController* over = Create<AnimatorOverrideController>();
    // With no base there is no clip named "Walk" to pair with, so the call stores nothing, even
    // though such a clip exists.
    over->SetClipByName("Walk", walk);
    EXPECT_TRUE(over->GetOverrides().empty());
    EXPECT_EQ(nullptr, over->GetAsset());
    EXPECT_EQ(nullptr, over->GetAnimationSetBindings());
    EXPECT_TRUE(over->GetAnimationClips().empty());
    EXPECT_EQ("", over->StringFromID(vavizav::NameHash("Base Layer")));
}

TEST_F(AnimatorOverrideControllerTest, ChangesOfTheBaseOrItsClipsDropTheSetAndTellTheDependants)
{
    AnimationClip* walk = NamedClip("Walk");
    AnimationClip* run = NamedClip("Run");
    AnimationClip* sprint = NamedClip("Sprint");
    AnimatorController* base = LoadController(AssetWithClips(walk, run));
    AnimatorController* other = LoadController(AssetWithClips(run, walk));
    AnimatorOverrideController* over = Over(base);
    // SetController has already linked the override controller to its base, before any bindings
    // are built.
    EXPECT_EQ(1u, base->GetDependants().GetSize());
    Object* first = NewAnimator();
    Object* second = NewAnimator();
    // Two dependants are registered so that the order of telling is visible: the one linked last
    // is told first, hence second before first in the expectations.
    UserListNode firstUse(first), secondUse(second);
    firstUse.SetTarget(&over->GetDependants());
    secondUse.SetTarget(&over->GetDependants());

    // The set is built on first use, registering the clips it plays.
    ASSERT_NE(nullptr, over->GetAnimationSetBindings());
    EXPECT_EQ(2u, over->GetClipDependencies().GetSize());
    EXPECT_EQ(3u, run->GetUserList().GetSize()) << "the two stored controllers and the override";

    // A pair: the set is rebuilt on the next use with the new clip.
    over->SetClipByName("Run", sprint);
    EXPECT_EQ(std::vector<Object*>({ second, first }), Told());
    // Changing a pair only drops the set. The new clip gains its user when GetAnimationSetBindings
    // builds the set again.
    EXPECT_EQ(0u, sprint->GetUserList().GetSize()) << "not before the next use";
    ASSERT_NE(nullptr, over->GetAnimationSetBindings());
    EXPECT_EQ(1u, sprint->GetUserList().GetSize());

    // A clip changes: the override hears it from the clip and again through the base controller.
    Told().clear();
    // One change arrives by two routes, and each arrival tells both dependants, which makes four
    // entries.
    walk->ClipWasModified();
    EXPECT_EQ(std::vector<Object*>({ second, first, second, first }), Told());

    // Another base controller: unlinked from the old one, linked to the new one, dependants told.
    Told().clear();
    over->SetController(other);
    EXPECT_EQ(0u, base->GetDependants().GetSize());
    EXPECT_EQ(1u, other->GetDependants().GetSize());
    EXPECT_EQ(std::vector<Object*>({ second, first }), Told());
    // The other base holds the same two clips in reverse order, so the swapped IDs prove that the
    // list comes from the new base.
    EXPECT_EQ((std::vector<int>{ run->GetInstanceID(), walk->GetInstanceID() }), IDs(over->GetOriginalClips()));
    Told().clear();
    over->SetController(other);
    EXPECT_TRUE(Told().empty()) << "unchanged";
}

TEST_F(AnimatorOverrideControllerTest, AControllerLeadingBackToItselfIsRefusedOrTreatedAsNone)
{
    AnimatorController* base = LoadController(AssetBytes("asset"));
    AnimatorOverrideController* a = Over(base);
    AnimatorOverrideController* b = Over(a);
    EXPECT_EQ(base->GetAsset(), b->GetAsset()) << "through another override controller";
    // b already stands over a, so accepting this would make a lead to b and back to a. The refusal
    // leaves the earlier base in place.
    a->SetController(b);
    EXPECT_EQ(base, a->GetController()) << "a circle is refused";
    a->SetController(a);
    EXPECT_EQ(base, a->GetController());

    // Stored so: the controller is its own base.
    AnimatorOverrideController* loaded = Create<AnimatorOverrideController>();
    StoredBytes bytes;
    // SetController refuses such a link, so the bytes are written by hand: the name, the
    // controller's own ID as its base, and a pair count of 0.
    bytes.String("Loop").Reference(loaded->GetInstanceID()).Int(0);
    ReadObjectFromBuffer(*loaded, bytes.Array());
    loaded->AwakeFromLoad(kAwakeLoadedOnMainThread);
    // The stored reference is kept as read. GetController is what treats the circle as no base,
    // and the getters below then answer null or empty instead of going round without end.
    EXPECT_EQ(loaded, loaded->GetOverrideBase());
    EXPECT_EQ(nullptr, loaded->GetController());
    EXPECT_EQ(nullptr, loaded->GetAsset());
    EXPECT_TRUE(loaded->GetAnimationClips().empty());
    EXPECT_EQ(nullptr, loaded->GetAnimationSetBindings());
    EXPECT_EQ(0u, loaded->GetDependants().GetSize()) << "not linked into itself";
}

TEST_F(AnimatorOverrideControllerTest, PairsAreStoredAfterTheControllerAndReadBack)
{
    AnimationClip* walk = NamedClip("Walk");
    AnimationClip* run = NamedClip("Run");
    AnimatorController* base = LoadController(AssetWithClips(walk, run));
    AnimatorOverrideController* over = Over(base);
    over->SetName("Night");
    over->SetClipByName("Walk", run);
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*over, written);
    StoredBytes expected;
    // The layout is name, base controller, pair count, then the original clip before its override
    // for each pair. Swapping the two transfers in AnimationClipOverride would break this
    // expectation.
    expected.String("Night").Reference(base->GetInstanceID()).Int(1).Reference(walk->GetInstanceID()).Reference(run->GetInstanceID());
    EXPECT_EQ(expected.Bytes(), ToBytes(written));

    AnimatorOverrideController* read = Create<AnimatorOverrideController>();
    ReadObjectFromBuffer(*read, written);
    read->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ(base, read->GetController());
    EXPECT_EQ(run, read->GetClipByName("Walk", false));
    // Both the written and the read controller now depend on the base, so loading makes the link
    // as SetController does.
    EXPECT_EQ(2u, base->GetDependants().GetSize());
}
