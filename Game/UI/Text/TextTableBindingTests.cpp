// Text-table bindings under a screen root: the key taken from the label at the first
// application, the object's name for an empty one, a sprite named by language, a new language
// applied again and the same one not, nothing before start, the system-font label's text.
#include <gtest/gtest.h>
#include "Runtime/Objects/TextAsset.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    // The cases drive the bindings through small command scripts. The fixture builds a table with
    // two languages, a screen root and an atlas; Sprites then creates and binds widgets, and one
    // Frame lets the bindings start. After that, the language command changes the table's contents
    // and the widgets are read back as text. The table is made before any widget, so the first
    // frame already finds its entries.
    const char* kBoundEnglish = "Title = Town\nSign = Welcome\nsprite.key = white\n";
    // There is no Sign entry here, so a look-up of Sign under Japanese gives the key itself back.
    const char* kBoundJapanese = "Title = \xE7\x94\xBA\nsprite.key = bar\n";

    class TextTableBindingTest : public UISpriteProbeTest
    {
    protected:
        void SetUp() override
        {
            UISpriteProbeTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            MakeShader("Toolkit/SysFont");
            m_Resources = Make<ResourceManager>();
            SetManagerPtrInContext(ManagerContext::kResourceManager, m_Resources);
            MonoObject* assets = Probe("TextTableProbe", "Assets", { Asset("English", kBoundEnglish), Asset("Japanese", kBoundJapanese) });
            Probe("TextTableProbe", "Make", { assets, String("English") });
            Sprites("screen-root S 480\nfont F\natlas P 64 64\nentry P white 0 0 16 16\nentry P bar 16 0 31 20");
        }
        void TearDown() override
        {
            // Cleared before the base class tears down, so the context does not keep pointing at
            // this case's manager.
            SetManagerPtrInContext(ManagerContext::kResourceManager, nullptr);
            UISpriteProbeTest::TearDown();
        }
        MonoObject* Asset(const char* name, const char* text)
        {
            TextAsset* asset = Make<TextAsset>();
            asset->SetName(name);
            asset->SetScript(text, true);
            return GetScriptingObject(asset);
        }
        ResourceManager* m_Resources = nullptr;
    };
}

TEST_F(TextTableBindingTest, AnEmptyKeyIsTheLabelsFirstTextOrTheObjectsName)
{
    // S/L has the text Title when it is first applied, and that becomes its stored key. S/Sign has
    // no text, so its name is looked up, yet its stored key stays empty.
    Sprites("label S/L F\nlabel-set S/L text Title\nbind S/L text\nlabel S/Sign F\nbind S/Sign text");
    Frame();
    EXPECT_EQ("Town\nkey Title language English\nWelcome\nkey \"\" language English\n", Sprites("shows S/L\nbind-state S/L\nshows S/Sign\nbind-state S/Sign"));
    // The key stays after the label shows something else.
    Sprites("label-set S/L text Other\nlanguage Japanese");
    EXPECT_EQ("\xE7\x94\xBA\nkey Title language Japanese\nSign\n", Sprites("shows S/L\nbind-state S/L\nshows S/Sign"));
}

TEST_F(TextTableBindingTest, OnlyAnotherLanguageAppliesAgain)
{
    Sprites("label S/L F\nbind S/L text Title");
    Frame();
    // bind-loaded repeats the announcement while English is still current, so the changed text
    // shows whether the binding wrote again.
    Sprites("label-set S/L text Changed\nbind-loaded S/L");
    EXPECT_EQ("Changed\n", Sprites("shows S/L")) << "the language applied already";
    Sprites("language Japanese");
    EXPECT_EQ("\xE7\x94\xBA\n", Sprites("shows S/L"));
}

TEST_F(TextTableBindingTest, NothingBeforeStartThenAtEveryEnable)
{
    Sprites("label S/L F\nlabel-set S/L text Title\nbind S/L text Title\nbind-enabled S/L off\nbind-enabled S/L on");
    EXPECT_EQ("Title\nkey Title language null\n", Sprites("shows S/L\nbind-state S/L"));
    Frame();
    // Enabling after the start applies the text even though the language is the same, unlike a
    // repeated announcement.
    Sprites("label-set S/L text Changed\nbind-enabled S/L off\nbind-enabled S/L on");
    EXPECT_EQ("Town\n", Sprites("shows S/L"));
}

TEST_F(TextTableBindingTest, ASpriteTakesTheTextAsItsNameAtItsPixelSize)
{
    // The text found is used as a sprite name: sprite.key gives white in English and bar in
    // Japanese, and the size follows that atlas entry, 16x16 and then 31x20.
    Sprites("sprite S/Sp P bar\nbind S/Sp text sprite.key");
    Frame();
    EXPECT_EQ("white 16x16\n", Sprites("shows S/Sp"));
    Sprites("language Japanese");
    EXPECT_EQ("bar 31x20\n", Sprites("shows S/Sp"));
}

TEST_F(TextTableBindingTest, ASystemFontLabelAndAnObjectWithoutWidget)
{
    // Without a widget there is no text to take a key from, so the key stays null, but the
    // language is still recorded as applied.
    Sprites("sysfont-label S/Sys Title\nbind S/Sys sysfont\nobject S/Plain\nbind S/Plain sysfont");
    Frame();
    EXPECT_EQ("Town\nkey Title language English\nno widget\nkey null language English\n",
        Sprites("shows S/Sys\nbind-state S/Sys\nshows S/Plain\nbind-state S/Plain"));
}
