#include "Classes/Duroz/RenderPluginDelegate.h"

#include <cstdint>
#include <cstring>
#include "Classes/Duroz/DisplayManager.h"
#include "Classes/Duroz/DisplayShellHooks.h"
#include "Classes/DurozPlatformObjects.h"
#include "Classes/ShellHooks.h"
#include "Classes/UI/DurozView.h"
#include "Platform/Foundation/AssertionHandler.h"
#include "Runtime/Core/Memory/MemoryManager.h"

const char* const kRenderPluginMainDisplayInited = "mainDisplayInited:";
const char* const kRenderPluginBeforeMainDisplaySurfaceRecreate = "onBeforeMainDisplaySurfaceRecreate:";
const char* const kRenderPluginAfterMainDisplaySurfaceRecreate = "onAfterMainDisplaySurfaceRecreate";
const char* const kRenderPluginOrientationChange = "onOrientationChange:";
const char* const kRenderPluginFrameResolved = "onFrameResolved";
const char* const kRenderPluginDidBecomeActive = "onDidBecomeActive";
const char* const kRenderPluginWillResignActive = "onWillResignActive";
const char* const kRenderPluginDidReceiveMemoryWarning = "onDidReceiveMemoryWarning";
const char* const kRenderPluginWillTerminate = "onWillTerminate";

namespace renderplugin_detail
{
struct MessageRow
{
    const char* const* selector;
    unsigned bit;
};
const MessageRow kMessageRows[] = {
    {&kRenderPluginMainDisplayInited, RenderPluginDelegate::kMainDisplayInited},
    {&kRenderPluginBeforeMainDisplaySurfaceRecreate, RenderPluginDelegate::kBeforeMainDisplaySurfaceRecreate},
    {&kRenderPluginAfterMainDisplaySurfaceRecreate, RenderPluginDelegate::kAfterMainDisplaySurfaceRecreate},
    {&kRenderPluginOrientationChange, RenderPluginDelegate::kOrientationChange},
    {&kRenderPluginFrameResolved, RenderPluginDelegate::kFrameResolved},
    {&kRenderPluginDidBecomeActive, RenderPluginDelegate::kDidBecomeActive},
    {&kRenderPluginWillResignActive, RenderPluginDelegate::kWillResignActive},
    {&kRenderPluginDidReceiveMemoryWarning, RenderPluginDelegate::kDidReceiveMemoryWarning},
    {&kRenderPluginWillTerminate, RenderPluginDelegate::kWillTerminate},
};

unsigned MessageBit(const char* selector)
{
    if (selector == nullptr)
        return 0;
    for (const MessageRow& row : kMessageRows)
    {
        if (strcmp(*row.selector, selector) == 0)
            return row.bit;
    }
    return 0;
}

PlatformObject* gRenderDelegate = nullptr;

DurozRenderingSurface* MainSurface()
{
    if (!DisplayManager::Exists() || DisplayManager::Instance().MainDisplay() == nullptr)
        return nullptr;
    return &DisplayManager::Instance().MainDisplay()->surface;
}

void SendMainDisplayInited()
{
    AppControllerRenderPluginMethodWithArg(kRenderPluginMainDisplayInited, MainSurface());
}

void SendBeforeRecreate(RenderingSurfaceParams* params)
{
    AppControllerRenderPluginMethodWithArg(kRenderPluginBeforeMainDisplaySurfaceRecreate, params);
}

void SendAfterRecreate()
{
    AppControllerRenderPluginMethod(kRenderPluginAfterMainDisplaySurfaceRecreate);
}

void SendOrientationChange(int orientation)
{
    AppControllerRenderPluginMethodWithArg(kRenderPluginOrientationChange, reinterpret_cast<const void*>(intptr_t(orientation)));
}

void SendFrameResolved()
{
    AppControllerRenderPluginMethod(kRenderPluginFrameResolved);
}
} // namespace renderplugin_detail

using namespace renderplugin_detail;

RenderPluginDelegate* RenderPluginDelegate::Create()
{
    return DUROZ_NEW(RenderPluginDelegate, kMemDefault)();
}

RenderPluginDelegate::RenderPluginDelegate(unsigned implementedMessages)
    : PlatformObject(kOther)
    , m_MainDisplaySurface(nullptr)
    , m_Implemented(implementedMessages | kMainDisplayInited)
    , m_Listening(false)
{
}

RenderPluginDelegate::~RenderPluginDelegate()
{
    if (m_Listening)
        RemoveAppLifecycleListener(this);
}

bool RenderPluginDelegate::RespondsToSelector(const char* selector) const
{
    const unsigned bit = MessageBit(selector);
    return bit != 0 && (m_Implemented & bit) != 0;
}

void RenderPluginDelegate::PerformSelector(const char* selector, const void* argument)
{
    if (!RespondsToSelector(selector))
        return;
    switch (MessageBit(selector))
    {
        case kMainDisplayInited: MainDisplayInited(static_cast<DurozRenderingSurface*>(const_cast<void*>(argument))); break;
        case kBeforeMainDisplaySurfaceRecreate:
            OnBeforeMainDisplaySurfaceRecreate(static_cast<RenderingSurfaceParams*>(const_cast<void*>(argument)));
            break;
        case kAfterMainDisplaySurfaceRecreate: OnAfterMainDisplaySurfaceRecreate(); break;
        case kOrientationChange: OnOrientationChange(int(reinterpret_cast<intptr_t>(argument))); break;
        case kFrameResolved: OnFrameResolved(); break;
        case kDidBecomeActive: OnDidBecomeActive(); break;
        case kWillResignActive: OnWillResignActive(); break;
        case kDidReceiveMemoryWarning: OnDidReceiveMemoryWarning(); break;
        case kWillTerminate: OnWillTerminate(); break;
        default: break;
    }
}

