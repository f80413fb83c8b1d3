// The text table on text assets the case makes: the file format, lookups, the choice of language
// with its preference and fall-backs, assigned assets against resources, one table per game and
// the announcement of a loaded language.
#include <gtest/gtest.h>
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/TextAsset.h"
#include "Runtime/Serialization/ResourceManager.h"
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
    // A BOM, CR LF line ends, the escape, malformed lines, a key given twice and Japanese text.
    const char* kEnglish =
        "\xEF\xBB\xBF" "bom = first\r\n"
        "title = Town\r\n"
        "a = b = c\r\n"
        "=x\r\n"
        "y=\r\n"
        "z\r\n"
        "\r\n"
        "two = one\\ntwo\r\n"
        "three = one\\ntwo\\nthree\r\n"
        "same = 1\r\n"
        "same = 2\r\n";
    // Two entries against the six of kEnglish, so the count in State shows which file is loaded
    // and that a load replaces the old entries instead of merging with them.
    const char* kJapanese = "title = \xE7\x94\xBA\nhello = \xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF\n";

    // Runs the managed table through TextTableProbe. A case makes its assets, hands them to
    // MakeTable and then reads the table through Get, Language and State. Asking for the language
    // can itself load one, so the order of these calls is part of what a case checks.
    class TextTableTest : public UIToolkitTest
    {
    protected:
        void SetUp() override
        {
            UIToolkitTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Resources = Make<ResourceManager>();
            SetManagerPtrInContext(ManagerContext::kResourceManager, m_Resources);
        }
        void TearDown() override
        {
            // The manager belongs to this case, so the context lets go of it before the base class
            // tears down.
            SetManagerPtrInContext(ManagerContext::kResourceManager, nullptr);
            UIToolkitTest::TearDown();
        }

        TextAsset* Asset(const char* name, const char* text)
        {
            TextAsset* asset = Make<TextAsset>();
            asset->SetName(name);
            asset->SetScript(text, true);
            return asset;
        }
        MonoObject* Managed(TextAsset* asset) { return asset != nullptr ? GetScriptingObject(asset) : nullptr; }
        // A null asset or default language is passed on as a managed null, which lets a case build
        // a table with unset entries or with no default.
        void MakeTable(TextAsset* first, TextAsset* second, const char* defaultLanguage = nullptr)
        {
            MonoObject* assets = Probe("TextTableProbe", "Assets", { Managed(first), Managed(second) });
            Probe("TextTableProbe", "Make", { assets, defaultLanguage != nullptr ? String(defaultLanguage) : nullptr });
        }
        std::string Get(const std::string& key) { return ProbeText("TextTableProbe", "Get", { String(key) }); }
        std::string Language() { return ProbeText("TextTableProbe", "GetLanguage"); }
        void SetLanguage(const char* name) { Probe("TextTableProbe", "SetLanguage", { name != nullptr ? String(name) : nullptr }); }
        // The text holds the number of entries, then a language name in brackets or (null), then
        // the stored choice or a dash. After an unknown language the bracketed name can differ
        // from what Language returns.
        std::string State() { return ProbeText("TextTableProbe", "State"); }

        ResourceManager* m_Resources = nullptr;
    };
}

