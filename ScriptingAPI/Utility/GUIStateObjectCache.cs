using System;
using System.Collections.Generic;

namespace RivizAdudiv
{
    // One state object per GUI control id, kept for the whole run.
    internal class GUIStateObjectCache
    {
        static Dictionary<int, object> s_StateCache;

        static GUIStateObjectCache()
        {
            s_StateCache = new Dictionary<int, object>();
        }

        // Only an object of exactly t is reused; anything else is replaced by a new t.
        internal static object GetStateObject(Type t, int controlID)
        {
            object state;
            if (!s_StateCache.TryGetValue(controlID, out state) || state.GetType() != t)
            {
                state = Activator.CreateInstance(t);
                s_StateCache[controlID] = state;
            }
            return state;
        }

        // Null for an id never stored, or one whose object is no t.
        internal static object QueryStateObject(Type t, int controlID)
        {
            object state;
            return s_StateCache.TryGetValue(controlID, out state) && t.IsInstanceOfType(state) ? state : null;
        }
    }
}
