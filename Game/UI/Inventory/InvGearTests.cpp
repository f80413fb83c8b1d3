// Item catalogs and equipment, hosted (the inventory probe's catalogs 1 and 2 and its hero with
// two mounts of slot 3, Tests/Managed/UI/InventoryProbe.cs).
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// The probes call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    const int kCap = 2 * 65536 + 5;
    const int kSword = 2 * 65536 + 6;
    const int kRing = 2 * 65536 + 7;
    const int kNoSlotCap = 1 * 65536 + 5;

    class InvGearTest : public UIPanelTest
    {
    protected:
        void SetUp() override
        {
            UIPanelTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            Probe("InventoryProbe", "Make");
        }
        std::string Put(int slot, int id) { return ProbeText("InventoryProbe", "Put", { &slot, &id }); }
        std::string Wear(int id) { return ProbeText("InventoryProbe", "Wear", { &id }); }
        std::string Queries(int slot) { return ProbeText("InventoryProbe", "Queries", { &slot }); }
        std::string Lookup(int id) { return ProbeText("InventoryProbe", "Lookup", { &id }); }
        int FullId(const char* title)
        {
            MonoObject* r = Probe("InventoryProbe", "FullIdOf", { String(title) });
            return r != nullptr ? *static_cast<int*>(mono_object_unbox(r)) : -2;
        }
    };
}

TEST_F(InvGearTest, IdentifiersFindTheirCatalogAndEntry)
{
    EXPECT_EQ("Cap/1", Lookup(kCap));
    EXPECT_EQ("Sword/3", Lookup(kSword));
    EXPECT_EQ("Cap/0", Lookup(kNoSlotCap));
    EXPECT_EQ("none", Lookup(3 * 65536 + 5)) << "no catalog 3";
    EXPECT_EQ("none", Lookup(2 * 65536 + 9));
    EXPECT_EQ("none", Lookup(-65536 + 5)) << "a negative id shifts to catalog -1";
    EXPECT_EQ("Ring/7", ProbeText("InventoryProbe", "FindByTitle", { String("Ring") }));
    EXPECT_EQ("none", ProbeText("InventoryProbe", "FindByTitle", { String("ring") })) << "case-sensitive";
    EXPECT_EQ(kRing, FullId("Ring"));
    MonoObject* loose = Probe("InventoryProbe", "FullIdOfLoose");
    ASSERT_NE(nullptr, loose);
    EXPECT_EQ(-1, *static_cast<int*>(mono_object_unbox(loose)));
    EXPECT_EQ("True False 2", ProbeText("InventoryProbe", "CatalogCaching")) << "cached until a catalog is disabled, then made anew";
}

TEST_F(InvGearTest, PuttingInASlotShowsTheModelAtEveryMount)
{
    const std::string sword = std::to_string(kSword);
    EXPECT_EQ("False none", Queries(3)) << "before any equip";
    EXPECT_EQ("none | none none " + sword + " none none none none none", Put(3, kSword));
    const std::string models = ProbeText("InventoryProbe", "Models");
    EXPECT_EQ(0u, models.find("Hand0:True,True,100,")) << models << ": parented at zero, tinted red";
    EXPECT_NE(std::string::npos, models.find(" Hand1:True,True,100,")) << models;
    EXPECT_EQ("True " + sword, Queries(3));
    // Another sword: the one before comes back, the model stays the same instance.
    EXPECT_EQ(sword + " | none none " + sword + " none none none none none", Put(3, kSword));
    EXPECT_EQ(models, ProbeText("InventoryProbe", "Models"));
    // Emptied: the models go.
    EXPECT_EQ(sword + " | none none none none none none none none", Put(3, 0));
    Frame();
    EXPECT_EQ("Hand0:none Hand1:none", ProbeText("InventoryProbe", "Models"));
}

