using System;
using System.Collections.Generic;
using System.Reflection;
using System.Text;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // The town scene's hub and the screens its fields hold, read as the content made them.
    public static class TownModeContentProbe
    {
        // Set only while a screen is open, or optional in the content.
        static readonly HashSet<string> s_RuntimeFields = new HashSet<string> {
            "Target", "TargetItem", "NextItem", "Popup", "Dialog", "MapUiCamera", "FramePrefab", "Owner", "ShownVisual",
            "PressComponent", "Entry", "Row", "ShopItems", "TutorialAnchor", "menuObject", "controller" };

        public static void Reset() { }

        public static void Drop() { }

        static MenuManager Hub()
        {
            foreach (Object o in Object.FindObjectsOfType(typeof(MenuManager)))
                return (MenuManager)o;
            return null;
        }

        // The hub's field: "class", then " missing a, b" for each reference the content left empty,
        // its parts' (list entries, popup) after a slash; "none" without a prefab.
        public static string Screen(string field)
        {
            MenuManager hub = Hub();
            if (hub == null)
                return "no hub";
            FieldInfo info = typeof(MenuManager).GetField(field);
            GameObject prefab = info != null ? info.GetValue(hub) as GameObject : null;
            if (prefab == null)
                return "none";
            TownModeBase mode = prefab.GetComponent<TownModeBase>();
            if (mode == null)
                return "no mode on " + prefab.name;
            StringBuilder text = new StringBuilder(mode.GetType().Name);
            Missing(mode, text);
            if (prefab.GetComponent<BoxCollider>() == null)
                text.Append(" no blocker");
            if (prefab.layer != 5)
                text.Append(" layer " + prefab.layer);
            foreach (string part in new[] { "PanelPrefab", "ButtonPrefab", "PopupPrefab" })
            {
                FieldInfo f = mode.GetType().GetField(part);
                GameObject partPrefab = f != null ? f.GetValue(mode) as GameObject : null;
                if (partPrefab == null)
                    continue;
                text.Append(" / " + part);
                foreach (MonoBehaviour b in partPrefab.GetComponents<MonoBehaviour>())
                    if (b.GetType().Namespace == null && b.GetType().Name.StartsWith("TownMode", StringComparison.Ordinal))
                        Missing(b, text);
            }
            return text.ToString();
        }

        // The area popup of the hub: its class, the references left empty, its rows and its panel's.
        public static string AreaPopup()
        {
            MenuManager hub = Hub();
            GameObject prefab = hub != null ? hub.AreaPopupPrefab : null;
            SceneSwitchController popup = prefab != null ? prefab.GetComponent<SceneSwitchController>() : null;
            if (popup == null)
                return "none";
            StringBuilder text = new StringBuilder("rows " + popup.areaRows.Length);
            Missing(popup, text);
            SceneSwitchPanel panel = popup.panelPrefab != null ? popup.panelPrefab.GetComponent<SceneSwitchPanel>() : null;
            if (panel == null)
                return text + " no panel";
            text.Append(" / panel");
            Missing(panel, text);
            return text.ToString();
        }

        public static void PressAreaButton()
        {
            CameraController.InputEnabled = true;
            Hub().SendMessage("OnAreaButton");
        }

        public static void CloseAreas()
        {
            foreach (Object o in Object.FindObjectsOfType(typeof(SceneSwitchController)))
                ((SceneSwitchController)o).SendMessage("OnCloseButton");
        }

        public static void PressStoreButton() { Hub().SendMessage("OnPanelRButton"); }

        public static void CloseStore()
        {
            foreach (Object o in Object.FindObjectsOfType(typeof(MapObjectPutButton)))
                ((MapObjectPutButton)o).SendMessage("OnCloseButton");
        }

        // The store screens shown: the menu, how many there are and under the hub, and for each its
        // blocker, its layer and the buttons whose message reaches it.
        public static string Store()
        {
            MenuManager hub = Hub();
            StringBuilder text = new StringBuilder("menu " + hub.MenuRoot.activeSelf);
            Object[] screens = Object.FindObjectsOfType(typeof(MapObjectPutButton));
            text.Append(" screens " + screens.Length);
            foreach (Object o in screens)
            {
                MapObjectPutButton screen = (MapObjectPutButton)o;
                text.Append(screen.transform.parent == hub.transform ? " under hub" : " elsewhere");
                BoxCollider blocker = screen.GetComponent<BoxCollider>();
                text.Append(blocker != null ? " blocker " + blocker.size.x + "x" + blocker.size.y : " no blocker");
                text.Append(" layer " + screen.gameObject.layer);
                foreach (ButtonMessageSender button in screen.GetComponentsInChildren<ButtonMessageSender>())
                    if (button.target == screen.gameObject)
                        text.Append(" " + button.functionName);
            }
            return text.ToString();
        }

        // What the town shows: the menu, the map's touch control, the area popups and their panels.
        public static string Town()
        {
            MenuManager hub = Hub();
            int popups = 0, under = 0;
            foreach (Object o in Object.FindObjectsOfType(typeof(SceneSwitchController)))
            {
                popups++;
                if (((SceneSwitchController)o).transform.parent == hub.transform)
                    under++;
            }
            return "menu " + hub.MenuRoot.activeSelf + " camera " + CameraController.InputEnabled + " popups " + popups + " under hub " + under +
                " panels " + Object.FindObjectsOfType(typeof(SceneSwitchPanel)).Length;
        }

        static void Missing(object component, StringBuilder text)
        {
            foreach (FieldInfo f in component.GetType().GetFields(BindingFlags.Public | BindingFlags.Instance))
            {
                if (s_RuntimeFields.Contains(f.Name))
                    continue;
                if (typeof(Object).IsAssignableFrom(f.FieldType))
                {
                    if ((Object)f.GetValue(component) == null)
                        text.Append(" missing " + f.Name);
                }
                else if (f.FieldType.IsArray && typeof(Object).IsAssignableFrom(f.FieldType.GetElementType()))
                {
                    Array values = (Array)f.GetValue(component);
                    if (values == null || values.Length == 0)
                        text.Append(" missing " + f.Name);
                    else
                        for (int i = 0; i < values.Length; i++)
                            if ((Object)values.GetValue(i) == null)
                                text.Append(" missing " + f.Name + "[" + i + "]");
                }
            }
        }
    }
}
