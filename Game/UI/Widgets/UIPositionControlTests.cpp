// Sliders with a foreground 200 x 20 and a thumb: snapping to steps, the foreground's scale or
// fill and the thumb, reports by message then callback, presses along a box collider, the arrow
// keys, and the colour and volume companions.
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    class UIPositionControlTest : public UISpriteProbeTest
    {
    };
}

TEST_F(UIPositionControlTest, ValuesSnapToStepsAndEveryChangeIsReportedOnce)
{
    // Five steps leave the values 0, 0.25, 0.5, 0.75 and 1, a quarter apart.
    Sprites("slider S 5");
    Frame();
    EXPECT_EQ("message 1 current S callback 1 current none\n", Sprites("slider-log")) << "Start reports the value once";
    struct Case { const char* set; const char* state; };
    // 0.3 is 1.2 quarters and goes to 0.25, which makes the foreground 0.25 * 200 = 50 wide. The
    // raw value keeps the unsnapped input, except that 0.0005 becomes 0 and 1.3 is clamped to 1.
    // At 0 the foreground is switched off.
    for (Case c : { Case{ "0.3", "value 0.25 raw 0.3 fg 50,20,0 on True thumb 50,0" },
                    Case{ "0.375", "value 0.5 raw 0.375 fg 100,20,0 on True thumb 100,0" },
                    Case{ "0.0005", "value 0 raw 0 fg 0,20,0 on False thumb 0,0" },
                    Case{ "1.3", "value 1 raw 1 fg 200,20,0 on True thumb 200,0" } })
        EXPECT_EQ(std::string(c.state) + "\n", Sprites(std::string("slider-value S ") + c.set + "\nslider-state S")) << c.set;
    // Reading the log empties it, so the reports of the loop above do not count below. The value
    // is already 1 here: setting it again reports nothing, while forcing reports without a change.
    Sprites("slider-log");
    EXPECT_EQ("nothing\nmessage 1 current S callback 1 current none\n", Sprites("slider-value S 1\nslider-log\nslider-force S\nslider-log"));
}

TEST_F(UIPositionControlTest, TheForegroundAndThumbFollowTheAxisAndTheFill)
{
    Sprites("slider V 0 vertical\nslider F 0 filled 0 on\nslider R 0 filled 4 off");
    // Recording starts before B is made and before the frame that runs Start, so the errors of
    // both are counted.
    FullLogRecorder log;
    Sprites("slider B 0 bare");
    Frame();
    EXPECT_EQ("value 0.5 raw 0.5 fg 200,10,0 on True thumb 0,10\n", Sprites("slider-value V 0.5\nslider-state V"));
    // A filled foreground keeps its full size and carries the value as its fill. With the fill
    // running from the far end, the thumb stands at 200 * (1 - 0.25) = 150.
    EXPECT_EQ("value 0.25 raw 0.25 fg 200,20,1 on True fill 0.25 thumb 150,0\n", Sprites("slider-value F 0.25\nslider-state F"));
    EXPECT_EQ("value 0.4 raw 0.4\n", Sprites("slider-value B 0.4\nslider-state B")) << "the value is kept without anything to show it";
    Sprites("slider-value R 0.5\nslider-value R 0.7");
    size_t noSize = 0, radial = 0;
    for (const auto& e : log.entries)
    {
        noSize += e.text.find("A slider needs a foreground or a box collider") == 0;
        radial += e.text.find("A slider's thumb cannot follow a radially filled foreground") == 0;
    }
    EXPECT_EQ(1u, noSize) << log.Describe();
    EXPECT_EQ(3u, radial) << "at Start and at each change: " << log.Describe();
}

TEST_F(UIPositionControlTest, PressesAlongTheColliderAndTheArrowKeys)
{
    Sprites("slider P 0 bare boxed");
    Frame();
    struct Case { const char* x; const char* value; };
    // The value is (x - 60) / 200, so 160 gives 0.5. The comparison stops after the value, 8
    // characters being the tap line with its line break.
    for (Case c : { Case{ "60", "value 0" }, Case{ "160", "value 0.5" }, Case{ "260", "value 1" } })
        EXPECT_EQ(std::string("tap Off\n") + c.value, Sprites(std::string("slider-press P ") + c.x + " 240\nslider-state P").substr(0, 8 + strlen(c.value)))
            << c.x;
    // Without steps an arrow key moves the value by 0.125: 275 raises it, 276 lowers it.
    EXPECT_EQ("value 0.625 raw 0.625\nvalue 0.5 raw 0.5\n", Sprites("slider-value P 0.5\nslider-key P 275\nslider-state P\nslider-key P 276\nslider-state P"));
    // A drag on the thumb moves the slider likewise.
    Sprites("slider T 0 boxed thumbed");
    Frame();
    EXPECT_EQ("tap Off\nvalue 0.5 raw 0.5", Sprites("slider-press T 160 240 thumb\nslider-state T").substr(0, 25));
    Sprites("slider K 5\nslider U 0 vertical");
    Frame();
    // With steps a key moves one whole step, here from 0.25 to 0.5.
    EXPECT_EQ("value 0.5 raw 0.5 fg 100,20,0 on True thumb 100,0\n", Sprites("slider-value K 0.25\nslider-key K 275\nslider-state K"));
    EXPECT_EQ("value 0.5 raw 0.5 fg 200,10,0 on True thumb 0,10\nvalue 0.625 raw 0.625 fg 200,12.5,0 on True thumb 0,12.5\n",
        Sprites("slider-value U 0.5\nslider-key U 275\nslider-state U\nslider-key U 273\nslider-state U"))
        << "left and right do not move a vertical slider";
}

TEST_F(UIPositionControlTest, TheColourAndVolumeCompanions)
{
    Run("widget W A 0\nalpha W 0.5");
    Sprites("slider C 0 bare\nvalue-color C W");
    Frame();
    struct Case { const char* value; const char* colour; };
    // The colour is blended between neighbours: 0.25 lies midway from red to yellow, so green is
    // 0.9216 / 2 = 0.4608. The widget's alpha of 0.5 is kept throughout.
    for (Case c : { Case{ "0", "1,0,0,0.5" }, Case{ "0.5", "1,0.921568632,0.0156862754,0.5" }, Case{ "0.25", "1,0.460784316,0.007843138,0.5" },
                    Case{ "1", "0,1,0,0.5" } })
        EXPECT_EQ(std::string(c.colour) + "\n", Sprites(std::string("slider-value C ") + c.value + "\nwidget-color W")) << c.value;
    // As in a scene, the slider has no receiver until the companion names its object.
    Sprites("set-volume 0.3\nslider Vo 0 bare no-receiver\nvolume-control Vo");
    // Adding the control does not overwrite the volume; after the frame the slider has taken 0.3
    // from it, and from then on a change of the slider sets the volume.
    EXPECT_EQ("0.3\n", Sprites("volume"));
    Frame();
    EXPECT_EQ("value 0.3 raw 0.3\n0.8\n", Sprites("slider-state Vo\nslider-value Vo 0.8\nvolume"));
}
