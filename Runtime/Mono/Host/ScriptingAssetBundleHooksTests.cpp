/*
 * Runs asset bundles against the scripting hooks. One test loads a bundle fixture while the
 * registered script's hash differs, agrees, or belongs to another namespace, and expects only the
 * first to be refused. The other fills a bundle by hand with script objects and loads them by
 * managed class, with the hooks in place and removed. Bundle loading needs a persistent manager,
 * so the fixture makes one if there is none.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Runtime/Mono/Host/ScriptingAssetBundleHooks.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/PersistentManager.h"

namespace
{
    // The bundle fixture of the container generator, built against Game.HeroController of
    // Game.dll with serialization hash 1234abcd.
    std::vector<uint8_t> HeroBundleBytes()
    {
        const char* binary = getenv("DUROZ_BINARY_DIR");
        std::ifstream in(std::string(binary != nullptr ? binary : ".") + "/fixtures/webfile/bundle_raw_v3.duroz3d", std::ios::binary);
        // A file that cannot be opened gives an empty vector, not an error here; the test asserts
        // that it has bytes before using them.
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    class AssetBundleScriptingTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            // Only a manager created here may be deleted in TearDown; one that already existed is
            // left to its owner. When SetUp returns early the flag keeps its default of false, so
            // nothing is deleted then either.
            m_OwnsPersistentManager = GetPersistentManager() == nullptr;
            if (m_OwnsPersistentManager)
                CreatePathNamePersistentManager();
        }

        void TearDown() override
        {
            if (m_OwnsPersistentManager)
                DeletePersistentManager();
            ScriptBehaviourTest::TearDown();
        }

        MonoBehaviour* MakeScriptObject(const char* className)
        {
            MonoBehaviour* behaviour = Make<MonoBehaviour>();
            behaviour->SetScript(PPtr<MonoScript>(MakeScript(className)));
            return behaviour;
        }

        static void AddAsset(AssetBundle& bundle, const char* name, Object* asset)
        {
            AssetBundle::AssetInfo info;
            info.asset = PPtr<Object>(asset);
            // The container is filled directly, with names in lower case. A load for Derived still
            // finds derived, so the lookup does not depend on the case it is asked with.
            bundle.m_Container.insert(AssetBundle::AssetMap::value_type(core::string(name), info));
        }

        bool m_OwnsPersistentManager = false;
    };
}

TEST_F(AssetBundleScriptingTest, ScriptCompatibilityIsCheckedAgainstTheRegisteredScripts)
{
    const std::vector<uint8_t> bytes = HeroBundleBytes();
    ASSERT_FALSE(bytes.empty());
    MonoScript* hero = MakeScript("HeroController", 0, "Game", "Game.dll");
    RegisterRuntimeScript(hero);
    // Differs from the fixture's 1234abcd. The message prints hashes as eight lower-case digits,
    // so the leading zero of 0badf00d belongs to the expected text.
    hero->SetPropertiesHash(0x0BADF00D);
    {
        ConsoleCapture console;
        AssetBundle* refused = CreateAssetBundleFromMemoryImmediate(bytes.data(), bytes.size(), true);
        EXPECT_EQ(nullptr, refused);
        if (refused != nullptr)
            UnloadAssetBundle(refused, true);
        const std::string text = console.Text();
        EXPECT_NE(std::string::npos, text.find("AssetBundle loading failed because the Game.HeroController script serialization hash does not match. Supported: 0badf00d, loading: 1234abcd")) << text;
        EXPECT_NE(std::string::npos, text.find("The asset bundle '<unknown>' could not be loaded because it references scripts that are not compatible with the currently loaded ones.")) << text;
    }

    hero->SetPropertiesHash(0x1234ABCD);
    AssetBundle* bundle = CreateAssetBundleFromMemoryImmediate(bytes.data(), bytes.size(), true);
    ASSERT_NE(nullptr, bundle);
    UnloadAssetBundle(bundle, true);

    // A script of another namespace is not the one the bundle names: nothing to compare with.
    hero->Initialize("HeroController", "Other", "Game.dll", false);
    // The wrong hash is set again so that the load below can succeed for one reason only: no
    // script of these names is found, and the hash is not compared.
    hero->SetPropertiesHash(0x0BADF00D);
    uint32_t hash = 0;
    EXPECT_FALSE(FindLoadedScriptHash("HeroController", "Game", "Game.dll", hash));
    bundle = CreateAssetBundleFromMemoryImmediate(bytes.data(), bytes.size(), true);
    ASSERT_NE(nullptr, bundle);
    UnloadAssetBundle(bundle, true);
}

TEST_F(AssetBundleScriptingTest, LoadByAManagedTypeFindsSubclassAssets)
{
    AssetBundle* bundle = Make<AssetBundle>();
    MonoBehaviour* derived = MakeScriptObject("DerivedBehaviour");
    MonoBehaviour* recorder = MakeScriptObject("LifecycleRecorder");
    AddAsset(*bundle, "derived", derived);
    AddAsset(*bundle, "recorder", recorder);
    MonoClass* base = TestClass("BaseBehaviour");

    EXPECT_EQ(derived, bundle->Load("Derived", base));
    EXPECT_EQ(derived, bundle->Load("derived", TestClass("DerivedBehaviour")));
    EXPECT_EQ(nullptr, bundle->Load("recorder", base));
    EXPECT_EQ(recorder, bundle->Load("recorder", Manager().GetCommonClasses().monoBehaviour));
    // The cast picks the overload that takes a managed class; a null class matches nothing.
    EXPECT_EQ(nullptr, bundle->Load("derived", (MonoClass*)nullptr));
    AssetBundle::ObjectList all;
    bundle->LoadAll(base, all);
    EXPECT_EQ((AssetBundle::ObjectList{ derived }), all);

    // Without the scripting bridge's match nothing is of a managed type.
    RemoveAssetBundleScriptingHooks();
    EXPECT_EQ(nullptr, bundle->Load("derived", base));
    // Put back because the hooks are shared by the whole program, and the load after it shows that
    // matching works again.
    InstallAssetBundleScriptingHooks();
    EXPECT_EQ(derived, bundle->Load("derived", base));
}
