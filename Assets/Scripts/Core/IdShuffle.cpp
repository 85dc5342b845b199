/*
 * Fisher-Yates shuffles in both directions. Each draw's upper bound is exclusive and its range
 * includes the current index, so an element may stay in place.
 */
#include "Assets/Scripts/Core/IdShuffle.h"

#include <utility>

#include "platform/base/random.h"

namespace Velmora::Corvanth::Core {

void ShuffleBackToFront(std::vector<int>& ids) {
    for (int i = static_cast<int>(ids.size()) - 1; i >= 1; --i)
        std::swap(ids[i], ids[platform::Random::Range(0, i + 1)]);
}

void ShuffleFrontToBack(std::vector<int>& ids) {
    const int n = static_cast<int>(ids.size());
    for (int i = 0; i < n; ++i)
        std::swap(ids[i], ids[platform::Random::Range(i, n)]);
}

}  // namespace Velmora::Corvanth::Core
