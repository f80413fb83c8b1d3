/*
 * Checks both routes of the fixed-function setters against a fake device that keeps what it
 * receives. The fixture installs the device globally and makes a fresh property sheet for each
 * test. One test leaves recording off and compares the resolved numbers; the other turns it on and
 * compares the property indices that arrive instead.
 */
#include <gtest/gtest.h>
#include "Runtime/Shaders/Parser/FloatVal.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Textures/FixedFunctionState.h"
#include "Tests/Support/ShaderStateDevice.h"

using namespace ShaderLab;

namespace
{
    // Each recording override appends only integers to one list, so a test can check the values
    // and the order of calls with a single comparison.
    class FixedFunctionRecordingDevice : public ShaderStateDevice
    {
    public:
        void StartRecording() { m_IsRecording = true; }
        void RecordSetBlendState(const DeviceBlendState*, int alphaRefProperty, const PropertySheet*) override { recorded.push_back(alphaRefProperty); }
        void RecordSetMaterial(const int names[5], const PropertySheet*) override { recorded.insert(recorded.end(), names, names + 5); }
        void RecordSetColor(int colorProperty, const PropertySheet*) override { recorded.push_back(colorProperty); }
        void RecordEnableFog(FogMode mode, int start, int end, int density, int color, const PropertySheet*) override
        {
            recorded.insert(recorded.end(), { (int)mode, start, end, density, color });
        }
        std::vector<int> recorded;
    };

    class FixedFunctionStateTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            SetGfxDevice(&device);
            sheet = DUROZ_NEW(PropertySheet, kMemShader)();
        }
        void TearDown() override
        {
            sheet->Release();
            // The device is a member of the fixture, so the global pointer has to be cleared
            // before the fixture is destroyed.
            SetGfxDevice(nullptr);
        }
        static FloatVal Named(const char* name)
        {
            // The literal 123 is a decoy: if a setter used it in place of the named property, the
            // expected values would not match.
            FloatVal v(123.0f);
            v.name.Init(name);
            return v;
        }

        FixedFunctionRecordingDevice device;
        PropertySheet* sheet = nullptr;
    };

    TEST_F(FixedFunctionStateTest, LiteralsAndPropertiesAreResolved)
    {
        sheet->SetFloat(FastPropertyName("_FfRef"), 0.3f);
        SetAlphaTestState(nullptr, Named("_FfRef"), sheet);
        EXPECT_FLOAT_EQ(0.3f, device.alphaRef);
        SetAlphaTestState(nullptr, FloatVal(0.7f), sheet);
        EXPECT_FLOAT_EQ(0.7f, device.alphaRef);

        ColorVal whole;
        whole.name.Init("_FfColor");
        sheet->SetVector(whole.name, Vector4f(0.1f, 0.2f, 0.3f, 0.4f));
        ColorVal parts(1.0f, 0.0f, 0.0f, 1.0f);
        parts.y = Named("_FfGreen");
        sheet->SetFloat(parts.y.name, 0.5f);
        SetColorState(whole, sheet);
        EXPECT_FLOAT_EQ(0.3f, device.color[2]);
        SetColorState(parts, sheet);
        EXPECT_FLOAT_EQ(1.0f, device.color[0]);
        EXPECT_FLOAT_EQ(0.5f, device.color[1]);

        // _FfShine is never set on the sheet, so the 0 expected below shows that a missing
        // property gives 0 and not the decoy 123.
        SetMaterialColors(parts, whole, ColorVal(), ColorVal(), Named("_FfShine"), sheet);
        EXPECT_FLOAT_EQ(0.5f, device.materialAmbient[1]);
        EXPECT_FLOAT_EQ(0.4f, device.materialDiffuse[3]);
        EXPECT_FLOAT_EQ(0.0f, device.shininess);

        SetFogState(kFogExp, FloatVal(1.0f), FloatVal(9.0f), Named("_FfRef"), whole, sheet);
        const GfxFogParams& fog = device.GetFogParams();
        EXPECT_EQ(kFogExp, fog.mode);
        EXPECT_FLOAT_EQ(1.0f, fog.start);
        EXPECT_FLOAT_EQ(9.0f, fog.end);
        EXPECT_FLOAT_EQ(0.3f, fog.density);
        EXPECT_FLOAT_EQ(0.2f, fog.color[1]);
    }

    TEST_F(FixedFunctionStateTest, ARecordingDeviceGetsThePropertiesUnresolved)
    {
        device.StartRecording();
        const FloatVal ref = Named("_FfRecRef");
        ColorVal color;
        color.name.Init("_FfRecColor");
        SetAlphaTestState(nullptr, ref, sheet);
        SetColorState(color, sheet);
        SetFogState(kFogLinear, FloatVal(0.0f), ref, FloatVal(1.0f), color, sheet);
        // One entry comes from the blend state, one from the colour and five from the fog call:
        // mode, start, end, density, colour. The literal start and density show up as -1.
        const std::vector<int> expected = { ref.name.index, color.name.index, kFogLinear, -1, ref.name.index, -1, color.name.index };
        EXPECT_EQ(expected, device.recorded);
        // Zero counts prove that the setters returned after recording and did not also make the
        // immediate calls.
        EXPECT_EQ(0, device.colorSets);
        EXPECT_EQ(0, device.fogEnables);
    }
}
