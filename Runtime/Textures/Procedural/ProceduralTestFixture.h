// Test support for procedural materials: the textures' fixture with the process-wide
// procedural-texture system, a package of the kit's text form, and builders of output
// textures, inputs and materials as a loaded file would give them.
#pragma once

#include <atomic>
#include <cstring>
#include <string>
#include <vector>
#include "Platform/Foundation/ProcessorInfo.h"
#include "Platform/ProceduralKit/SubstanceKit.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Procedural/SubstanceArchive.h"
#include "Runtime/Textures/Procedural/SubstanceSystem.h"
#include "Runtime/Textures/TexturesTestFixture.h"

// Inputs 10 (tint, four floats), 11 (grey, one float), 12 (an image), 13 ($outputsize) and 14
// ($randomseed); output 20 shows the tint, 21 the image.
inline const char* ProceduralTestPackage()
{
    // The numbers must agree with PackageInputs(): an input line gives the identifier and then the
    // internal type, as 10 and 3 for the tint. A material whose inputs differ would not match its
    // package.
    return "kitpackage 1\n"
           "graph Bricks\n"
           "input 10 3 tint\n"
           "input 11 0 grey\n"
           "input 12 5 pattern image 2 2 0\n"
           "input 13 8 $outputsize\n"
           "input 14 4 $randomseed\n"
           "output 20 2 2 color 10\n"
           "output 21 2 2 image 12\n";
}

// The system outlives a single test while the objects do not, so each test starts with an empty
// call log and puts back the process-wide settings it may have changed.
class ProceduralTest : public TexturesTest
{
protected:
    void SetUp() override
    {
        TexturesTest::SetUp();
        ASSERT_NE(nullptr, GetSubstanceSystem()) << "the class set-up makes the system";
        // Tests count lines of this log, so calls left from an earlier test would spoil the
        // counts.
        SubstanceKit::ClearCallLog();
    }

    void TearDown() override
    {
        // Removed first, so a hook with data of the finished test cannot be called while the base
        // class tears down.
        SubstanceKit::SetStartHook(nullptr, nullptr);
        TexturesTest::TearDown();
        GetSubstanceSystem()->SetProcessorUsage(1);
        SetProcessorCountForTesting(0);
    }

    SubstanceArchive* MakePackage(const char* text = ProceduralTestPackage())
    {
        SubstanceArchive* archive = Create<SubstanceArchive>();
        archive->SetName("Package");
        // The length leaves out the terminating zero.
        archive->SetPackageData(text, std::strlen(text));
        return archive;
    }

    // Format 1 is raw with alpha: RGBA32 outputs.
    ProceduralTexture* MakeOutput(uint32_t packageUID, int format = 1, const char* name = "Output")
    {
        ProceduralTexture* texture = Create<ProceduralTexture>();
        texture->SetName(name);
        // Both halves carry the same number, 20 giving 85899345940, so a test can name an output
        // by one number whichever half is asked for.
        texture->SetSubstanceTextureUID(((uint64_t)packageUID << 32) | packageUID);
        texture->SetProceduralFormat(format);
        texture->SetMipmaps(1);
        return texture;
    }

    // An input without altered outputs makes none wanted when it changes. The type defaults to 1;
    // the internal type is what decides how the value is pushed.
    static SubstanceInput MakeInput(const char* name, int internalType, uint32_t uid, std::vector<uint32_t> altered = {}, int type = 1)
    {
        SubstanceInput input;
        input.name = name;
        input.type = type;
        input.internalType = internalType;
        input.internalIdentifier = uid;
        for (uint32_t output : altered)
            input.alteredTexturesUID.insert(output);
        return input;
    }

    // $outputsize (1, 1): outputs of 2 x 2.
    static std::vector<SubstanceInput> PackageInputs()
    {
        // The altered outputs follow the package: the tint is shown by 20 and the pattern by 21,
        // while size and seed concern both. Grey alters neither, so changing it alone asks for no
        // output.
        std::vector<SubstanceInput> inputs = { MakeInput("tint", 3, 10, { 20 }), MakeInput("grey", 0, 11), MakeInput("pattern", 5, 12, { 21 }, 8),
                                               MakeInput("$outputsize", 8, 13, { 20, 21 }), MakeInput("$randomseed", 4, 14, { 20, 21 }) };
        // Index 3 is $outputsize, so the order of the list above matters.
        inputs[3].value = SubstanceValue(1, 1, 0, 0);
        return inputs;
    }

    // Fields as a file gives them; not awoken.
    ProceduralMaterial* MakeMaterial(SubstanceArchive* package, const std::vector<ProceduralTexture*>& textures,
                                     const std::vector<SubstanceInput>& inputs, int behavior = kProceduralGenerate, const char* name = "Bricks")
    {
        // Left unawoken so that a test can still set flags and values before the link.
        ProceduralMaterial* material = Create<ProceduralMaterial>();
        material->SetName(name);
        material->SetPackage(package);
        material->SetPrototypeName("Bricks");
        material->SetLoadingBehavior(behavior);
        for (ProceduralTexture* texture : textures)
        {
            // The two are tied both ways: the material refers to the texture by instance ID, and
            // the texture is given its material.
            material->GetTextureReferences().push_back(PPtr<ProceduralTexture>::FromInstanceID(texture->GetInstanceID()));
            texture->SetMaterial(material);
        }
        material->GetInputs().assign(inputs.begin(), inputs.end());
        return material;
    }

    // Awoken as after a load; true once its first generation was integrated.
    bool LoadAndGenerate(ProceduralMaterial* material)
    {
        // Awaking only queues the work; the wait is what makes the results ready to be read.
        material->AwakeFromLoad(kAwakeLoadedOnMainThread);
        GetSubstanceSystem()->WaitForMaterial(material);
        return material->GetKitHandle() != nullptr;
    }

    std::vector<uint8_t> LastPixelsOf(ProceduralTexture* texture) const
    {
        // Uploads are looked up by texture ID and the newest is last. A texture that was never
        // uploaded gives an empty vector, so check for that before indexing.
        const std::vector<TestGfxDevice::Upload2DCall> uploads = UploadsOf(texture->GetTextureID());
        return uploads.empty() ? std::vector<uint8_t>() : uploads.back().data;
    }

    static int CountLines(const std::string& text, const std::string& line)
    {
        int count = 0;
        // Counts whole lines only: the text must end at a line break and begin at the start or
        // after one, so "Link" is not found in "Relink". A last line without a line break is not
        // counted.
        for (size_t at = text.find(line + "\n"); at != std::string::npos; at = text.find(line + "\n", at + 1))
        {
            if (at == 0 || text[at - 1] == '\n')
                count++;
        }
        return count;
    }
    static std::string KitLog() { return SubstanceKit::GetCallLog().c_str(); }
};
