#include "Assets/Scripts/UI/ButtonNameWords.h"

#include <string>

namespace Velmora::Corvanth::UI {

bool ButtonNameWords::Contains(std::string_view name, std::initializer_list<std::string_view> words) {
    std::string lowered(name);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (auto word : words)
        if (lowered.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace Velmora::Corvanth::UI
