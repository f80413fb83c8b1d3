using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public class GUILayoutUtility
    {
        // The layout state of one behaviour or one automatic-layout window. The layout tree it
        // holds comes with the layout engine; until then a pass lays nothing out.
        internal sealed class LayoutCache
        {
        }

        static readonly Dictionary<int, LayoutCache> s_StoredLayouts = new Dictionary<int, LayoutCache>();
        static readonly Dictionary<int, LayoutCache> s_StoredWindows = new Dictionary<int, LayoutCache>();
        static LayoutCache s_Selected;

        // The cache selected last.
        internal static LayoutCache selectedCache
        {
            get { return s_Selected; }
        }

        internal static LayoutCache SelectCache(int instanceID, bool isWindow)
        {
            Dictionary<int, LayoutCache> store = isWindow ? s_StoredWindows : s_StoredLayouts;
            LayoutCache cache;
            if (!store.TryGetValue(instanceID, out cache))
            {
                cache = new LayoutCache();
                store[instanceID] = cache;
            }
            s_Selected = cache;
            return cache;
        }

        internal static void BeginLayout(int instanceID)
        {
            SelectCache(instanceID, false);
        }

        internal static void Layout()
        {
        }

        internal static void LayoutToScreenSize()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect Internal_GetWindowRect(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect r);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Rect GetWindowsBounds();
    }
}
