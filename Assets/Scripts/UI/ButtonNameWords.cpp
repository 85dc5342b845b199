/*
 * Finds buttons by plain substring search in their names and attaches the matching click handlers;
 * Wire stops at the first rule that Contains accepts, so the order of the rules matters.
 */
#include "Assets/Scripts/UI/ButtonNameWords.h"

#include <string>

#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

bool ButtonNameWords::Contains(std::string_view name, std::initializer_list<std::string_view> words) {
    std::string lowered(name);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // An empty list matches no name, while an empty word would match every one.
    for (auto word : words)
        if (lowered.find(word) != std::string::npos) return true;
    return false;
}

void ButtonNameWords::Wire(platform::Object& root, const platform::Ref<platform::Component>& owner,
                           const std::vector<Rule>& rules) {
    for (auto& button : root.GetComponentsInDescendants<platform::Button>(true))
        for (const auto& rule : rules)
            if (Contains(button->object().name(), rule.words)) {
                button->onClick.AddListener(owner, rule.handler);
                break;
            }
}

}  // namespace Velmora::Corvanth::UI
