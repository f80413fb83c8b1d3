// Render plugins hear the main display's GL surface life through the application controller's
// one render delegate: the surface was made, is about to be recreated (with parameters they may
// change), was recreated, the orientation changed, a frame was resolved. Every message is
// optional: a delegate answers only those it implements (RespondsToSelector), and the shell
// skips the others. RenderPluginArrayDelegate fans each message out to an array of delegates,
// in array order, with the same argument. Main thread only.
#pragma once

#include "Platform/Foundation/PlatformObject.h"

struct DurozRenderingSurface;
struct RenderingSurfaceParams;

// The messages, by the names the shell sends.
extern const char* const kRenderPluginMainDisplayInited;             // "mainDisplayInited:", the surface
extern const char* const kRenderPluginBeforeMainDisplaySurfaceRecreate; // "onBeforeMainDisplaySurfaceRecreate:", the params
extern const char* const kRenderPluginAfterMainDisplaySurfaceRecreate;  // "onAfterMainDisplaySurfaceRecreate"
extern const char* const kRenderPluginOrientationChange;             // "onOrientationChange:", the orientation as the argument
extern const char* const kRenderPluginFrameResolved;                 // "onFrameResolved"
extern const char* const kRenderPluginDidBecomeActive;               // "onDidBecomeActive"
extern const char* const kRenderPluginWillResignActive;              // "onWillResignActive"
extern const char* const kRenderPluginDidReceiveMemoryWarning;       // "onDidReceiveMemoryWarning"
extern const char* const kRenderPluginWillTerminate;                 // "onWillTerminate"

class RenderPluginDelegate : public PlatformObject
{
public:
    enum Message
    {
        kMainDisplayInited = 1 << 0,
        kBeforeMainDisplaySurfaceRecreate = 1 << 1,
        kAfterMainDisplaySurfaceRecreate = 1 << 2,
        kOrientationChange = 1 << 3,
        kFrameResolved = 1 << 4,
        kDidBecomeActive = 1 << 5,
        kWillResignActive = 1 << 6,
        kDidReceiveMemoryWarning = 1 << 7,
        kWillTerminate = 1 << 8,
        kAllMessages = (1 << 9) - 1
    };

    // A delegate that answers mainDisplayInited: and nothing else.
    static RenderPluginDelegate* Create();

    DurozRenderingSurface* GetMainDisplaySurface() const { return m_MainDisplaySurface; }

    // mainDisplayInited: always; the others when the constructor named them.
    bool RespondsToSelector(const char* selector) const override;
    // Calls the matching virtual below.
    void PerformSelector(const char* selector, const void* argument) override;

    // Stores the surface and registers for the application notifications it answers.
    virtual void MainDisplayInited(DurozRenderingSurface* surface);
    virtual void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void OnAfterMainDisplaySurfaceRecreate() {}
    virtual void OnOrientationChange(int) {}
    virtual void OnFrameResolved() {}
    virtual void OnDidBecomeActive() {}
    virtual void OnWillResignActive() {}
    virtual void OnDidReceiveMemoryWarning() {}
    virtual void OnWillTerminate() {}

protected:
    // The messages (Message bits) the subclass implements besides mainDisplayInited:.
    explicit RenderPluginDelegate(unsigned implementedMessages = 0);
    ~RenderPluginDelegate() override;

private:
    DurozRenderingSurface* m_MainDisplaySurface;
    unsigned m_Implemented;
    bool m_Listening;
};

class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    static RenderPluginArrayDelegate* Create();

    PlatformArray* GetDelegateArray() const { return m_DelegateArray; }
    // Retains the new array, releases the old one.
    void SetDelegateArray(PlatformArray* array);

    // Each element must be a render delegate (otherwise an assertion failure, and it is
    // skipped); those that answer the selector are sent it.
    void CallSelectorOnArray(const char* selector);
    void CallSelectorOnArray(const char* selector, const void* argument);

    void MainDisplayInited(DurozRenderingSurface* surface) override;
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void OnAfterMainDisplaySurfaceRecreate() override;
    void OnOrientationChange(int orientation) override;
    void OnFrameResolved() override;
    void OnDidBecomeActive() override;
    void OnWillResignActive() override;
    void OnDidReceiveMemoryWarning() override;
    void OnWillTerminate() override;

private:
    RenderPluginArrayDelegate();
    ~RenderPluginArrayDelegate() override;
    PlatformArray* m_DelegateArray;
};

// The application controller's render delegate (retained; null for none).
void SetRenderDelegate(PlatformObject* delegate);
PlatformObject* GetRenderDelegate();
// Sends the selector to the render delegate when it answers it.
void AppControllerRenderPluginMethod(const char* selector);
void AppControllerRenderPluginMethodWithArg(const char* selector, const void* argument);

// The shell's surface, orientation and frame hooks send to the render delegate.
void InstallRenderPluginHooks();
