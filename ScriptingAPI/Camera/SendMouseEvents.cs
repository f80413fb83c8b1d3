namespace RivizAdudiv
{
    // Turns the mouse pointer (touches on the device) into the mouse messages to the game objects
    // under it, once per frame. Three slots are kept apart: the GUI layer hit, the 3D ray hit and
    // the 2D ray hit.
    class SendMouseEvents
    {
        struct HitInfo
        {
            public GameObject target;
            public Camera camera;

            // A receiver may have destroyed the object with an earlier message of the same frame:
            // then nothing more goes to it.
            public void SendMessage(string name)
            {
                if (target != null)
                    target.SendMessage(name, null, SendMessageOptions.DontRequireReceiver);
            }

            public static implicit operator bool(HitInfo exists)
            {
                return exists.target != null && exists.camera != null;
            }

            public static bool Compare(HitInfo lhs, HitInfo rhs)
            {
                return lhs.target == rhs.target && lhs.camera == rhs.camera;
            }
        }

        const int kGUISlot = 0;
        const int kPhysics3DSlot = 1;
        const int kPhysics2DSlot = 2;
        // Layer 2 is never hit by the pointer.
        const int kIgnoreRaycastBit = 4;

        static readonly HitInfo[] lastHit = new HitInfo[3];
        static readonly HitInfo[] mouseDownHit = new HitInfo[3];
        static readonly HitInfo[] currentHit = new HitInfo[3];
        static readonly RaycastHit2D[] mouseRayHits2D = new RaycastHit2D[1];
        static Camera[] cameras;

        static void DoSendMouseEvents(int mouseUsed, int skipRTCameras)
        {
            Vector3 mousePosition = Input.mousePosition;
            int count = Camera.allCamerasCount;
            if (cameras == null || cameras.Length != count)
                cameras = new Camera[count];
            Camera.GetAllCameras(cameras);

            for (int i = 0; i < currentHit.Length; i++)
                currentHit[i] = new HitInfo();

            if (mouseUsed == 0)
            {
                foreach (Camera camera in cameras)
                    HitTest(camera, mousePosition, skipRTCameras);
            }

            for (int i = 0; i < currentHit.Length; i++)
                SendEvents(i, currentHit[i]);
        }

        static void HitTest(Camera camera, Vector3 mousePosition, int skipRTCameras)
        {
            if (camera == null || (skipRTCameras != 0 && camera.targetTexture != null))
                return;
            if (!camera.pixelRect.Contains(mousePosition))
                return;

            GUILayer layer = camera.GetComponent<GUILayer>();
            if (layer != null)
            {
                GUIElement element = layer.HitTest(mousePosition);
                if (element != null)
                {
                    currentHit[kGUISlot].target = element.gameObject;
                    currentHit[kGUISlot].camera = camera;
                }
                else
                {
                    currentHit[kGUISlot] = new HitInfo();
                }
            }

            if (camera.eventMask == 0)
                return;

            Ray ray = camera.ScreenPointToRay(mousePosition);
            float dz = ray.direction.z;
            float distance = Mathf.Approximately(0.0f, dz) ? float.PositiveInfinity : Mathf.Abs((float)(((double)camera.farClipPlane - camera.nearClipPlane) / dz));
            int mask = camera.cullingMask & camera.eventMask & ~kIgnoreRaycastBit;
            bool clears = camera.clearFlags == CameraClearFlags.Skybox || camera.clearFlags == CameraClearFlags.SolidColor;

            RaycastHit hit;
            if (Physics.Raycast(ray, out hit, (float)((double)distance + 1.0), mask))
            {
                Rigidbody body = hit.rigidbody;
                currentHit[kPhysics3DSlot].target = body != null ? body.gameObject : hit.collider.gameObject;
                currentHit[kPhysics3DSlot].camera = camera;
            }
            else if (clears)
            {
                currentHit[kPhysics3DSlot] = new HitInfo();
            }

            if (Physics2D.GetRayIntersectionNonAlloc(ray, mouseRayHits2D, distance, mask) == 1)
            {
                Rigidbody2D body = mouseRayHits2D[0].rigidbody;
                currentHit[kPhysics2DSlot].target = body != null ? body.gameObject : mouseRayHits2D[0].collider.gameObject;
                currentHit[kPhysics2DSlot].camera = camera;
            }
            else if (clears)
            {
                currentHit[kPhysics2DSlot] = new HitInfo();
            }
        }

        static void SendEvents(int slot, HitInfo hit)
        {
            bool down = Input.GetMouseButtonDown(0);
            bool held = Input.GetMouseButton(0);

            if (down)
            {
                if (hit)
                {
                    mouseDownHit[slot] = hit;
                    mouseDownHit[slot].SendMessage("OnMouseDown");
                }
            }
            else if (!held)
            {
                if (mouseDownHit[slot])
                {
                    if (HitInfo.Compare(hit, mouseDownHit[slot]))
                        mouseDownHit[slot].SendMessage("OnMouseUpAsButton");
                    mouseDownHit[slot].SendMessage("OnMouseUp");
                    mouseDownHit[slot] = new HitInfo();
                }
            }
            else if (mouseDownHit[slot])
            {
                mouseDownHit[slot].SendMessage("OnMouseDrag");
            }

            if (HitInfo.Compare(hit, lastHit[slot]))
            {
                if (hit)
                    hit.SendMessage("OnMouseOver");
            }
            else
            {
                if (lastHit[slot])
                    lastHit[slot].SendMessage("OnMouseExit");
                if (hit)
                {
                    hit.SendMessage("OnMouseEnter");
                    hit.SendMessage("OnMouseOver");
                }
            }
            lastHit[slot] = hit;
        }
    }
}
