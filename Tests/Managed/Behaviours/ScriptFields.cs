#pragma warning disable 0414, 0649
using System;
using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;

// Classes whose fields the engine stores: which fields it selects, in which order, and what it
// makes of each kind.
namespace DurozFieldTests
{
    public enum IntKind { First, Second, Third }
    public enum ByteKind : byte { Low, High = 200 }
    public enum ShortKind : short { Low, High }
    public enum LongKind : long { Low, High }

    public delegate void Notify();

    [Serializable]
    public class Leaf
    {
        public int value;
        public string text;
    }

    [Serializable]
    public struct Pair
    {
        public int a;
        public float b;
    }

    [Serializable]
    public abstract class AbstractLeaf
    {
        public int value;
    }

    public class PlainClass
    {
        public int value;
    }

    [Serializable]
    public class SelfHolder
    {
        public int value;
        public SelfHolder self;
    }

    // Two classes that hold each other: the walk stops growing at depth 8.
    [Serializable]
    public class DeepA
    {
        public int number;
        public string text;
        public Pair pair;
        public DeepB next;
        public int[] numbers;
        public List<int> list;
    }

    [Serializable]
    public class DeepB
    {
        public int number;
        public string text;
        public Pair pair;
        public DeepA next;
        public int[] numbers;
        public List<int> list;
    }

    public class DeepHolder : MonoBehaviour
    {
        public DeepA start;
    }

    public class Selection : MonoBehaviour
    {
        public bool flag;
        public byte small;
        public int number;
        public float single;
        public double wide;
        public string text;
        public Vector3 v3;
        public Vector2 v2;
        public Vector4 v4;
        public Rect rect;
        public Quaternion rotation;
        public Matrix4x4 matrix;
        public Bounds bounds;
        public Color color;
        public Color32 color32;
        public LayerMask mask;
        public IntKind intKind;
        public ByteKind byteKind;
        public ShortKind shortKind;
        public LongKind longKind;
        public AnimationCurve curve;
        public Gradient gradient;
        public RectOffset offset;
        public GUIStyle style;
        public Transform target;
        public Selection self;
        public Leaf leaf;
        public Pair pair;
        public SelfHolder selfHolder;
        public AbstractLeaf abstractLeaf;
        public PlainClass plain;
        public ArrayList coreSerializable;
        public IComparable anyComparable;
        public char character;
        public sbyte signedSmall;
        public short shortNumber;
        public ushort unsignedShort;
        public uint unsignedNumber;
        public long longNumber;
        public ulong unsignedLong;
        public object anything;
        public int[,] grid;
        public int[][] jagged;
        public List<List<int>> lists;
        public List<int>[] arrayOfLists;
        public Dictionary<int, int> map;
        public Notify notify;
        public event Notify happened;
        public static int shared;
        public const int Constant = 3;
        public readonly int fixedValue;
        [NonSerialized] public int skipped;
        int hidden;
        [SerializeField] int shown;
        protected int guarded;
        public int[] ints;
        public List<int> intList;
        public bool[] flags;
        public ShortKind[] shortKinds;
        public Leaf[] leaves;
        public List<Transform> targets;
        public PlainClass[] plains;

        public void Use()
        {
            hidden = shown + guarded + fixedValue;
            if (happened != null)
                happened();
        }
    }

    [SerializePrivateVariables]
    public class PrivateBase : MonoBehaviour
    {
        int baseHidden;
        public int basePublic;
        static int baseShared;
        [NonSerialized] int baseSkipped;

        public int Sum() { return baseHidden + baseShared + baseSkipped; }
    }

    public class PrivateDerived : PrivateBase
    {
        int derivedHidden;
        [SerializeField] int derivedShown;

        public int Total() { return derivedHidden + derivedShown; }
    }

    [SerializePrivateVariables]
    public class MarkedDerived : PlainBase
    {
        int ownHidden;

        public int Own() { return ownHidden; }
    }

    public class PlainBase : MonoBehaviour
    {
        int baseHidden;
        public int basePublic;

        public int Base() { return baseHidden; }
    }

    public class SameNameBase : MonoBehaviour
    {
        [SerializeField] int value = 1;

        public int BaseValue() { return value; }
    }

    public class SameNameDerived : SameNameBase
    {
        public int value = 2;
    }

    public class BoolThenInt : MonoBehaviour
    {
        public bool flag = true;
        public int number = 0x01020304;
    }

    public class TwoBools : MonoBehaviour
    {
        public bool first = true;
        public bool second = true;
    }

