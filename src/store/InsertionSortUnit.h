#pragma once

#include "core/CommonTypesUnit.h"

// A stable sort that knows nothing about the data: it asks for the size once and then only compares
// and swaps adjacent positions. An already sorted sequence costs n - 1 comparisons and no swaps.
void InsertionSort(const TGetSizeFunc& aGetSizeFunc, const TSortCompareFunc& aCompareFunc,
                   const TSwapProc& aSwapProc);
