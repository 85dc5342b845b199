#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace Velmora::Corvanth::UI {

// How popups recognise their buttons by the words in the buttons' object names.
struct ButtonNameWords {
    // Whether the ASCII-lower-cased name contains any of the (lower-case) words.
    static bool Contains(std::string_view name, std::initializer_list<std::string_view> words);

    struct Rule {
        std::initializer_list<std::string_view> words;
        std::function<void()> handler;
    };
    // Gives every button on `root` and below it, inactive ones included, the handler of the first
    // rule whose words its name contains, as a click listener bound to `owner`. Names that match no
    // rule are left alone.
    static void Wire(platform::Object& root, const platform::Ref<platform::Component>& owner,
                     const std::vector<Rule>& rules);
};

}  // namespace Velmora::Corvanth::UI
