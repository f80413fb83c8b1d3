// The unstable sort the particle code uses for its records (collision events, mesh triangles,
// draw-order keys): quick sort with median-of-three pivots on runs longer than 16 records,
// heap sort below a depth of twice the floor of log2 of the count, insertion sort at the end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>

namespace ParticleSortDetail
{
    template<class T, class Less>
    void InsertionSort(T* first, T* last, Less less)
    {
        for (T* i = first + 1; i < last; i++)
        {
            T value = *i;
            T* j = i;
            while (j > first && less(value, *(j - 1)))
            {
                *j = *(j - 1);
                j--;
            }
            *j = value;
        }
    }

    template<class T, class Less>
    void QuickSortRuns(T* first, T* last, int depth, Less less)
    {
        while (last - first > 16)
        {
            if (depth == 0)
            {
                std::make_heap(first, last, less);
                std::sort_heap(first, last, less);
                return;
            }
            depth--;
            T* middle = first + (last - first) / 2;
            T* back = last - 1;
            if (less(*middle, *first))
                std::swap(*middle, *first);
            if (less(*back, *first))
                std::swap(*back, *first);
            if (less(*back, *middle))
                std::swap(*back, *middle);
            const T pivot = *middle;
            T* lo = first;
            T* hi = back;
            for (;;)
            {
                while (less(*lo, pivot))
                    lo++;
                while (less(pivot, *hi))
                    hi--;
                if (lo >= hi)
                    break;
                std::swap(*lo, *hi);
                lo++;
                hi--;
            }
            QuickSortRuns(hi + 1, last, depth, less);
            last = hi + 1;
        }
    }
}

// Ascending by less; records that compare equal end in no particular order.
template<class T, class Less>
void ParticleIntroSort(T* first, T* last, Less less)
{
    const ptrdiff_t n = last - first;
    if (n < 2)
        return;
    int depth = 0;
    for (ptrdiff_t m = n; m > 1; m >>= 1)
        depth++;
    ParticleSortDetail::QuickSortRuns(first, last, 2 * depth, less);
    ParticleSortDetail::InsertionSort(first, last, less);
}
