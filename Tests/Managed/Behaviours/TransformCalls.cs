using System;
using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // Its OnDestroy asks the parent to let go of every child, this one (being destroyed) first.
    public class DetachesSiblingsOnDestroy : MonoBehaviour
    {
        void OnDestroy()
        {
            transform.parent.DetachChildren();
            Recorder.Record("detach returned, " + transform.parent.childCount + " left");
        }
    }

    // Its OnDisable tries to leave the parent while the parent is being deactivated.
    public class LeavesParentOnDisable : MonoBehaviour
    {
        void OnDisable()
        {
            transform.parent = null;
            Recorder.Record("parent " + (transform.parent == null ? "none" : transform.parent.name));
        }
    }

    // Transforms as behaviour code moves them; texts carry "<exception class>|<message>" for
    // what was raised.
    public static class TransformCalls
    {
        public static Vector3 GetVector(Transform t, string property)
        {
            switch (property)
            {
                case "position": return t.position;
                case "localPosition": return t.localPosition;
                case "localEulerAngles": return t.localEulerAngles;
                case "localScale": return t.localScale;
                case "lossyScale": return t.lossyScale;
                case "eulerAngles": return t.eulerAngles;
                case "right": return t.right;
                case "up": return t.up;
                case "forward": return t.forward;
            }
            throw new ArgumentException(property);
        }

        public static void SetVector(Transform t, string property, Vector3 value)
        {
            switch (property)
            {
                case "position": t.position = value; return;
                case "localPosition": t.localPosition = value; return;
                case "localEulerAngles": t.localEulerAngles = value; return;
                case "localScale": t.localScale = value; return;
                case "eulerAngles": t.eulerAngles = value; return;
                case "right": t.right = value; return;
                case "up": t.up = value; return;
                case "forward": t.forward = value; return;
            }
            throw new ArgumentException(property);
        }

        public static Quaternion GetRotation(Transform t, bool local) { return local ? t.localRotation : t.rotation; }

        public static void SetRotation(Transform t, bool local, Quaternion value)
        {
            if (local)
                t.localRotation = value;
            else
                t.rotation = value;
        }

        public static Matrix4x4 Matrix(Transform t, bool localToWorld) { return localToWorld ? t.localToWorldMatrix : t.worldToLocalMatrix; }

        public static string Child(Transform t, int index) { return ObjectCalls.Try(() => t.GetChild(index)); }

        public static string Names(Transform t)
        {
            string names = "";
            foreach (Transform child in t)
                names += child.name;
            return names + " (" + t.childCount + "/" + t.GetChildCount() + ")";
        }

        // The current child named `doomed` is destroyed, or moved to no parent, inside the loop.
        public static string NamesChurning(Transform t, string doomed, bool destroy)
        {
            string names = "";
            foreach (Transform child in t)
            {
                names += child.name;
                if (child.name != doomed)
                    continue;
                if (destroy)
                    Object.DestroyImmediate(child.gameObject);
                else
                    child.parent = null;
            }
            return names;
        }

        public static string EnumeratorEdges(Transform t)
        {
            IEnumerator children = t.GetEnumerator();
            string before = ObjectCalls.Try(() => children.Current);
            int steps = 0;
            while (children.MoveNext())
                steps++;
            string after = ObjectCalls.Try(() => children.Current);
            children.Reset();
            string again = children.MoveNext() ? ((Transform)children.Current).name : "nothing";
            return "before " + before + "; steps " + steps + "; after " + after + "; after Reset " + again;
        }

        public static void SetParent(Transform t, Transform parent) { t.parent = parent; }

        public static Transform Parent(Transform t) { return t.parent; }

        public static Transform Root(Transform t) { return t.root; }

        public static void SetSiblingIndex(Transform t, int index) { t.SetSiblingIndex(index); }

        public static int SiblingIndex(Transform t) { return t.GetSiblingIndex(); }

        public static void First(Transform t) { t.SetAsFirstSibling(); }

        public static void Last(Transform t) { t.SetAsLastSibling(); }

        public static string IsChildOf(Transform t, Transform other) { return ObjectCalls.Try(() => t.IsChildOf(other)); }

        public static void DetachChildren(Transform t) { t.DetachChildren(); }

        public static string Find(Transform t, string path)
        {
            Transform found = t.Find(path);
            Transform child = t.FindChild(path);
            return (found == null ? "null" : found.name) + (found == child ? "" : " but FindChild differs");
        }

        public static string HasChanged(Transform t, Vector3 move)
        {
            t.hasChanged = false;
            string cleared = t.hasChanged.ToString();
            t.localPosition = move;
            string moved = t.hasChanged.ToString();
            t.hasChanged = false;
            return "cleared " + cleared + ", moved " + moved + ", cleared again " + t.hasChanged;
        }

        public static Vector3 Convert(Transform t, string which, Vector3 value)
        {
            switch (which)
            {
                case "TransformPoint": return t.TransformPoint(value);
                case "InverseTransformPoint": return t.InverseTransformPoint(value);
                case "TransformDirection": return t.TransformDirection(value);
                case "InverseTransformDirection": return t.InverseTransformDirection(value);
                case "TransformPoint floats": return t.TransformPoint(value.x, value.y, value.z);
                case "InverseTransformPoint floats": return t.InverseTransformPoint(value.x, value.y, value.z);
                case "TransformDirection floats": return t.TransformDirection(value.x, value.y, value.z);
                case "InverseTransformDirection floats": return t.InverseTransformDirection(value.x, value.y, value.z);
            }
            throw new ArgumentException(which);
        }

        public static void TranslateBy(Transform t, string form, Vector3 v, int space, Transform relativeTo)
        {
            switch (form)
            {
                case "vector": t.Translate(v); return;
                case "vector space": t.Translate(v, (Space)space); return;
                case "floats": t.Translate(v.x, v.y, v.z); return;
                case "floats space": t.Translate(v.x, v.y, v.z, (Space)space); return;
                case "vector transform": t.Translate(v, relativeTo); return;
                case "floats transform": t.Translate(v.x, v.y, v.z, relativeTo); return;
            }
            throw new ArgumentException(form);
        }

        public static void RotateBy(Transform t, string form, Vector3 euler, int space)
        {
            switch (form)
            {
                case "vector": t.Rotate(euler); return;
                case "vector space": t.Rotate(euler, (Space)space); return;
                case "floats": t.Rotate(euler.x, euler.y, euler.z); return;
                case "floats space": t.Rotate(euler.x, euler.y, euler.z, (Space)space); return;
            }
            throw new ArgumentException(form);
        }

        public static void RotateAroundPoint(Transform t, Vector3 point, Vector3 axis, float angle) { t.RotateAround(point, axis, angle); }

        public static void LookAtPoint(Transform t, Vector3 target) { t.LookAt(target); }

        public static void LookAtTarget(Transform t, Transform target) { t.LookAt(target); }

        // space -1: the form without a space.
        public static void RotateAxis(Transform t, Vector3 axis, float angle, int space)
        {
            if (space < 0)
                t.Rotate(axis, angle);
            else
                t.Rotate(axis, angle, (Space)space);
        }

        public static void RotateAround(Transform t, Vector3 axis, float angle) { t.RotateAround(axis, angle); }

        public static void RotateAroundLocal(Transform t, Vector3 axis, float angle) { t.RotateAroundLocal(axis, angle); }

        public static void LookAt(Transform t, Vector3 target, Vector3 up) { t.LookAt(target, up); }

        public static void LookAtTransform(Transform t, Transform target, Vector3 up) { t.LookAt(target, up); }

        // The members that did not raise a NullReferenceException without a message, as a text.
        public static string NotRaisingOnDestroyed(Transform t, Transform alive)
        {
            Vector3 v = new Vector3();
            var calls = new List<KeyValuePair<string, Action>>
            {
                new KeyValuePair<string, Action>("get position", () => { v = t.position; }),
                new KeyValuePair<string, Action>("set position", () => { t.position = v; }),
                new KeyValuePair<string, Action>("get localPosition", () => { v = t.localPosition; }),
                new KeyValuePair<string, Action>("set localPosition", () => { t.localPosition = v; }),
                new KeyValuePair<string, Action>("get localEulerAngles", () => { v = t.localEulerAngles; }),
                new KeyValuePair<string, Action>("set localEulerAngles", () => { t.localEulerAngles = v; }),
                new KeyValuePair<string, Action>("get rotation", () => { t.rotation.ToString(); }),
                new KeyValuePair<string, Action>("set rotation", () => { t.rotation = new Quaternion(); }),
                new KeyValuePair<string, Action>("get localRotation", () => { t.localRotation.ToString(); }),
                new KeyValuePair<string, Action>("set localRotation", () => { t.localRotation = new Quaternion(); }),
                new KeyValuePair<string, Action>("get localScale", () => { v = t.localScale; }),
                new KeyValuePair<string, Action>("set localScale", () => { t.localScale = v; }),
                new KeyValuePair<string, Action>("lossyScale", () => { v = t.lossyScale; }),
                new KeyValuePair<string, Action>("worldToLocalMatrix", () => { t.worldToLocalMatrix.ToString(); }),
                new KeyValuePair<string, Action>("localToWorldMatrix", () => { t.localToWorldMatrix.ToString(); }),
                new KeyValuePair<string, Action>("get parent", () => { t.parent.ToString(); }),
                new KeyValuePair<string, Action>("set parent", () => { t.parent = alive; }),
                new KeyValuePair<string, Action>("root", () => { t.root.ToString(); }),
                new KeyValuePair<string, Action>("childCount", () => { t.childCount.ToString(); }),
                new KeyValuePair<string, Action>("GetChildCount", () => { t.GetChildCount(); }),
                new KeyValuePair<string, Action>("GetChild", () => { t.GetChild(0); }),
                new KeyValuePair<string, Action>("DetachChildren", () => { t.DetachChildren(); }),
                new KeyValuePair<string, Action>("SetAsFirstSibling", () => { t.SetAsFirstSibling(); }),
                new KeyValuePair<string, Action>("SetAsLastSibling", () => { t.SetAsLastSibling(); }),
                new KeyValuePair<string, Action>("SetSiblingIndex", () => { t.SetSiblingIndex(1); }),
                new KeyValuePair<string, Action>("GetSiblingIndex", () => { t.GetSiblingIndex(); }),
                new KeyValuePair<string, Action>("Find", () => { t.Find("x"); }),
                new KeyValuePair<string, Action>("FindChild", () => { t.FindChild("x"); }),
                new KeyValuePair<string, Action>("IsChildOf", () => { t.IsChildOf(alive); }),
                new KeyValuePair<string, Action>("IsChildOf of a destroyed one", () => { alive.IsChildOf(t); }),
                new KeyValuePair<string, Action>("get hasChanged", () => { t.hasChanged.ToString(); }),
                new KeyValuePair<string, Action>("set hasChanged", () => { t.hasChanged = false; }),
                new KeyValuePair<string, Action>("TransformPoint", () => { t.TransformPoint(v); }),
                new KeyValuePair<string, Action>("InverseTransformPoint", () => { t.InverseTransformPoint(v); }),
                new KeyValuePair<string, Action>("TransformDirection", () => { t.TransformDirection(v); }),
                new KeyValuePair<string, Action>("InverseTransformDirection", () => { t.InverseTransformDirection(v); }),
                new KeyValuePair<string, Action>("Rotate self", () => { t.Rotate(v, 1f); }),
                new KeyValuePair<string, Action>("Rotate world", () => { t.Rotate(v, 1f, Space.World); }),
                new KeyValuePair<string, Action>("RotateAround", () => { t.RotateAround(v, 1f); }),
                new KeyValuePair<string, Action>("RotateAroundLocal", () => { t.RotateAroundLocal(v, 1f); }),
                new KeyValuePair<string, Action>("LookAt", () => { t.LookAt(v, v); }),
                new KeyValuePair<string, Action>("LookAt a transform", () => { t.LookAt(alive, v); }),
                new KeyValuePair<string, Action>("get eulerAngles", () => { v = t.eulerAngles; }),
                new KeyValuePair<string, Action>("set eulerAngles", () => { t.eulerAngles = v; }),
                new KeyValuePair<string, Action>("get right", () => { v = t.right; }),
                new KeyValuePair<string, Action>("set right", () => { t.right = Vector3.up; }),
                new KeyValuePair<string, Action>("get up", () => { v = t.up; }),
                new KeyValuePair<string, Action>("set up", () => { t.up = Vector3.up; }),
                new KeyValuePair<string, Action>("get forward", () => { v = t.forward; }),
                new KeyValuePair<string, Action>("set forward", () => { t.forward = Vector3.up; }),
                new KeyValuePair<string, Action>("TransformPoint floats", () => { t.TransformPoint(1f, 2f, 3f); }),
                new KeyValuePair<string, Action>("TransformDirection floats", () => { t.TransformDirection(1f, 2f, 3f); }),
                new KeyValuePair<string, Action>("Translate", () => { t.Translate(Vector3.up); }),
                new KeyValuePair<string, Action>("Translate world", () => { t.Translate(Vector3.up, Space.World); }),
                new KeyValuePair<string, Action>("Translate floats", () => { t.Translate(1f, 2f, 3f); }),
                new KeyValuePair<string, Action>("Translate relative", () => { t.Translate(Vector3.up, alive); }),
                new KeyValuePair<string, Action>("Translate relative to a destroyed one", () => { t.Translate(Vector3.up, (Transform)null); }),
                new KeyValuePair<string, Action>("Rotate euler", () => { t.Rotate(Vector3.up); }),
                new KeyValuePair<string, Action>("Rotate euler world", () => { t.Rotate(Vector3.up, Space.World); }),
                new KeyValuePair<string, Action>("Rotate floats", () => { t.Rotate(1f, 2f, 3f); }),
                new KeyValuePair<string, Action>("RotateAround a point", () => { t.RotateAround(Vector3.zero, Vector3.up, 1f); }),
                new KeyValuePair<string, Action>("LookAt a point", () => { t.LookAt(Vector3.up); }),
                new KeyValuePair<string, Action>("LookAt a target", () => { t.LookAt(alive); }),
                new KeyValuePair<string, Action>("foreach", () => { foreach (Transform child in t) child.ToString(); }),
            };
            var wrong = new List<string>();
            foreach (var call in calls)
            {
                string outcome = ObjectCalls.Try(call.Value);
                if (outcome != "System.NullReferenceException|")
                    wrong.Add(call.Key + ": " + outcome);
            }
            return string.Join("; ", wrong.ToArray());
        }
    }
}
