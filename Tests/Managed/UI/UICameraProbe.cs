using RivizAdudiv;

namespace DurozTests
{
    // UI cameras at the origin looking along +z, touch targets with zero-thickness trigger boxes
    // and recorders, for the hosted tests of the registry, the ray casts and the notifications.
    public static class UICameraProbe
    {
        static GameObject s_Kept;

        // A camera of the depth and culling mask over the viewport rectangle from x on; its UI
        // camera is added while the object is inactive, so settings made here come before Awake.
        public static void MakeCamera(string name, float depth, int cullingMask, float viewportX)
        {
            GameObject holder = new GameObject(name);
            Camera camera = holder.AddComponent<Camera>();
            camera.depth = depth;
            camera.cullingMask = cullingMask;
            camera.rect = new Rect(viewportX, 0f, 1f - viewportX, 1f);
            holder.SetActive(false);
            UICamera ui = holder.AddComponent<UICamera>();
            ui.acceptMouse = true;
            ui.acceptTouch = false;
            ui.acceptKeyboard = true;
            ui.acceptGamepad = true;
            holder.SetActive(true);
        }

        static UICamera Ui(string name)
        {
            return GameObject.Find(name).GetComponent<UICamera>();
        }

        static string NameOf(Object o)
        {
            return o != null ? o.name : "none";
        }

        public static string Settings(string name)
        {
            UICamera c = Ui(name);
            return "mouse " + c.acceptMouse + " touch " + c.acceptTouch + " keyboard " + c.acceptKeyboard + " gamepad " + c.acceptGamepad +
                " multi " + c.multiTouch + " layers " + c.hitLayers.value;
        }

        public static void SetHitLayers(string name, int layers) { Ui(name).hitLayers = layers; }
        public static void SetRayLength(string name, float length) { Ui(name).rayLength = length; }
        public static void SetEnabled(string name, bool on) { Ui(name).enabled = on; }
        public static void SetAcceptKeyboard(string name, bool on) { Ui(name).acceptKeyboard = on; }
        public static void SetAcceptGamepad(string name, bool on) { Ui(name).acceptGamepad = on; }

        public static void SetActive(string name, bool on)
        {
            foreach (UICamera c in Resources.FindObjectsOfTypeAll(typeof(UICamera)))
            {
                if (c.name == name)
                    c.gameObject.SetActive(on);
            }
        }

        public static string Dispatcher()
        {
            UICamera d = UICamera.GetDispatcher();
            return NameOf(d) + " " + NameOf(UICamera.GetDispatcherView()) + " " + (d != null && d.IsDispatcher());
        }

        public static string FindForLayer(int layer)
        {
            return NameOf(UICamera.FindForLayer(layer));
        }

        // A unit trigger box of no thickness facing the cameras, with a recorder.
        public static void MakeTarget(string name, float x, float y, float z, int layer)
        {
            GameObject target = new GameObject(name);
            target.layer = layer;
            target.transform.position = new Vector3(x, y, z);
            BoxCollider box = target.AddComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = new Vector3(1f, 1f, 0f);
            target.AddComponent<UIRecorder>();
            UIRecorder.Take();
        }

        // The target placed where the camera's screen point lies at the depth.
        public static void MakeTargetAtScreenPoint(string name, string cameraName, float sx, float sy, float depth, int layer)
        {
            Vector3 at = GameObject.Find(cameraName).GetComponent<Camera>().ScreenToWorldPoint(new Vector3(sx, sy, depth));
            MakeTarget(name, at.x, at.y, at.z, layer);
        }

        // "hit <object> view <camera>" or "miss view <camera>".
        public static string Cast(float sx, float sy)
        {
            UICamera.eventView = null;
            RaycastHit hit;
            bool found = UICamera.CastPointerRay(new Vector3(sx, sy, 0f), out hit);
            return (found ? "hit " + hit.collider.gameObject.name : "miss") + " view " + NameOf(UICamera.eventView);
        }

        static GameObject Named(string name)
        {
            return name.Length > 0 ? GameObject.Find(name) : null;
        }

        // Recorders only: a plain object of the name on the layer.
        public static void MakeReceiver(string name, int layer)
        {
            GameObject go = new GameObject(name);
            go.layer = layer;
            go.AddComponent<UIRecorder>();
            UIRecorder.Take();
        }

        public static void MakeSilent(string name)
        {
            new GameObject(name);
        }

        public static void SetMirror(string name) { UICamera.eventMirror = Named(name); }

        public static void Dispatch(string target, string message, string argument)
        {
            UICamera.Dispatch(Named(target), message, argument.Length > 0 ? (object)argument : null);
        }

        // Keeps the object's reference, destroys it at once and dispatches to the dead reference.
        public static void DispatchToDestroyed(string target)
        {
            s_Kept = GameObject.Find(target);
            UnityObjectDestroy(s_Kept);
            UIRecorder.Take();
            UICamera.Dispatch(s_Kept, "Tapped", null);
        }

        static void UnityObjectDestroy(GameObject go)
        {
            RivizAdudiv.Object.DestroyImmediate(go);
        }

        public static void ClaimHover(string target, bool claim) { UICamera.ClaimHover(Named(target), claim); }

        public static string IsHoverClaimed(string target) { return UICamera.IsHoverClaimed(Named(target)).ToString(); }

        // Claims the object's hover, keeps its reference and destroys it.
        public static void ClaimThenDestroy(string target)
        {
            s_Kept = GameObject.Find(target);
            UICamera.ClaimHover(s_Kept, true);
            UnityObjectDestroy(s_Kept);
        }

        public static string IsKeptClaimed() { return UICamera.IsHoverClaimed(s_Kept).ToString(); }

        public static void SetSelection(string target) { UICamera.SetSelection(Named(target)); }

        public static string Selection() { return NameOf(UICamera.GetSelection()); }

        public static string EventCamera() { return NameOf(UICamera.eventCamera); }

        public static void NoteEventCamera(bool on) { UIRecorder.noteEventCamera = on; }

        public static string Take() { return UIRecorder.Take(); }

        // Active or not.
        public static void DestroyObject(string name)
        {
            foreach (GameObject go in Resources.FindObjectsOfTypeAll(typeof(GameObject)))
            {
                if (go.name == name)
                    RivizAdudiv.Object.DestroyImmediate(go);
            }
        }
    }
}
