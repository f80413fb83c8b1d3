/*
 * Runs the managed Display and Application classes in a hosted runtime and checks what crosses to
 * the native side. The fixture builds a display list with a chosen handle, reads properties by
 * getter name and unboxes the results; test hooks write the arguments they get into one shared
 * record, which the test then compares. Hooks and record are global, so the set-up clears the
 * record and the tear-down empties the hooks. Two further tests follow the managed display list
 * through rebuilds and a screenshot request into its queue.
 */
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Bindings/DisplayBindings.h"
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Player/Screenshot.h"
#include "Platform/Foundation/SystemFolders.h"

namespace
{
    // What a test hook was last given. The hooks are plain function pointers, so their lambdas
    // cannot capture and have to report through a global.
    struct Heard
    {
        void* handle = nullptr;
        int width = 0, height = 0;
    };
    Heard gHeard;

    class DisplayBindingsTest : public HostedRuntimeTest
    {
    protected:
        void SetUp() override
        {
            HostedRuntimeTest::SetUp();
            gHeard = Heard();
        }
        void TearDown() override
        {
            // Empty hooks again, so the next test starts as if no shell had filled them.
            GetDisplayBindingHooks() = DisplayBindingHooks{};
            HostedRuntimeTest::TearDown();
        }
        // Display.main after the engine listed one display with this handle.
        MonoObject* MainDisplayWithHandle(void* handle)
        {
            MonoClass* display = EngineClass("Display");
            // An array of native-sized integers, the managed IntPtr[], with the handle as its one
            // element.
            MonoArray* handles = mono_array_new(mono_domain_get(), mono_get_intptr_class(), 1);
            mono_array_set(handles, void*, 0, handle);
            // A reference argument is passed as the object itself; a value argument, as for
            // SetRenderingResolution below, as a pointer to its value.
            void* arguments[1] = { handles };
            MonoObject* raised = nullptr;
            mono_runtime_invoke(mono_class_get_method_from_name(display, "RecreateDisplayList", 1), nullptr, arguments, &raised);
            EXPECT_EQ(nullptr, raised);
            return mono_runtime_invoke(mono_class_get_method_from_name(display, "get_main", 0), nullptr, nullptr, &raised);
        }
        MonoObject* Get(MonoObject* display, const char* getter)
        {
            MonoObject* raised = nullptr;
            MonoObject* result =
                mono_runtime_invoke(mono_class_get_method_from_name(EngineClass("Display"), getter, 0), display, nullptr, &raised);
            EXPECT_EQ(nullptr, raised) << getter;
            return result;
        }
        int GetInt(MonoObject* display, const char* getter)
        {
            MonoObject* result = Get(display, getter);
            // -1 when the getter gave no object, so a failed call cannot pass for the zero size
            // that an empty hook answers.
            return result != nullptr ? *(int*)mono_object_unbox(result) : -1;
        }
        void* BufferOf(MonoObject* renderBuffer)
        {
            // RenderBuffer comes back boxed, so its pointer field is read by name; a missing box
            // or field gives null.
            MonoClassField* field = mono_class_get_field_from_name(EngineClass("RenderBuffer"), "m_BufferPtr");
            void* value = nullptr;
            if (renderBuffer != nullptr && field != nullptr)
                mono_field_get_value(renderBuffer, field, &value);
            return value;
        }
    };

