/*
 * Moves each item left past the larger neighbours before it.
 */
#include "store/InsertionSortUnit.h"

void InsertionSort(const TGetSizeFunc& aGetSizeFunc, const TSortCompareFunc& aCompareFunc,
                   const TSwapProc& aSwapProc) {
    const int n = aGetSizeFunc();
    for (int i = 1; i < n; ++i) {
        for (int j = i - 1; j >= 0; --j) {
            // Stopping on equal keeps equal items in their order.
            if (aCompareFunc(j, j + 1) <= 0)
                break;
            aSwapProc(j, j + 1);
        }
    }
}
