// A GL context as the shell sees it: something that can be made current on the calling thread.
// The current context is tracked per thread here, so the shell can restore the one it found.
#pragma once

class GraphicsContext
{
public:
    virtual ~GraphicsContext();

    // The context current on this thread, as made current through SetCurrent; null for none.
    static GraphicsContext* GetCurrent();
    // Makes the context current on this thread (null: none); false, with nothing changed, when
    // the context refuses.
    static bool SetCurrent(GraphicsContext* context);

protected:
    // For a context made current (or none) outside SetCurrent: the record follows.
    static void NoteCurrent(GraphicsContext* context);
    virtual bool MakeCurrent() = 0;
    virtual void ReleaseCurrent() = 0;
};
