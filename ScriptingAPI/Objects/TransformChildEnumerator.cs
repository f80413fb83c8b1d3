using System.Collections;

namespace RivizAdudiv
{
    // Walks a transform's children by index. The count is asked again at every step and the
    // index is not adjusted, so removing the current child skips the next one.
    sealed class TransformChildEnumerator : IEnumerator
    {
        Transform outer;
        int currentIndex = -1;

        internal TransformChildEnumerator(Transform outer)
        {
            this.outer = outer;
        }

        // Before the first MoveNext and after the last one this raises as GetChild does.
        public object Current
        {
            get { return outer.GetChild(currentIndex); }
        }

        public bool MoveNext()
        {
            int count = outer.childCount;
            return ++currentIndex < count;
        }

        public void Reset()
        {
            currentIndex = -1;
        }
    }
}
