using System.Linq;
using RivizAdudiv;

namespace DurozTests
{
    // Character slots for their hosted tests: a holder with slot children placed by the cases,
    // the target at the origin, and readers of what the components answer.
    public static class TownSlotsProbe
    {
        static GameObject s_Holder;
        static ChildLayoutBase s_Layout;

        public static void Make(bool moving, int slots)
        {
            Drop();
            s_Holder = new GameObject("slots");
            s_Holder.SetActive(false);
            s_Layout = moving ? s_Holder.AddComponent<ChildLayoutDerived>() : s_Holder.AddComponent<ChildLayoutBase>();
            s_Layout.Slots = Enumerable.Range(0, slots).Select(i =>
            {
                Transform slot = new GameObject("slot" + i).transform;
                slot.parent = s_Holder.transform;
                return slot;
            }).ToArray();
            if (moving)
            {
                GameObject target = new GameObject("target");
                target.transform.parent = s_Holder.transform;
                ((ChildLayoutDerived)s_Layout).Target = target.transform;
            }
            s_Holder.SetActive(true);
        }

        public static void Drop()
        {
            if (s_Holder != null)
                Object.DestroyImmediate(s_Holder);
            s_Holder = null;
        }

        public static void Place(int slot, float x, float y) { s_Layout.Slots[slot].position = new Vector3(x, y, 0f); }
        public static void Step(int slot, float dx, float dy) { s_Layout.Slots[slot].position += new Vector3(dx, dy, 0f); }
        public static void Reserve(int slot, bool on) { s_Layout.SetReserved(slot, on); }
        public static void Occupy(int slot) { new GameObject("rider").transform.parent = s_Layout.Slots[slot]; }
        public static int Free() { return s_Layout.FindFreeSlot(); }
        public static bool HasFree() { return ((ChildLayoutDerived)s_Layout).HasFreeSlot(); }
        public static int Count() { return s_Layout.Count; }

        // Each slot's at-target flag, "1" or "0", with the indexes just outside after a bar.
        public static string AtTarget()
        {
            ChildLayoutDerived d = (ChildLayoutDerived)s_Layout;
            return string.Join("", Enumerable.Range(0, d.Count).Select(i => d.IsAtTarget(i) ? "1" : "0").ToArray())
                + "|" + (d.IsAtTarget(-1) ? "1" : "0") + (d.IsAtTarget(d.Count) ? "1" : "0");
        }

        public static string Outside()
        {
            return (s_Layout.GetSlot(-1) == null ? "null" : "slot") + " " + (s_Layout.GetSlot(s_Layout.Count) == null ? "null" : "slot")
                + " " + (s_Layout.GetSlot(0) == s_Layout.Slots[0] ? "first" : "other");
        }

        public static int RestartRiders(int riders)
        {
            ChildLayoutDerived d = (ChildLayoutDerived)s_Layout;
            d.ValueA = riders;
            d.Init();
            return d.ValueA;
        }
    }
}
