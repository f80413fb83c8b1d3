using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Automatic layout: in the layout pass every request records an entry in the current group
    // and gets a placeholder; at its end the tree is measured and placed; the later passes of
    // the frame get the rects back in the same order.
    public class GUILayoutUtility
    {
        // The layout tree of one behaviour or one automatic-layout window.
        internal sealed class LayoutCache
        {
            internal LayoutGroup currentGroup = new LayoutGroup();
            internal Stack<LayoutGroup> groupStack = new Stack<LayoutGroup>();
            internal LayoutGroup windowsGroup = new LayoutGroup();

            internal LayoutCache()
            {
                groupStack.Push(currentGroup);
            }

            // Shares the other cache's tree.
            internal LayoutCache(LayoutCache other)
                : this()
            {
                CopyFrom(other);
            }

            internal void CopyFrom(LayoutCache other)
            {
                currentGroup = other.currentGroup;
                groupStack = other.groupStack;
                windowsGroup = other.windowsGroup;
            }
        }

        static readonly Dictionary<int, LayoutCache> s_StoredLayouts = new Dictionary<int, LayoutCache>();
        static readonly Dictionary<int, LayoutCache> s_StoredWindows = new Dictionary<int, LayoutCache>();
        internal static LayoutCache current = new LayoutCache();
        static GUIStyle s_SpaceStyle;

        internal static LayoutCache SelectCache(int instanceID, bool isWindow)
        {
            Dictionary<int, LayoutCache> store = isWindow ? s_StoredWindows : s_StoredLayouts;
            LayoutCache cache;
            if (!store.TryGetValue(instanceID, out cache))
            {
                cache = new LayoutCache();
                store[instanceID] = cache;
            }
            current.CopyFrom(cache);
            return cache;
        }

        // A fresh tree in a layout pass; the last one's in the others.
        static void BeginTree(LayoutCache cache, GUIStyle style, GUILayoutOption[] options, int windowID, bool forWindow)
        {
            if (Event.current.type != EventType.Layout)
            {
                current.CopyFrom(cache);
                return;
            }
            LayoutGroup top = new LayoutGroup();
            if (forWindow)
            {
                // A window declared without a style lays out with the empty one.
                top.style = style ?? GUIStyle.none;
                top.windowID = windowID;
                if (options != null)
                    top.ApplyOptions(options);
            }
            cache.currentGroup = top;
            current.currentGroup = top;
            current.groupStack.Clear();
            current.groupStack.Push(top);
            cache.windowsGroup = new LayoutGroup();
            current.windowsGroup = cache.windowsGroup;
        }

        internal static void BeginLayout(int instanceID)
        {
            BeginTree(SelectCache(instanceID, false), null, null, -1, false);
        }

        internal static void BeginWindowLayout(int windowID, GUIStyle style, GUILayoutOption[] options)
        {
            BeginTree(SelectCache(windowID, true), style, options, windowID, true);
        }

        internal static void MarkGroupBegin(object ignored)
        {
        }

        internal static void MarkGroupEnd(object ignored)
        {
        }

        // The screen's integer size as floats; min gives the first when it is less, else the second.
        static float Min(float a, float b)
        {
            return a < b ? a : b;
        }

        static float Clamp(float v, float lo, float hi)
        {
            return v < lo ? lo : hi < v ? hi : v;
        }

        static void LayoutTop(LayoutGroup top, float width, float height)
        {
            top.CalcWidth();
            top.SetHorizontal(0, width);
            top.CalcHeight();
            top.SetVertical(0, height);
        }

        internal static void Layout()
        {
            LayoutGroup top = current.currentGroup;
            if (top.windowID == -1)
            {
                top.CalcWidth();
                top.SetHorizontal(0, Min(Screen.width, top.maxWidth));
                top.CalcHeight();
                top.SetVertical(0, Min(Screen.height, top.maxHeight));
            }
            else
                LayoutOneGroup(top);
            LayoutFreeGroups(current.windowsGroup);
        }

        internal static void LayoutToScreenSize()
        {
            LayoutTop(current.currentGroup, Screen.width, Screen.height);
            LayoutFreeGroups(current.windowsGroup);
        }

        // The top group's minimum height at that width; 0 for a window tree or no tree.
        internal static float LayoutToWidth(float width)
        {
            LayoutGroup top = current.currentGroup;
            if (top == null)
                return 0;
            if (top.windowID != -1)
            {
                LayoutOneGroup(top);
                return 0;
            }
            top.CalcWidth();
            top.SetHorizontal(0, width);
            top.CalcHeight();
            top.SetVertical(0, Min(Screen.height, top.maxHeight));
            float height = top.minHeight;
            LayoutFreeGroups(current.windowsGroup);
            return height;
        }

        internal static void LayoutFreeGroups(LayoutGroup holder)
        {
            foreach (LayoutEntry entry in holder.entries)
                LayoutOneGroup((LayoutGroup)entry);
            holder.ResetCursor();
        }

        static void LayoutOneGroup(LayoutGroup group)
        {
            if (!group.isWindow)
            {
                float givenMinWidth = group.minWidth, givenMaxWidth = group.maxWidth;
                group.CalcWidth();
                group.SetHorizontal(group.rect.x, Clamp(group.maxWidth, givenMinWidth, givenMaxWidth));
                float givenMinHeight = group.minHeight, givenMaxHeight = group.maxHeight;
                group.CalcHeight();
                group.SetVertical(group.rect.y, Clamp(group.maxHeight, givenMinHeight, givenMaxHeight));
                return;
            }
            group.CalcWidth();
            Rect windowRect;
            Internal_GetWindowRect(group.windowID, out windowRect);
            group.SetHorizontal(windowRect.x, Clamp(windowRect.width, group.minWidth, group.maxWidth));
            group.CalcHeight();
            group.SetVertical(windowRect.y, Clamp(windowRect.height, group.minHeight, group.maxHeight));
            Internal_MoveWindow(group.windowID, group.rect);
        }

        internal static LayoutGroup CurrentGroup
        {
            get { return current.currentGroup; }
        }

        internal static LayoutGroup CreateGroupOfType(Type type)
        {
            if (!typeof(LayoutGroup).IsAssignableFrom(type))
                throw new ArgumentException("CreateGroupOfType can only create layout groups, not " + type);
            return (LayoutGroup)Activator.CreateInstance(type);
        }

        static LayoutGroup OpenGroup(LayoutGroup holder, GUIStyle style, GUILayoutOption[] options, Type type)
        {
            LayoutGroup group;
            EventType eventType = Event.current.type;
            if (eventType == EventType.Layout || eventType == EventType.Used)
            {
                group = CreateGroupOfType(type);
                group.style = style;
                if (options != null)
                    group.ApplyOptions(options);
                holder.Add(group);
            }
            else
            {
                group = holder.GetNext() as LayoutGroup;
                if (group == null)
                    throw new ArgumentException("The layout pass recorded no group here; the GUI code must ask for the same controls in every pass. Event: " + Event.current.type);
                group.ResetCursor();
            }
            current.groupStack.Push(group);
            current.currentGroup = group;
            return group;
        }

        internal static LayoutGroup BeginGroup(GUIStyle style, GUILayoutOption[] options, Type type)
        {
            return OpenGroup(current.currentGroup, style, options, type);
        }

        internal static void EndGroup()
        {
            current.groupStack.Pop();
            current.currentGroup = current.groupStack.Peek();
        }

        internal static LayoutGroup BeginArea(GUIStyle style, Type type)
        {
            return OpenGroup(current.windowsGroup, style, null, type);
        }

        internal static LayoutGroup DoBeginArea(GUIStyle style, Type type)
        {
            return BeginArea(style, type);
        }

        public static Rect GetRect(GUIContent content, GUIStyle style)
        {
            return DoGetRect(content, style, null);
        }

        public static Rect GetRect(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return DoGetRect(content, style, options);
        }

        static Rect DoGetRect(GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            GUIUtility.CheckOnGUI();
            switch (Event.current.type)
            {
                case EventType.Layout:
                    if (style.heightDependsOnWidth)
                        current.currentGroup.Add(new WordWrapLayoutEntry(style, content, options));
                    else
                    {
                        Vector2 size = style.CalcSize(content);
                        current.currentGroup.Add(new LayoutEntry(size.x, size.x, size.y, size.y, style, options));
                    }
                    return LayoutEntry.placeholderRect;
                case EventType.Used:
                    return LayoutEntry.placeholderRect;
                default:
                    return current.currentGroup.GetNext().rect;
            }
        }

        public static Rect GetRect(float width, float height) { return DoGetRect(width, width, height, height, GUIStyle.none, null); }
        public static Rect GetRect(float width, float height, GUIStyle style) { return DoGetRect(width, width, height, height, style, null); }
        public static Rect GetRect(float width, float height, params GUILayoutOption[] options) { return DoGetRect(width, width, height, height, GUIStyle.none, options); }
        public static Rect GetRect(float width, float height, GUIStyle style, params GUILayoutOption[] options) { return DoGetRect(width, width, height, height, style, options); }
        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight) { return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, null); }
        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style) { return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, style, null); }
        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, params GUILayoutOption[] options) { return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, options); }
        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, params GUILayoutOption[] options) { return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, style, options); }

        static Rect DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, GUILayoutOption[] options)
        {
            switch (Event.current.type)
            {
                case EventType.Layout:
                    current.currentGroup.Add(new LayoutEntry(minWidth, maxWidth, minHeight, maxHeight, style, options));
                    return LayoutEntry.placeholderRect;
                case EventType.Used:
                    return LayoutEntry.placeholderRect;
                default:
                    return current.currentGroup.GetNext().rect;
            }
        }

        public static Rect GetAspectRect(float aspect) { return DoGetAspectRect(aspect, null); }
        public static Rect GetAspectRect(float aspect, GUIStyle style) { return DoGetAspectRect(aspect, null); }
        public static Rect GetAspectRect(float aspect, params GUILayoutOption[] options) { return DoGetAspectRect(aspect, options); }
        // The style is not used.
        public static Rect GetAspectRect(float aspect, GUIStyle style, params GUILayoutOption[] options) { return DoGetAspectRect(aspect, options); }

        static Rect DoGetAspectRect(float aspect, GUILayoutOption[] options)
        {
            switch (Event.current.type)
            {
                case EventType.Layout:
                    current.currentGroup.Add(new AspectLayoutEntry(aspect, options));
                    return LayoutEntry.placeholderRect;
                case EventType.Used:
                    return LayoutEntry.placeholderRect;
                default:
                    return current.currentGroup.GetNext().rect;
            }
        }

        public static Rect GetLastRect()
        {
            EventType type = Event.current.type;
            if (type == EventType.Layout || type == EventType.Used)
                return LayoutEntry.placeholderRect;
            return current.currentGroup.GetLast();
        }

        internal static bool IsSpaceStyle(GUIStyle style)
        {
            return s_SpaceStyle != null && ReferenceEquals(style, s_SpaceStyle);
        }

        // Groups know spacers by this style.
        internal static GUIStyle spaceStyle
        {
            get
            {
                if (s_SpaceStyle == null)
                    s_SpaceStyle = new GUIStyle();
                s_SpaceStyle.stretchWidth = false;
                return s_SpaceStyle;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetWindowRect(int windowID, out Rect value);

        static void Internal_MoveWindow(int windowID, Rect r)
        {
            INTERNAL_CALL_Internal_MoveWindow(windowID, ref r);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect r);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void GetWindowsBounds(out Rect value);
    }
}
