#include "platform/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace platform {
namespace {

constexpr double kFloatMax = std::numeric_limits<float>::max();

// Doubles below the largest float plus half its ulp round to a finite float.
bool IsFloatRange(double v) {
    return std::isfinite(v) && std::fabs(v) < 0x1.ffffffp127;
}

// Rounds to nearest for every double in float range.
float ToFloat(double v) {
    return static_cast<float>(std::clamp(v, -kFloatMax, kFloatMax));
}

// The double nearest to the shortest decimal that reads back as `f`, so that the double's own
// shortest form is that decimal; `f` itself in the rare case where the decimal would not read back.
double ShortestFloatAsDouble(float f) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, f);
    double d = 0;
    std::from_chars(buffer, written.ptr, d);
    return IsFloatRange(d) && ToFloat(d) == f ? d : static_cast<double>(f);
}

void ShortenFloats(Json& value) {
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (std::fabs(v) <= kFloatMax && static_cast<double>(static_cast<float>(v)) == v)
            value = ShortestFloatAsDouble(static_cast<float>(v));
    } else if (value.is_structured()) {
        for (Json& element : value)
            ShortenFloats(element);
    }
}

const Json* Field(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// The deepest nesting of brackets outside strings, in one pass. Only valid text is parsed after it, so
// unbalanced brackets need no care here.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

char* WriteJsonFloat(char* out, float value) {
    if (!std::isfinite(value)) {
        std::memcpy(out, "null", 4);
        return out + 4;
    }
    // Whole and half numbers, nearly all the board's, need no search for their shortest digits: the
    // library writes them as the whole part and ".0" or ".5".
    constexpr float kHalvesBelow = 1 << 20;
    if (const float twice = 2 * value; std::fabs(value) < kHalvesBelow && twice == std::trunc(twice)) {
        const auto halves = static_cast<std::uint32_t>(std::fabs(twice));
        if (std::signbit(value)) *out++ = '-';
        out = std::to_chars(out, out + kJsonFloatChars, halves / 2).ptr;
        std::memcpy(out, halves % 2 ? ".5" : ".0", 2);
        return out + 2;
    }
    // The number formatting of the library's own writer, so the text matches WriteJson's.
    return nlohmann::detail::to_chars(out, out + kJsonFloatChars, ShortestFloatAsDouble(value));
}

std::string WriteJson(Json value) {
    ShortenFloats(value);
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Json> ParseJson(std::string_view text) {
    if (text.empty() || text.size() > kMaxJsonTextSize || NestingDepth(text) > kMaxJsonDepth)
        return std::nullopt;
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

bool ReadInt(const Json& value, int& out) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (!value.is_number_integer()) return false;
    const auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

bool ReadFloat(const Json& value, float& out) {
    if (!value.is_number()) return false;
    const double v = value.get<double>();
    if (!IsFloatRange(v)) return false;
    out = ToFloat(v);
    return true;
}

bool ReadBool(const Json& value, bool& out) {
    if (!value.is_boolean()) return false;
    out = value.get<bool>();
    return true;
}

bool ReadString(const Json& value, std::string& out) {
    if (!value.is_string()) return false;
    out = value.get<std::string>();
    return true;
}

bool ReadInt(const Json& obj, std::string_view key, int& out) {
    const Json* value = Field(obj, key);
    return value && ReadInt(*value, out);
}

bool ReadFloat(const Json& obj, std::string_view key, float& out) {
    const Json* value = Field(obj, key);
    return value && ReadFloat(*value, out);
}

bool ReadBool(const Json& obj, std::string_view key, bool& out) {
    const Json* value = Field(obj, key);
    return value && ReadBool(*value, out);
}

bool ReadString(const Json& obj, std::string_view key, std::string& out) {
    const Json* value = Field(obj, key);
    return value && ReadString(*value, out);
}

const Json* FindArray(const Json& obj, std::string_view key, std::size_t maxLength) {
    const Json* value = Field(obj, key);
    return value && value->is_array() && value->size() <= maxLength ? value : nullptr;
}

}  // namespace platform
