// The drop-down list on the block font (size 10) and an atlas of a plain background "bg" and a
// plain highlight "hi", below a 100 x 100 button face: its reports, its opening, the list's
// geometry and side, picking and closing; and the stored choice of drop-downs and toggles.
#include <cstring>
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    // Sprites runs the drop-down commands and Run the widget ones; what the reading commands print
    // comes back as text, one line for each, and is compared whole or by its beginning. A new
    // drop-down starts in the next Frame(), so a test has to let one pass before it expects a
    // report.
    class UIDropdownListTest : public UISpriteProbeTest
    {
    protected:
        // A button B below H with a face of depth 3, scale 100, and three items.
        void MakeButton(const std::string& items = "a,ccc,dd", const std::string& extra = "")
        {
            // The extra commands are joined straight onto the item list, so they must begin with a
            // line break; without it their text would run on into the last item.
            Sprites("atlas A 64 64\nentry A bg 0 0 8 8\nentry A hi 8 0 8 8\nfont F\nobject H\ndropdown H/B A F " + items + extra);
            // The face gives the button its bounds: scale 100 around the origin, from -50 to 50 on
            // both axes. The list positions expected below are measured from these.
            Run("widget H/B/Face A 3 100");
        }
        // Reading the log also empties it, which is why some tests call this and drop the result:
        // it clears away the report made at the start.
        std::string Log() { return Sprites("dd-log"); }
    };

    const int kListKeyEscape = 27;
    const int kListKeyUp = 273;
    const int kListKeyDown = 274;
}

TEST_F(UIDropdownListTest, TheChoiceIsReportedOnceAtStartAndAtEveryChange)
{
    MakeButton();
    // C names its choice after the items; E names none and falls back to its first item, as B
    // does.
    Sprites("dropdown H/C A F a,ccc ccc\ndropdown H/E A F a");
    EXPECT_EQ("nothing current=none\n", Log()) << "nothing before Start";
    Frame();
    // The callback comes before the message for each drop-down, and both carry the chosen item and
    // the object's name.
    EXPECT_EQ("B:callback(a,B) B:message(a,B) C:callback(ccc,C) C:message(ccc,C) E:callback(a,E) E:message(a,E) current=none\n", Log());
    EXPECT_EQ("nothing current=none\n", Sprites("dd H/B choice a\ndd-log")) << "the same choice again";
    // A choice set from outside is reported at once, with no frame between, and does not open the
    // list.
    EXPECT_EQ("B:callback(dd,B) B:message(dd,B) current=none\nclosed dd\n", Sprites("dd H/B choice dd\ndd-log\ndd-state H/B"));
}

TEST_F(UIDropdownListTest, ALocalizedListShowsTranslationsButReportsTheItems)
{
    Sprites("dd-table a=Alpha ccc=Cee");
    MakeButton("a,ccc", "\nlabel H/B/Label F\ndd H/B label H/B/Label\ndd H/B localized on");
    Frame();
    // The report carries the raw item "a"; only the label shows its translation.
    EXPECT_EQ("B:callback(a,B) B:message(a,B) current=none\nAlpha\n", Sprites("dd-log\ndd-label H/B"));
    Sprites("tap H/B");
    EXPECT_EQ("Cee", FirstLine(Sprites("dd-item H/B 1")).substr(0, 3));
    EXPECT_EQ("B:callback(ccc,B) B:message(ccc,B) current=none\nCee\n", Sprites("dd-press H/B 1\ndd-log\ndd-label H/B"));
    // Changing the table alone is not the trigger here: the button looks its text up again when it
    // is told that a language was loaded.
    EXPECT_EQ("Sea\n", Sprites("dd-table ccc=Sea\nlanguage-loaded H/B\ndd-label H/B")) << "a loaded language re-labels the button";
    Sprites("dd-table-destroy");
}