TEST_F(InvGearTest, WrongSlotsAndUnknownItemsAreRefused)
{
    FullLogRecorder log;
    const std::string sword = std::to_string(kSword);
    EXPECT_EQ(sword + " | no slots", Put(1, kSword)) << "the wrong slot: returned, nothing changes";
    const int odd = 2 * 65536 + 8;
    EXPECT_EQ(std::to_string(odd) + " | no slots", Put(9, odd)) << "a slot beyond the equipment";
    EXPECT_EQ("", log.Describe()) << "no warning for either";
    EXPECT_EQ(std::to_string(kNoSlotCap) + " | no slots", Wear(kNoSlotCap));
    EXPECT_NE(std::string::npos, log.Describe().find("Sturdy Cap")) << log.Describe();
    const int unknown = 3 * 65536 + 1;
    EXPECT_EQ(std::to_string(unknown) + " | no slots", Wear(unknown));
    EXPECT_NE(std::string::npos, log.Describe().find(std::to_string(unknown))) << log.Describe();

    // Empty slots before the ring's: still found.
    Wear(kRing);
    EXPECT_EQ("True " + std::to_string(kRing), Queries(7));
    EXPECT_EQ("False none", Queries(0));
}

TEST_F(InvGearTest, StartItemsAreWornAtRandomGradeAndLevelThenTheStarterGoes)
{
    FullLogRecorder log;
    const int unknown = 3 * 65536 + 1;
    Probe("InventoryProbe", "EquipOnStart", { String(std::to_string(kCap) + "," + std::to_string(unknown) + "," + std::to_string(kRing)) });
    Frame();
    EXPECT_EQ("True " + std::to_string(kCap) + ":True:True " + std::to_string(kRing) + ":True:True", ProbeText("InventoryProbe", "Starter"));
    const std::string logged = log.Describe();
    EXPECT_NE(std::string::npos, logged.find(std::to_string(unknown))) << logged;
    EXPECT_EQ(logged.find("No catalog holds"), logged.rfind("No catalog holds")) << "one warning";
}

TEST_F(InvGearTest, TheRandomEquipperWearsAnItemOfTheFirstCatalogAndStays)
{
    Probe("InventoryProbe", "RandomEquipper");
    Frame();
    EXPECT_EQ("True " + std::to_string(kSword) + " True True", ProbeText("InventoryProbe", "RandomlyWorn"));
}

namespace
{
    class UIInvSlotTest : public InvGearTest
    {
    protected:
        void SetUp() override
        {
            InvGearTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            Probe("InventoryProbe", "MakeSlots");
            Frame();
        }
        void Send(const char* place, const char* message) { Probe("InventoryProbe", "Send", { String(place), String(message) }); }
        std::string Exchange() { return ProbeText("InventoryProbe", "Exchange"); }
    };
}

TEST_F(UIInvSlotTest, AGridOfFiveBuildsFourAndOneAndSizesItsBack)
{
    EXPECT_EQ("74,-74#0 202,-74#1 330,-74#2 458,-74#3 74,-202#4 back 532,276", ProbeText("InventoryProbe", "Layout"));
    EXPECT_EQ("none True True 5", ProbeText("InventoryProbe", "GridEdges")) << "beyond the capacity and negative: refused";
}

TEST_F(UIInvSlotTest, TapsAndDropsExchangeTheHeldItem)
{
    const std::string sword = std::to_string(kSword);
    const std::string ring = std::to_string(kRing);
    Put(3, kSword);
    Frame();
    // A tap on the filled gear slot takes the sword out; the drag icon shows it.
    Send("gear", "Tapped");
    EXPECT_EQ(sword + " | none | none none none none none | sword | On", Exchange());
    // The cap slot refuses it: still held.
    Send("cap", "Tapped");
    EXPECT_EQ(sword + " | none | none none none none none | sword | On", Exchange());
    // Dropped on a grid place holding the ring: they change places.
    int zero = 0;
    int ringId = kRing;
    Probe("InventoryProbe", "Store", { &zero, &ringId });
    Frame();
    Send("0", "DropReceived");
    EXPECT_EQ(ring + " | none | " + sword + " none none none none | ring | On", Exchange());
    // On an empty place: put down, the icon back to its own sprite.
    Send("1", "DropReceived");
    EXPECT_EQ("none | none | " + sword + " " + ring + " none none none | home | On", Exchange());
    // A drag on a filled place picks up and the release is a tap only without movement.
    Frame();
    Send("1", "Dragged");
    EXPECT_EQ(ring + " | none | " + sword + " none none none none | ring | UnlessMoved", Exchange());
}