    TEST_F(DisplayBindingsTest, DisplayPropertiesAskTheShellWithTheDisplaysHandle)
    {
        // Made-up addresses: they are only passed along and compared, so nothing may dereference
        // them.
        void* const handle = (void*)0x100;
        MonoObject* main = MainDisplayWithHandle(handle);
        ASSERT_NE(nullptr, main);
        EXPECT_EQ(0, GetInt(main, "get_systemWidth")) << "no shell: zero sizes";
        EXPECT_EQ(nullptr, BufferOf(Get(main, "get_colorBuffer")));

        DisplayBindingHooks& hooks = GetDisplayBindingHooks();
        // 64 and 48 differ so that a swapped width and height would show.
        hooks.getSystemExtents = [](void* h, int& width, int& height) {
            gHeard.handle = h;
            width = 64;
            height = 48;
            return true;
        };
        hooks.getRenderingBuffers = [](void* h, void*& color, void*& depth) {
            gHeard.handle = h;
            color = (void*)0x1234;
            depth = (void*)0x5678;
            return true;
        };
        hooks.setRenderingResolution = [](void* h, int width, int height) {
            gHeard.handle = h;
            gHeard.width = width;
            gHeard.height = height;
        };
        EXPECT_EQ(64, GetInt(main, "get_systemWidth"));
        EXPECT_EQ(handle, gHeard.handle);
        EXPECT_EQ(48, GetInt(main, "get_systemHeight"));
        EXPECT_EQ(64, GetInt(main, "get_renderingWidth")) << "the rendering size is answered as the system size";
        EXPECT_EQ(48, GetInt(main, "get_renderingHeight"));
        EXPECT_EQ((void*)0x1234, BufferOf(Get(main, "get_colorBuffer")));
        EXPECT_EQ((void*)0x5678, BufferOf(Get(main, "get_depthBuffer")));

        // Cleared so that the handle found below can only come from setRenderingResolution, not
        // from the property reads above.
        gHeard.handle = nullptr;
        void* arguments[2] = { nullptr, nullptr };
        int width = 32, height = 24;
        arguments[0] = &width;
        arguments[1] = &height;
        MonoObject* raised = nullptr;
        mono_runtime_invoke(mono_class_get_method_from_name(EngineClass("Display"), "SetRenderingResolution", 2), main, arguments, &raised);
        ASSERT_EQ(nullptr, raised);
        EXPECT_EQ(handle, gHeard.handle);
        EXPECT_EQ(32, gHeard.width);
        EXPECT_EQ(24, gHeard.height);

        // A handle the shell does not know answers zero.
        hooks.getSystemExtents = [](void*, int& width, int& height) {
            // Writes 99 and then refuses: the getter has to answer 0, so the binding must drop the
            // written values.
            width = height = 99;
            return false;
        };
        EXPECT_EQ(0, GetInt(main, "get_systemWidth"));
        mono_runtime_invoke(mono_class_get_method_from_name(EngineClass("Display"), "Activate", 0), main, nullptr, &raised);
        EXPECT_EQ(nullptr, raised);
    }

