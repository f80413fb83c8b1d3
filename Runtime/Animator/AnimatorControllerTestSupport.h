// Shared by the controller tests: the stored controller assets the fixture generator writes,
// animators whose handler counts what their controller tells them, and clips with names.
#pragma once

#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Tests/Support/VavizavChecks.h"

class ControllerTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        // Count in the animator's place.
        m_Forwarder = const_cast<MessageForwarder*>(GetMessageHandler().GetForwarder(kClassID_Animator));
        m_Original = m_Forwarder->GetHandler(kOnDidModifyAnimatorController.messageID);
        Told().clear();
        m_Forwarder->RegisterMessageCallback(
            kOnDidModifyAnimatorController.messageID, [](Object* receiver, int, MessageData*) { Told().push_back(receiver); }, 0);
    }

    void TearDown() override
    {
        m_Forwarder->RegisterMessageCallback(kOnDidModifyAnimatorController.messageID, m_Original, 0);
        ObjectModelTest::TearDown();
    }

    // The animators told "OnDidModifyAnimatorController", in order.
    static std::vector<Object*>& Told()
    {
        static std::vector<Object*> told;
        return told;
    }

    static dynamic_array<uint8_t> AssetBytes(const std::string& name)
    {
        return VavizavChecks::ReadFixtureFile(ControllerConstantFixtureFolder() + "/" + name + ".bytes");
    }

    // The stored asset with its two clip references pointing at the given clips.
    static dynamic_array<uint8_t> AssetWithClips(AnimationClip* first, AnimationClip* second)
    {
        return VavizavChecks::ControllerWithClips("asset", first != nullptr ? first->GetInstanceID() : 0, second != nullptr ? second->GetInstanceID() : 0);
    }

    AnimatorController* LoadController(const dynamic_array<uint8_t>& bytes)
    {
        AnimatorController* controller = Create<AnimatorController>();
        ReadObjectFromBuffer(*controller, bytes);
        controller->AwakeFromLoad(kAwakeLoadedOnMainThread);
        return controller;
    }

    AnimationClip* NamedClip(const char* name)
    {
        AnimationClip* clip = Create<AnimationClip>();
        clip->SetName(name);
        return clip;
    }

    Object* NewAnimator() { return CreateObjectFromClassID(kClassID_Animator, 0, kMemBaseObject, kCreateObjectDefault); }

private:
    MessageForwarder* m_Forwarder = nullptr;
    MessageCallback m_Original = nullptr;
};
