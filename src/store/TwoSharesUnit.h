#pragma once

#include <cstddef>
#include <thread>
#include <utility>

// A library read out of order is sorted, and its names laid out anew, while someone waits for it.
// From this many snippets on, that work is shared with a second thread; below, the thread costs more
// than it saves.
constexpr std::size_t TWO_SHARES_MINIMUM = 16384;

// Runs aFirst on a thread of its own while aSecond runs on this one; returns when both are done.
template <class TFirst, class TSecond> void SideBySide(TFirst&& aFirst, TSecond&& aSecond) {
    std::thread first(std::forward<TFirst>(aFirst));
    aSecond();
    first.join();
}

// Runs aWork(from, to) over [0, aCount): from TWO_SHARES_MINIMUM on in two shares side by side, the
// first on a thread of its own, below in one. Returns where the second share began (aCount when there
// was one share only).
template <class TWork> std::size_t InTwoShares(std::size_t aCount, TWork&& aWork) {
    if (aCount < TWO_SHARES_MINIMUM) {
        aWork(std::size_t(0), aCount);
        return aCount;
    }
    const std::size_t middle = aCount / 2;
    SideBySide([&aWork, middle] { aWork(std::size_t(0), middle); },
               [&aWork, middle, aCount] { aWork(middle, aCount); });
    return middle;
}