    public class Scalars : MonoBehaviour
    {
        public bool flag;
        public byte small;
        public int number;
        public float single;
        public double wide;
        public string text;
        public IntKind intKind;
        public ByteKind byteKind;
        public short notStored;
        public long alsoNotStored;
    }

    public class Values : MonoBehaviour
    {
        public Vector3 v3;
        public Vector2 v2;
        public Vector4 v4;
        public Rect rect;
        public Quaternion rotation;
        public Matrix4x4 matrix;
        public Bounds bounds;
        public Color color;
        public Color32 color32;
        public LayerMask mask;
    }

    public class References : MonoBehaviour
    {
        public Transform target;
        public References other;
    }

    public class Nesting : MonoBehaviour
    {
        public Leaf leaf;
        public Pair pair;
        public Holder holder;
    }

    [Serializable]
    public class Holder
    {
        public int before;
        public Pair inner;
    }

    public class ShortEnumHolder : MonoBehaviour
    {
        public int number;
        public ShortKind kind;
    }

    public class NestedShortEnum : MonoBehaviour
    {
        public ShortEnumLeaf leaf;
    }

    [Serializable]
    public class ShortEnumLeaf
    {
        public ShortKind kind;
    }

    public class Empty : MonoBehaviour
    {
    }

    [Serializable]
    public class CallbackLeaf : ISerializationCallbackReceiver
    {
        public int value;

        public void OnBeforeSerialize() { DurozTests.Recorder.Record("leaf before"); }
        public void OnAfterDeserialize() { DurozTests.Recorder.Record("leaf after " + value); }
    }

    [Serializable]
    public struct CallbackStruct : ISerializationCallbackReceiver
    {
        public int value;

        public void OnBeforeSerialize() { DurozTests.Recorder.Record("struct before"); }
        public void OnAfterDeserialize() { DurozTests.Recorder.Record("struct after"); }
    }

    public class CallbackHolder : MonoBehaviour, ISerializationCallbackReceiver
    {
        public int number;
        public CallbackLeaf leaf;
        public CallbackStruct inner;

        public void OnBeforeSerialize() { DurozTests.Recorder.Record("holder before"); }
        public void OnAfterDeserialize() { DurozTests.Recorder.Record("holder after " + number); }
    }

    public class ThrowingCallbacks : MonoBehaviour, ISerializationCallbackReceiver
    {
        public int number;

        public void OnBeforeSerialize() { throw new InvalidOperationException("before failed"); }
        public void OnAfterDeserialize() { throw new InvalidOperationException("after failed"); }
    }

    public class Arrays : MonoBehaviour
    {
        public bool[] flags;
        public string[] texts;
        public int[] numbers;
        public List<int> list;
        public Matrix4x4[] matrices;
        public Leaf[] leaves;
        public List<Pair> pairs;
        public Transform[] targets;
    }

    public class ListHolder : MonoBehaviour
    {
        public List<int> list;

        public static List<int> WithCapacity(int capacity, int count)
        {
            List<int> list = new List<int>(capacity);
            for (int i = 0; i < count; i++)
                list.Add(i + 1);
            return list;
        }

        public int Capacity() { return list == null ? -1 : list.Capacity; }
    }

    public class EngineValues : MonoBehaviour
    {
        public AnimationCurve curve;
        public Gradient gradient;
        public RectOffset offset;
        public GUIStyle style;
        public RectOffset[] offsets;
    }

    public class TreeFixture : MonoBehaviour
    {
        public bool flag;
        public int number;
        public string text;
        public Vector3 position;
        public Color32 tint;
        public Transform target;
        public Leaf leaf;
        public int[] numbers;
        public List<int> list;
        public List<Leaf> leaves;
    }

    // The kinds TreeFixture leaves out.
    public class TreeKinds : MonoBehaviour
    {
        public byte b;
        public float f;
        public double d;
        public IntKind e;
        public ByteKind be;
        public Vector2 v2;
        public Vector4 v4;
        public Rect rect;
        public Quaternion q;
        public Matrix4x4 m;
        public Bounds bounds;
        public Color color;
        public LayerMask mask;
        public AnimationCurve curve;
        public Gradient gradient;
        public RectOffset offset;
        public GUIStyle style;
        public Pair pair;
    }

    public class RemapFixture : MonoBehaviour
    {
        public int number;
        public Transform target;
        public Transform[] targets;
        public RefLeaf withReference;
        public Leaf withoutReference;
    }

    [Serializable]
    public class RefLeaf
    {
        public Transform target;
    }

    public class PlainRemap : MonoBehaviour
    {
        public int number;
        public string text;
        public Vector3 position;
    }
}