void RenderPluginDelegate::MainDisplayInited(DurozRenderingSurface* surface)
{
    m_MainDisplaySurface = surface;
    if (m_Listening)
        RemoveAppLifecycleListener(this);
    RegisterAppLifecycleListener(this);
    m_Listening = true;
}

RenderPluginArrayDelegate* RenderPluginArrayDelegate::Create()
{
    return DUROZ_NEW(RenderPluginArrayDelegate, kMemDefault)();
}

RenderPluginArrayDelegate::RenderPluginArrayDelegate()
    : RenderPluginDelegate(kAllMessages)
    , m_DelegateArray(nullptr)
{
}

RenderPluginArrayDelegate::~RenderPluginArrayDelegate()
{
    PlatformRelease(m_DelegateArray);
}

void RenderPluginArrayDelegate::SetDelegateArray(PlatformArray* array)
{
    if (array == m_DelegateArray)
        return;
    PlatformRetain(array);
    PlatformRelease(m_DelegateArray);
    m_DelegateArray = array;
}

void RenderPluginArrayDelegate::CallSelectorOnArray(const char* selector)
{
    CallSelectorOnArray(selector, nullptr);
}

void RenderPluginArrayDelegate::CallSelectorOnArray(const char* selector, const void* argument)
{
    if (m_DelegateArray == nullptr)
        return;
    // Held for the walk: an element may replace the array.
    PlatformArray* array = static_cast<PlatformArray*>(m_DelegateArray->Retain());
    for (size_t i = 0; i < array->GetCount(); ++i)
    {
        PlatformObject* element = array->GetObjectAt(i);
        if (dynamic_cast<RenderPluginDelegate*>(element) == nullptr)
        {
            HandleAssertionFailure("only render delegates can be added to RenderPluginArrayDelegate");
            continue;
        }
        if (element->RespondsToSelector(selector))
            element->PerformSelector(selector, argument);
    }
    array->Release();
}

void RenderPluginArrayDelegate::MainDisplayInited(DurozRenderingSurface* surface)
{
    RenderPluginDelegate::MainDisplayInited(surface);
    CallSelectorOnArray(kRenderPluginMainDisplayInited, surface);
}

void RenderPluginArrayDelegate::OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    CallSelectorOnArray(kRenderPluginBeforeMainDisplaySurfaceRecreate, params);
}

void RenderPluginArrayDelegate::OnAfterMainDisplaySurfaceRecreate()
{
    CallSelectorOnArray(kRenderPluginAfterMainDisplaySurfaceRecreate);
}

void RenderPluginArrayDelegate::OnOrientationChange(int orientation)
{
    CallSelectorOnArray(kRenderPluginOrientationChange, reinterpret_cast<const void*>(intptr_t(orientation)));
}

void RenderPluginArrayDelegate::OnFrameResolved()
{
    CallSelectorOnArray(kRenderPluginFrameResolved);
}

void RenderPluginArrayDelegate::OnDidBecomeActive()
{
    CallSelectorOnArray(kRenderPluginDidBecomeActive);
}

void RenderPluginArrayDelegate::OnWillResignActive()
{
    CallSelectorOnArray(kRenderPluginWillResignActive);
}

void RenderPluginArrayDelegate::OnDidReceiveMemoryWarning()
{
    CallSelectorOnArray(kRenderPluginDidReceiveMemoryWarning);
}

void RenderPluginArrayDelegate::OnWillTerminate()
{
    CallSelectorOnArray(kRenderPluginWillTerminate);
}

void SetRenderDelegate(PlatformObject* delegate)
{
    if (delegate == gRenderDelegate)
        return;
    PlatformRetain(delegate);
    PlatformRelease(gRenderDelegate);
    gRenderDelegate = delegate;
}

PlatformObject* GetRenderDelegate()
{
    return gRenderDelegate;
}

void AppControllerRenderPluginMethod(const char* selector)
{
    AppControllerRenderPluginMethodWithArg(selector, nullptr);
}

void AppControllerRenderPluginMethodWithArg(const char* selector, const void* argument)
{
    PlatformObject* delegate = gRenderDelegate;
    if (delegate != nullptr && delegate->RespondsToSelector(selector))
        delegate->PerformSelector(selector, argument);
}

void InstallRenderPluginHooks()
{
    GetShellHooks().mainDisplayInited = &SendMainDisplayInited;
    DisplayShellHooks& display = GetDisplayShellHooks();
    display.onBeforeMainDisplaySurfaceRecreate = &SendBeforeRecreate;
    display.onAfterMainDisplaySurfaceRecreate = &SendAfterRecreate;
    display.onFrameResolved = &SendFrameResolved;
    GetDurozViewHooks().orientationChange = &SendOrientationChange;
}
