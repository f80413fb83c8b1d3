/*
 * Checks the filters by name and sender, and the removal of an observer while a post is under way.
 * Observers record through Hear into a Heard of their own, so the tests can tell who was called
 * and in what order. Each test uses a local centre, which keeps the observers of one from hearing
 * the posts of another.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/Application/NotificationCenter.h"

namespace
{
    struct Heard
    {
        std::vector<std::string> names;
        std::vector<const void*> objects;
        std::vector<const void*> userInfos;
        NotificationCenter* center = nullptr;
        // 0 means remove nobody, which works because observer ids start at 1; any other value
        // needs center to be set.
        int removeOnHear = 0;
    };

    void Hear(const Notification& notification, void* userData)
    {
        Heard* heard = static_cast<Heard*>(userData);
        heard->names.push_back(notification.name);
        heard->objects.push_back(notification.object);
        heard->userInfos.push_back(notification.userInfo);
        if (heard->removeOnHear != 0)
            heard->center->RemoveObserver(heard->removeOnHear);
    }
}

TEST(NotificationCenter, ObserversHearTheirNameFromTheirSenderWithObjectAndUserInfo)
{
    NotificationCenter center;
    // Only the addresses matter, as two distinct senders.
    int sender = 0, other = 0;
    StringDictionary info;
    info["url"] = "duroz://open";
    Heard byName, bySender, everything;
    center.AddObserver("kDurozOnOpenURL", nullptr, Hear, &byName);
    center.AddObserver("kDurozOnOpenURL", &sender, Hear, &bySender);
    center.AddObserver(nullptr, nullptr, Hear, &everything);

    center.Post("kDurozOnOpenURL", &sender, &info);
    center.Post("kDurozOnOpenURL", &other, nullptr);
    center.Post("kDurozViewDidRotate", &sender, nullptr);

    // Of the three posts, two carry this name, one of them also comes from the filtered sender,
    // and the observer without filters hears all three.
    EXPECT_EQ(2u, byName.names.size());
    ASSERT_EQ(1u, bySender.names.size()) << "the object filter keeps other senders out";
    EXPECT_EQ(&sender, bySender.objects[0]);
    // Stops the test unless the payload is info itself, since the next line casts the pointer back
    // to a dictionary.
    ASSERT_EQ(&info, bySender.userInfos[0]);
    EXPECT_EQ("duroz://open", static_cast<const StringDictionary*>(bySender.userInfos[0])->at("url"));
    EXPECT_EQ(std::vector<std::string>({ "kDurozOnOpenURL", "kDurozOnOpenURL", "kDurozViewDidRotate" }), everything.names);
}

TEST(NotificationCenter, ARemovedObserverHearsNothingEvenWhenRemovedDuringAPost)
{
    NotificationCenter center;
    Heard first, second;
    first.center = &center;
    center.AddObserver("n", nullptr, Hear, &first);
    const int secondId = center.AddObserver("n", nullptr, Hear, &second);
    first.removeOnHear = secondId;
    // Both observers match when the post begins; the first, added earlier, is called first and
    // removes the second before its turn.
    center.Post("n", nullptr, nullptr);
    EXPECT_EQ(1u, first.names.size());
    EXPECT_TRUE(second.names.empty());
    first.removeOnHear = 0;
    center.Post("n", nullptr, nullptr);
    EXPECT_EQ(2u, first.names.size());
    EXPECT_TRUE(second.names.empty());
}
