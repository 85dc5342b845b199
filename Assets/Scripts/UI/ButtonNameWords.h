#pragma once

#include <initializer_list>
#include <string_view>

namespace Velmora::Corvanth::UI {

// How popups recognise their buttons by the words in the buttons' object names.
struct ButtonNameWords {
    // Whether the ASCII-lower-cased name contains any of the (lower-case) words.
    static bool Contains(std::string_view name, std::initializer_list<std::string_view> words);
};

}  // namespace Velmora::Corvanth::UI
