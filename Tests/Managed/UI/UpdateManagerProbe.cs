using System.Collections.Generic;
using System.Globalization;
using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Owners whose callbacks write "name:list(step)" lines; the update manager's object and the
    // delayed destructions the tests watch.
    public class UpdateOwner : MonoBehaviour
    {
        static readonly StringBuilder s_Lines = new StringBuilder();
        static readonly Dictionary<string, UpdateOwner> s_Owners = new Dictionary<string, UpdateOwner>();
        // Registered from the next LateUpdate of the owner named, once.
        static string s_LateRegistrant;

        public static void RegisterFromLateUpdate(string name)
        {
            s_LateRegistrant = name;
        }

        public static string Take()
        {
            string lines = s_Lines.ToString();
            s_Lines.Length = 0;
            return lines;
        }

        static string F(float value)
        {
            return value.ToString("0.0000", CultureInfo.InvariantCulture);
        }

        public static UpdateOwner Find(string name)
        {
            UpdateOwner owner;
            return s_Owners.TryGetValue(name, out owner) ? owner : null;
        }

        public static void Make(string name)
        {
            GameObject go = new GameObject(name);
            s_Owners[name] = go.AddComponent<UpdateOwner>();
        }

        public void OnUpdate(float step) { s_Lines.Append(name).Append(":update(").Append(F(step)).Append(")\n"); }
        public void OnLate(float step) { s_Lines.Append(name).Append(":late(").Append(F(step)).Append(")\n"); }
        public void OnRealTime(float step) { s_Lines.Append(name).Append(":real(").Append(F(step)).Append(")\n"); }

        void LateUpdate()
        {
            if (s_LateRegistrant != name)
                return;
            s_LateRegistrant = null;
            UpdateManager.AddToRealTimeUpdate(this, 0, OnRealTime);
        }

        // list: "update", "late" or "real"; owned false registers without owner.
        public static void Register(string name, string list, int order, bool owned)
        {
            UpdateOwner owner = Find(name);
            UpdateManager.StepCallback callback = list == "update" ? owner.OnUpdate : list == "late" ? (UpdateManager.StepCallback)owner.OnLate : owner.OnRealTime;
            MonoBehaviour registered = owned ? owner : null;
            if (list == "update")
                UpdateManager.AddToUpdate(registered, order, callback);
            else if (list == "late")
                UpdateManager.AddToLateUpdate(registered, order, callback);
            else
                UpdateManager.AddToRealTimeUpdate(registered, order, callback);
        }

        public static void Destroy(string name)
        {
            Object.DestroyImmediate(Find(name).gameObject);
            s_Owners.Remove(name);
        }

        public static void SetEnabled(string name, bool enabled)
        {
            Find(name).enabled = enabled;
        }

        public static void SetActive(string name, bool active)
        {
            Find(name).gameObject.SetActive(active);
        }

        public static void SetTimeScale(float scale)
        {
            Time.timeScale = scale;
        }

        // An object "Doomed" destroyed after the delay.
        public static void DestroyLater(float delay)
        {
            UpdateManager.AddDelayedDestroy(new GameObject("Doomed"), delay);
        }

        // "managers doomed": the managers' objects and the doomed objects that exist.
        public static string Census()
        {
            int managers = 0;
            int doomed = 0;
            foreach (GameObject go in Resources.FindObjectsOfTypeAll(typeof(GameObject)))
            {
                if (go.name == UpdateManager.ObjectName)
                    managers++;
                else if (go.name == "Doomed")
                    doomed++;
            }
            return managers + " " + doomed;
        }

        // The instance's object, or "none"; the instance id tells a new manager from the old.
        public static int InstanceID()
        {
            return UpdateManager.Instance != null ? UpdateManager.Instance.gameObject.GetInstanceID() : 0;
        }

        // A manager placed in the scene, not made by a registration.
        public static void PlaceManager()
        {
            new GameObject("Placed").AddComponent<UpdateManager>();
        }

        public static int PlacedCount()
        {
            int placed = 0;
            foreach (GameObject go in Resources.FindObjectsOfTypeAll(typeof(GameObject)))
                placed += go.name == "Placed" ? 1 : 0;
            return placed;
        }
    }
}