TEST_F(UIDropdownListTest, OnlyAListWithItsPartsOpensAndATapOnAnOpenListClosesIt)
{
    struct Case
    {
        const char* atlas;
        const char* font;
        const char* items;
        const char* setting;
        bool opens;
    };
    // The first row is the one that opens. Each later row takes away one thing it has: the second
    // item, the atlas, the font, the text scale, or the height of the font.
    const Case cases[] = {
        { "A", "F", "a,ccc", "", true },
        { "A", "F", "a", "", false },
        { "none", "F", "a,ccc", "", false },
        { "A", "none", "a,ccc", "", false },
        // A font of no height would give the items endless touch areas.
        { "A", "F", "a,ccc", "dd H/K text-scale 0", false },
        { "A", "Z", "a,ccc", "", false },
    };
    Sprites("atlas A 64 64\nentry A bg 0 0 8 8\nentry A hi 8 0 8 8\nfont F\nfont Z 0\nobject H");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.atlas) + " " + c.font + " " + c.items + " " + c.setting);
        Sprites(std::string("dropdown H/K ") + c.atlas + " " + c.font + " " + c.items + "\n" + c.setting);
        Run("widget H/K/Face A 0 100");
        Frame();
        // The state line goes on with the choice, so it is cut to the length of the expected word,
        // 4 or 6 characters.
        EXPECT_EQ(c.opens ? "open" : "closed", Sprites("tap H/K\ndd-state H/K").substr(0, c.opens ? 4 : 6));
        // The underscore stands for the blank in the list's name, since blanks separate the
        // arguments of a command.
        EXPECT_EQ(c.opens ? "1\n" : "0\n", Sprites("dd-alive Drop-down_List H"));
        EXPECT_EQ("closed", Sprites("tap H/K\ndd-state H/K").substr(0, 6)) << "a tap on an open list closes it";
        // The closed list's object goes with the frame, so the count is read after one has passed.
        Frame();
        EXPECT_EQ("0\n", Sprites("dd-alive Drop-down_List H")) << "destroyed when not animated";
        // The button is removed so that the next row can build a new one under the same path.
        Sprites("destroy H/K");
        Frame();
    }
}

TEST_F(UIDropdownListTest, ItemsStackBelowTheButtonAndSpanTheWholeList)
{
    MakeButton("a,ccc,dd", "\ndd H/B links");
    Frame();
    // The key links are switched off while the list is open and come back on when it closes, as
    // the last check on this button shows.
    EXPECT_EQ("open a links=False\n", Sprites("tap H/B\ndd-state H/B"));
    // The list hangs in H beside the button, with its origin at the face's lower left corner. Its
    // height is 4 of padding, three rows of 10 with two gaps of 4, and 4 again: 46.
    EXPECT_EQ("Drop-down List (-50,-50,0) layer 0/0 in H bg (100,46,1) depth 4 UIAtlasWidget\n", Sprites("dd-list H/B"));
    // Item boxes are in the item's own units, at scale 10. The width is 100 less 4 on both sides,
    // 92, so 9.2, with its centre at 4.6. The height is the row step of 14, so 1.4: neighbouring
    // touch areas meet without a gap.
    EXPECT_EQ("a (4,-4,0) box (4.6,-0.5,", Sprites("dd-item H/B 0").substr(0, 25));
    EXPECT_NE(std::string::npos, Sprites("dd-item H/B 0").find(") (9.2,1.4,1) on True"));
    EXPECT_EQ("ccc (4,-18,0)", Sprites("dd-item H/B 1").substr(0, 13));
    EXPECT_EQ("dd (4,-32,0)", Sprites("dd-item H/B 2").substr(0, 12));
    EXPECT_EQ("(4,-4,0) (92,10,1) a\n", Sprites("dd-highlight H/B")) << "the current item is highlighted";
    EXPECT_EQ("closed a links=True\n", Sprites("dd-selection H/B off\ndd-state H/B")) << "losing the selection closes";

    // A bordered background moves the items right by its border and grows the list by it.
    Frame();
    // The inner rectangle starts at 6 and is 4 wide in a sprite of 16, which leaves a border of 6
    // on both sides. Items move from x 4 to 10 and the height grows from 46 to 46 + 2 * 6 = 58,
    // while the width stays at 100.
    Sprites("inner A bbg 0 0 16 16 6 6 4 4\nobject H3\ndropdown H3/B A F a,ccc,dd\ndd H3/B background bbg");
    Run("widget H3/B/Face A 0 100");
    Frame();
    Sprites("tap H3/B");
    EXPECT_EQ("bg (100,58,1) depth 4 UIBorderedAtlasWidget\n", Sprites("dd-list H3/B").substr(Sprites("dd-list H3/B").find("bg ")));
    EXPECT_EQ("a (10,-4,0)", Sprites("dd-item H3/B 0").substr(0, 11));
}