TEST_F(TextTableTest, KeyValueLinesWithEscapesMakeTheEntries)
{
    MakeTable(Asset("English", kEnglish), nullptr);
    // This call comes before any Get because it is what loads the first language; Get alone loads
    // nothing.
    EXPECT_EQ("English", Language());
    struct Case
    {
        std::string key;
        const char* text;
    };
    // A line splits at its first equals sign, so "a = b = c" gives the key a and the value "b =
    // c". For a repeated key the last line wins. The BOM stays part of the first key, so plain bom
    // is not found. Lines with an empty key, an empty value or no equals sign make no entry, and a
    // look-up without an entry returns its key.
    const Case cases[] = {
        { "title", "Town" },
        { "a", "b = c" },
        { "two", "one\ntwo" },
        { "three", "one\ntwo\nthree" },
        { "same", "2" },
        { "\xEF\xBB\xBF" "bom", "first" },
        { "bom", "bom" },
        { "y", "y" },
        { "z", "z" },
        { "", "" },
        { "missing", "missing" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Get(c.key)) << "key [" << c.key << "]";
    EXPECT_EQ("6 [English] English", State()) << "bom, title, a, two, three, same";
    // A null key gives null back, not an empty text.
    EXPECT_EQ("(null)", ProbeText("TextTableProbe", "Get", { nullptr }));
}

TEST_F(TextTableTest, BeforeAnyLoadEveryKeyComesBack)
{
    MakeTable(Asset("English", kEnglish), nullptr);
    // Get works on the empty table and does not start a load, so the state below still shows no
    // entries, no language and no stored choice.
    EXPECT_EQ("title", Get("title"));
    EXPECT_EQ("0 (null) -", State());
}

// With nothing stored the first step asks for the empty name, which empties the default; the
// first assigned asset then loads.
TEST_F(TextTableTest, WithNothingStoredTheFirstAssignedLanguageLoads)
{
    MakeTable(Asset("English", kEnglish), Asset("Japanese", kJapanese));
    EXPECT_EQ("English", Language());
    EXPECT_EQ("6 [English] English", State());
    // The count goes from six to two, since the entries of the earlier language are dropped.
    SetLanguage("Japanese");
    EXPECT_EQ("\xE7\x94\xBA", Get("title"));
    EXPECT_EQ("2 [Japanese] Japanese", State());
}

TEST_F(TextTableTest, TheCurrentLanguageAgainDoesNothingAndAnUnknownOneEmptiesTheTable)
{
    MakeTable(Asset("English", kEnglish), Asset("Japanese", kJapanese));
    SetLanguage("Japanese");
    // The second request names the current language and leaves the table as it is.
    SetLanguage("Japanese");
    EXPECT_EQ("2 [Japanese] Japanese", State());

    SetLanguage("Klingon");
    EXPECT_EQ("0 [Klingon] -", State()) << "the table empties and the stored choice goes";
    EXPECT_EQ("Japanese", Language()) << "the name of the language loaded before stays";
    EXPECT_EQ("title", Get("title"));
    // The name of the current language is compared before anything else. Japanese still counts as
    // current although its entries are gone, so only a different name, such as English below,
    // fills the table again.
    SetLanguage("Japanese");
    EXPECT_EQ("0 [Klingon] -", State()) << "the old name is still current: nothing loads";
    SetLanguage("English");
    EXPECT_EQ("Town", Get("title"));
}

// Resource paths are stored in lower case.
TEST_F(TextTableTest, AnAssignedAssetWinsOverAResourceOfTheSameName)
{
    // This resource has the same name as an assigned asset but another title, so the text found
    // tells which of the two was used.
    m_Resources->AddResource("japanese", PPtr<Object>(Asset("Japanese", "title = resource\n")));
    m_Resources->AddResource("french", PPtr<Object>(Asset("French", "title = Ville\n")));
    MakeTable(Asset("English", kEnglish), Asset("Japanese", kJapanese));
    SetLanguage("Japanese");
    EXPECT_EQ("\xE7\x94\xBA", Get("title"));
    // Asked for with a capital letter, the language is still found under its lower-case resource
    // path.
    SetLanguage("French");
    EXPECT_EQ("Ville", Get("title")) << "a language among the resources only";
}

TEST_F(TextTableTest, TheStoredChoiceSurvivesARestartAndTheDefaultAppliesAtStart)
{
    MakeTable(Asset("English", kEnglish), Asset("Japanese", kJapanese));
    // Loading an asset directly stores its name as the choice too. The next table would otherwise
    // begin with English, its first asset, so Japanese can only come from the stored choice.
    Probe("TextTableProbe", "Load", { Managed(Asset("Japanese", kJapanese)) });
    Probe("TextTableProbe", "DestroyTable");
    MakeTable(Asset("English", kEnglish), Asset("Japanese", kJapanese));
    EXPECT_EQ("Japanese", Language()) << "from the preference";

    Probe("TextTableProbe", "DestroyTable");
    // The stored choice is still Japanese here. The default given to the table wins over it, but
    // only once the frame has run Start.
    MakeTable(Asset("English", kEnglish), Asset("Japanese", kJapanese), "English");
    Frame();
    EXPECT_EQ("Town", Get("title")) << "Start applies the designer's default";
}

TEST_F(TextTableTest, OneTablePerGame)
{
    // Asking for the instance makes a table when there is none. It has no assets, so the look-up
    // below returns its key.
    EXPECT_EQ("Language Text", ProbeText("TextTableProbe", "InstanceName")) << "made on demand";
    EXPECT_EQ("key", ProbeText("TextTableProbe", "InstanceGet", { String("key") }));
    MakeTable(nullptr, nullptr);
    // The census is taken after a frame, when the second table has had its start and its removal
    // is done.
    Frame();
    EXPECT_EQ("1 False", ProbeText("TextTableProbe", "Census")) << "the second table removed its own object";
}

TEST_F(TextTableTest, EveryScreenRootHearsOfALoadedLanguageAndReadsItAtOnce)
{
    // The listeners are made before the first load, since an announcement reaches only the objects
    // that exist at that moment.
    Probe("LanguageListener", "MakeTrees");
    MakeTable(Asset("English", kEnglish), Asset("Japanese", kJapanese));
    SetLanguage("English");
    // Each line holds the language and the title that the listener read during the call, so the
    // new entries are in place before the announcement goes out. Take also empties the record,
    // which is why a later Take can return nothing.
    EXPECT_EQ("ScreenLabel:LanguageLoaded(English:Town)\nPopupLabel:LanguageLoaded(English:Town)\n", ProbeText("LanguageListener", "Take"));
    SetLanguage("English");
    SetLanguage("Klingon");
    EXPECT_EQ("", ProbeText("LanguageListener", "Take")) << "no load, no announcement";
    // A direct load is announced in the same way as a change made by name.
    Probe("TextTableProbe", "Load", { Managed(Asset("Japanese", kJapanese)) });
    EXPECT_EQ("ScreenLabel:LanguageLoaded(Japanese:\xE7\x94\xBA)\nPopupLabel:LanguageLoaded(Japanese:\xE7\x94\xBA)\n", ProbeText("LanguageListener", "Take"));
}

TEST_F(TextTableTest, ALanguageChooserOffersTheSetAssetsAndSwitchesOnAChoice)
{
    // The unset entry sits between the two assets, so a list that stopped at the first null would
    // miss Japanese.
    MonoObject* assets = Probe("TextTableProbe", "ThreeAssets", { Managed(Asset("English", kEnglish)), nullptr, Managed(Asset("Japanese", kJapanese)) });
    Probe("TextTableProbe", "Make", { assets, nullptr });
    Probe("TextTableProbe", "MakeChooser");
    Frame();
    EXPECT_EQ("English,Japanese English LanguageChosen", ProbeText("TextTableProbe", "Chooser")) << "unset entries skipped";
    // A choice goes through to the table: both the current language and the entries change.
    Probe("TextTableProbe", "Choose", { String("Japanese") });
    EXPECT_EQ("Japanese", Language());
    EXPECT_EQ("\xE7\x94\xBA", Get("title"));
}
