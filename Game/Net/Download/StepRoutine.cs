using System;
using System.Collections;
using System.Collections.Generic;

// A routine written out as a class: state 0 before its first step, -1 once it has ended. It
// cannot be rewound, and after Dispose its next step reports the end.
public abstract class StepRoutine : IEnumerator<object>
{
    public const int NotStarted = 0;
    public const int Ended = -1;

    public int state = NotStarted;

    public virtual object Current
    {
        get { return null; }
    }

    public abstract bool MoveNext();

    public virtual void Dispose()
    {
        state = Ended;
    }

    public void Reset()
    {
        throw new NotSupportedException();
    }
}