TEST_F(UIDropdownListTest, TheListOpensOnItsSide)
{
    struct Case
    {
        // 0 picks the side by itself, 1 is above and 2 below; a number outside these, such as 7,
        // opens below.
        int side;
        const char* where;
    };
    // Below at the bounds' minimum; above with its lower edge on the bounds' top.
    const Case cases[] = {
        { 0, "(-50,-50,0)" },
        { 1, "(-50,96,0)" },
        { 2, "(-50,-50,0)" },
        { 7, "(-50,-50,0)" },
    };
    MakeButton();
    Frame();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.side);
        Sprites("dd H/B side " + std::to_string(c.side) + "\ntap H/B");
        // "Drop-down List " is 15 characters long, so the cut ends just after the position. Above,
        // the origin is at 96: the list hangs down from it by its height of 46 and ends at the
        // face's top, 50.
        EXPECT_EQ(std::string("Drop-down List ") + c.where, Sprites("dd-list H/B").substr(0, 15 + strlen(c.where)));
        Sprites("tap H/B");
    }
    // Auto with a UI camera: above when the button lies in the lower half of its view.
    Sprites("dd H/B side 0\ndd-ui-camera H/B above\ntap H/B");
    // A camera above the button sees it in the lower half of its view, so there is more room over
    // it.
    EXPECT_EQ("Drop-down List (-50,96,0)", Sprites("dd-list H/B").substr(0, 25));
    Sprites("tap H/B\ndd-ui-camera H/B below\ntap H/B");
    EXPECT_EQ("Drop-down List (-50,-50,0)", Sprites("dd-list H/B").substr(0, 26));
    Sprites("tap H/B\ndd-ui-camera none");
}

TEST_F(UIDropdownListTest, ArrowKeysWalkTheItemsAndEscapeCloses)
{
    MakeButton();
    Frame();
    // Drops the report of the start, so that the next reading holds nothing but what the keys did.
    Log();
    Sprites("tap H/B\ndd-key H/B " + std::to_string(kListKeyUp));
    EXPECT_EQ("nothing current=none\n", Log()) << "up on the first item";
    Sprites("dd-key H/B " + std::to_string(kListKeyDown) + "\ndd-key H/B " + std::to_string(kListKeyDown));
    // Each key press makes its choice at once and reports it, without waiting for the list to
    // close.
    EXPECT_EQ("B:callback(ccc,B) B:message(ccc,B) B:callback(dd,B) B:message(dd,B) current=none\n", Log());
    EXPECT_EQ("(4,-32,0) (92,10,1) dd\n", Sprites("dd-highlight H/B"));
    Sprites("dd-key H/B " + std::to_string(kListKeyDown));
    EXPECT_EQ("nothing current=none\n", Log()) << "down on the last item";
    EXPECT_EQ("open dd\n", Sprites("dd-key H/B 97\ndd-state H/B")) << "other keys";
    // Escape keeps the item reached with the arrows; it does not go back to the choice the list
    // was opened with.
    EXPECT_EQ("closed dd\n", Sprites("dd-key H/B " + std::to_string(kListKeyEscape) + "\ndd-state H/B"));
}

TEST_F(UIDropdownListTest, AnAnimatedListSlidesInAndFadesOutBeforeItGoes)
{
    MakeButton();
    Sprites("dd H/B animated on");
    Frame();
    Sprites("tap H/B");
    // The tween line gives whether it runs, its target, its curve and its seconds. Index 3 is the
    // background, after the three items, and -1 the highlight.
    EXPECT_EQ("True (4,-18,0) EaseOut 0.15\n", Sprites("dd-tween H/B 1 position"));
    const std::string fade = Sprites("dd-tween H/B 1 color");
    EXPECT_EQ("True ", fade.substr(0, 5)) << fade;
    EXPECT_NE(std::string::npos, fade.find(" EaseOut 0.15")) << fade;
    EXPECT_EQ("True (100,46,1) EaseOut 0.15\n", Sprites("dd-tween H/B 3 scale")) << "the background grows from one row";
    EXPECT_EQ("(4,0,0) (92,10,1) a\n", Sprites("dd-hover H/B 1\ndd-highlight H/B")) << "an item still sliding takes no highlight";
    // Two frames of 0.1 s take the clock past the 0.15 s slide. After that item 1 is at rest and
    // may take the highlight.
    FrameAfter(0.1);
    FrameAfter(0.1);
    EXPECT_EQ("True (4,-18,0) EaseOut 0.1\n", Sprites("dd-hover H/B 1\ndd-tween H/B -1 position")) << "hovering moves the highlight";
    Sprites("dd-selection H/B off");
    // The state turns to closed at once, while the list's object lives on to fade.
    EXPECT_EQ("closed a\n1\n", Sprites("dd-state H/B\ndd-alive Drop-down_List H"));
    // After 0.1 s the fade of 0.15 s is still running; the second step passes its end.
    FrameAfter(0.1);
    EXPECT_EQ("1\n", Sprites("dd-alive Drop-down_List H"));
    FrameAfter(0.1);
    Frame();
    EXPECT_EQ("0\n", Sprites("dd-alive Drop-down_List H")) << "gone 0.15 s later";
}

