#pragma once

#include <vector>

namespace Velmora::Corvanth::Core {

// In-place shuffles drawing from the process-wide generator. Every ordering is equally likely;
// the two differ only in the sequence of draws, which seeded runs repeat.
// For i from the back down to 1: swap ids[i] with ids[j], j in [0, i].
void ShuffleBackToFront(std::vector<int>& ids);
// For i from the front: swap ids[i] with ids[j], j in [i, n).
void ShuffleFrontToBack(std::vector<int>& ids);

}  // namespace Velmora::Corvanth::Core