    // The managed list as the engine rebuilds it: new objects each time, the first the main one.
    TEST_F(DisplayBindingsTest, TheListHoldsAPlaceholderUntilTheEngineRebuildsIt)
    {
        MonoClass* display = EngineClass("Display");
        MonoClassField* displaysField = mono_class_get_field_from_name(display, "displays");
        MonoClassField* handleField = mono_class_get_field_from_name(display, "nativeDisplay");
        ASSERT_NE(nullptr, displaysField);
        ASSERT_NE(nullptr, handleField);
        MonoVTable* vtable = mono_class_vtable(mono_domain_get(), display);
        // Reads the static field anew each time, since a rebuild puts another array in its place.
        auto displays = [&]() {
            MonoArray* array = nullptr;
            mono_field_static_get_value(vtable, displaysField, &array);
            return array;
        };
        auto handleOf = [&](MonoObject* object) {
            // Starts at 1 rather than null, so a handle that was not read does not look like the
            // placeholder's null.
            void* handle = (void*)0x1;
            mono_field_get_value(object, handleField, &handle);
            return handle;
        };
        // Gives both the result and the exception, so a caller can also check a call that is meant
        // to fail.
        auto invoke = [&](const char* name, int count, void** arguments) {
            MonoObject* raised = nullptr;
            MonoObject* result = mono_runtime_invoke(mono_class_get_method_from_name(display, name, count), nullptr, arguments, &raised);
            return std::make_pair(result, raised);
        };
        auto rebuild = [&](std::vector<void*> handles) {
            MonoArray* array = mono_array_new(mono_domain_get(), mono_get_intptr_class(), handles.size());
            for (size_t i = 0; i < handles.size(); i++)
                mono_array_set(array, void*, i, handles[i]);
            void* arguments[1] = { array };
            return invoke("RecreateDisplayList", 1, arguments).second;
        };

        MonoObject* placeholder = invoke("get_main", 0, nullptr).first;
        ASSERT_NE(nullptr, placeholder);
        EXPECT_EQ(nullptr, handleOf(placeholder)) << "handle 0 before the engine reports";
        ASSERT_EQ(1u, mono_array_length(displays()));
        EXPECT_EQ(placeholder, mono_array_get(displays(), MonoObject*, 0));

        ASSERT_EQ(nullptr, rebuild({ (void*)0x10, (void*)0x20 }));
        MonoArray* two = displays();
        ASSERT_EQ(2u, mono_array_length(two));
        MonoObject* first = mono_array_get(two, MonoObject*, 0);
        MonoObject* second = mono_array_get(two, MonoObject*, 1);
        EXPECT_EQ((void*)0x10, handleOf(first));
        EXPECT_EQ((void*)0x20, handleOf(second));
        // The placeholder is not reused for the first handle, and it keeps its null when read
        // again below.
        EXPECT_NE(placeholder, first);
        EXPECT_EQ(first, invoke("get_main", 0, nullptr).first);
        EXPECT_EQ(nullptr, handleOf(placeholder)) << "a kept display keeps its handle";

        ASSERT_EQ(nullptr, rebuild({ (void*)0x10 }));
        // Same handle 0x10 as before, still another object: code that compares kept displays by
        // reference sees a change.
        EXPECT_NE(first, invoke("get_main", 0, nullptr).first) << "every rebuild makes new objects";

        MonoObject* mainBefore = invoke("get_main", 0, nullptr).first;
        // With no handles there is no first display to become the main one. The exception comes
        // after the list was replaced, so the list has length 0 while get_main still answers the
        // object from before.
        MonoObject* raised = rebuild({});
        ASSERT_NE(nullptr, raised);
        EXPECT_STREQ("IndexOutOfRangeException", mono_class_get_name(mono_object_get_class(raised)));
        EXPECT_EQ(0u, mono_array_length(displays()));
        EXPECT_EQ(mainBefore, invoke("get_main", 0, nullptr).first) << "the main display stays";

        EXPECT_EQ(nullptr, invoke("FireDisplaysUpdated", 0, nullptr).second) << "no handler: nothing happens";
    }

    TEST_F(DisplayBindingsTest, CaptureScreenshotQueuesTheNameAndFactor)
    {
        // Fixes the documents folder, so the relative name frame.png gives a known full path;
        // undone at the end of the test.
        SystemFolders::SetFolderForTesting(SystemFolders::kDocuments, "/documents");
        MonoClass* application = EngineClass("Application");
        void* arguments[2] = { CreateScriptingStringFromCString("frame.png"), nullptr };
        MonoObject* raised = nullptr;
        mono_runtime_invoke(mono_class_get_method_from_name(application, "CaptureScreenshot", 1), nullptr, arguments, &raised);
        ASSERT_EQ(nullptr, raised);
        // The call only has to queue the capture: the test reads the request back, not a picture.
        EXPECT_TRUE(IsScreenshotPending());
        EXPECT_EQ("/documents/frame.png", std::string(GetPendingScreenshotPath().c_str()));
        EXPECT_EQ(0, GetPendingScreenshotSuperSize()) << "no super-sizing by default";
        int factor = 3;
        // The second request replaces the pending factor: 3 is read where 0 was.
        arguments[1] = &factor;
        mono_runtime_invoke(mono_class_get_method_from_name(application, "CaptureScreenshot", 2), nullptr, arguments, &raised);
        ASSERT_EQ(nullptr, raised);
        EXPECT_EQ(3, GetPendingScreenshotSuperSize());
        SystemFolders::ResetForTesting();
    }
}