TEST_F(UIDropdownListTest, AStoredChoiceKeepsADropdownsChoice)
{
    Sprites("pref-clear");
    MakeButton();
    Sprites("stored H/B\nobject X\nstored X\nobject Y\nstored Y k");
    // Without a key of its own a component uses "Choice:" and the object's bare name, not its
    // path, so H/B gives Choice:B. Objects of the same name share an entry.
    EXPECT_EQ("Choice:B\nChoice:X\nk\n", Sprites("stored-key H/B\nstored-key X\nstored-key Y"));
    EXPECT_EQ("nothing current=none\n", Log()) << "nothing stored, nothing changed";
    Frame();
    Log();
    // The choice reported at the start is stored too, and a later change is written immediately.
    EXPECT_EQ("a\ndd\n", Sprites("pref Choice:B\ndd H/B choice dd\npref Choice:B"));
    Log();
    // The stored choice is read on activation, so the entry is changed while the object is off.
    Sprites("active-of H/B off\npref-set Choice:B ccc\nactive-of H/B on");
    EXPECT_EQ("B:callback(ccc,B) B:message(ccc,B) current=none\nclosed ccc\n", Sprites("dd-log\ndd-state H/B"));
}

TEST_F(UIDropdownListTest, AStoredChoiceKeepsAToggleOrTheCheckedMemberOfAGroup)
{
    Sprites("pref-clear\ntoggle T on none none\nstored T");
    Frame();
    // A lone toggle writes its state at the start and at each tap, as a word and not as a name.
    EXPECT_EQ("checked\nunchecked\n", Sprites("pref Choice:T\ntap T\npref Choice:T"));
    Sprites("active-of T off\npref-set Choice:T checked\nactive-of T on");
    EXPECT_EQ("T=on\n", Sprites("checked T"));

    Sprites("object G\nstored G\ntoggle G/R1 on G none\ntoggle G/R2 off G none");
    Frame();
    // A group writes on deactivation, so the entry is read after G goes off, and a new value must
    // be set after that or it would be overwritten.
    Sprites("tap G/R2\nactive-of G off");
    EXPECT_EQ("R2\n", Sprites("pref Choice:G"));
    Sprites("pref-set Choice:G R1\nactive-of G on");
    EXPECT_EQ("G/R1=on G/R2=off\n", Sprites("checked G/R1 G/R2"));
    // No member of that name: a started radio group keeps its checked member.
    Sprites("active-of G off\npref-set Choice:G zz\nactive-of G on");
    EXPECT_EQ("G/R1=on G/R2=off\n", Sprites("checked G/R1 G/R2"));

    // Plain toggles are all unchecked by a name that matches none of them.
    Sprites("object P\nstored P\ntoggle P/X on none none\ntoggle P/Y on none none");
    Frame();
    Sprites("active-of P off\npref-set Choice:P zz\nactive-of P on");
    EXPECT_EQ("P/X=off P/Y=off\n", Sprites("checked P/X P/Y"));

    // A group with none checked stores nothing.
    Sprites("object N\nstored N\ntoggle N/A on N none allow-none");
    Frame();
    Sprites("tap N/A\nactive-of N off");
    // A dash is the answer for a missing entry. The option allow-none is what lets the tap uncheck
    // the only member.
    EXPECT_EQ("-\n", Sprites("pref Choice:N"));
}
