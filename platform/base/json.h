#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Keys keep their insertion order, so records serialise their fields in declaration order.
using Json = nlohmann::ordered_json;

// Texts longer than this are not parsed.
constexpr std::size_t kMaxJsonTextSize = 16 * 1024 * 1024;
// Deepest accepted nesting of arrays and objects; "[1]" has depth 1.
constexpr int kMaxJsonDepth = 64;

// One line, no indentation, the same bytes for the same value whatever the locale. A number that is
// exactly a 32-bit float is written in that float's shortest round-trip form ("0.7", not
// "0.699999988079071"), other numbers in the double's shortest round-trip form; NaN and infinities
// become null and invalid UTF-8 in strings is replaced by U+FFFD.
std::string WriteJson(Json value);

// Room that WriteJsonFloat needs.
constexpr std::size_t kJsonFloatChars = 64;
// Writes a 32-bit float exactly as WriteJson writes a number holding it (null when not finite), for
// writers that produce JSON text without building a tree. `out` has room for kJsonFloatChars; returns
// the end of what was written.
char* WriteJsonFloat(char* out, float value);

// Never throws. Returns nothing for syntax errors, empty or over-long text and too deep nesting.
std::optional<Json> ParseJson(std::string_view text);

// Value readers: they fail on a wrong type or a number out of range and leave `out` untouched then.
// An int must be a JSON integer within the int range; a float any finite number within the float range.
bool ReadInt(const Json& value, int& out);
bool ReadFloat(const Json& value, float& out);
bool ReadBool(const Json& value, bool& out);
bool ReadString(const Json& value, std::string& out);

// Field readers: as the value readers, and they also fail when `obj` is not an object or lacks `key`.
bool ReadInt(const Json& obj, std::string_view key, int& out);
bool ReadFloat(const Json& obj, std::string_view key, float& out);
bool ReadBool(const Json& obj, std::string_view key, bool& out);
bool ReadString(const Json& obj, std::string_view key, std::string& out);

// The array under `key`, or nullptr when it is missing, not an array or longer than `maxLength`.
const Json* FindArray(const Json& obj, std::string_view key, std::size_t maxLength);

// Reads the array under `key` element by element with `readElement(const Json&, T&) -> bool`.
// Fails as FindArray does or when any element fails; `out` is replaced only on success.
template <class T, class ReadElement>
bool ReadArray(const Json& obj, std::string_view key, std::size_t maxLength, std::vector<T>& out,
               ReadElement readElement) {
    const Json* array = FindArray(obj, key, maxLength);
    if (!array) return false;
    std::vector<T> items;
    items.reserve(array->size());
    for (const Json& element : *array) {
        T item{};
        if (!readElement(element, item)) return false;
        items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
}

}  // namespace platform
