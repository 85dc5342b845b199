#include "platform/base/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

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

// Builds the value as the library's own reader does (members in the order read; a repeated key keeps
// its first place and takes its last value), but a large object finds a repeated key through an index
// of its keys instead of a search of its member list, so reading an object of n keys takes time linear
// in n, not quadratic.
class OrderedBuilder final : public nlohmann::json_sax<Json> {
  public:
    Json result;

    bool null() override { return Place(nullptr); }
    bool boolean(bool value) override { return Place(value); }
    bool number_integer(number_integer_t value) override { return Place(value); }
    bool number_unsigned(number_unsigned_t value) override { return Place(value); }
    bool number_float(number_float_t value, const string_t&) override { return Place(value); }
    bool string(string_t& value) override { return Place(std::move(value)); }
    bool binary(binary_t& value) override { return Place(std::move(value)); }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    bool key(string_t& name) override {
        Container& top = open_.back();
        Json::object_t& members = top.value->get_ref<Json::object_t&>();
        if (members.size() < kIndexedFrom) {
            for (auto& member : members)
                if (member.first == name) return Aim(member.second);
        } else {
            if (top.index.empty())
                for (std::size_t i = 0; i < members.size(); ++i)
                    top.index.emplace(members.begin()[i].first, i);
            const auto [found, added] = top.index.try_emplace(name, members.size());
            if (!added) return Aim(members.begin()[found->second].second);
        }
        members.emplace_back(std::move(name), nullptr);
        return Aim(members.back().second);
    }

  private:
    // Below this many members a search is quicker than an index.
    static constexpr std::size_t kIndexedFrom = 16;

    struct Container {
        Json* value;
        // Member positions by key; made once the object has kIndexedFrom members.
        std::unordered_map<std::string, std::size_t> index;
    };

    // Puts `value` at the top level, at the end of the open array or under the key just read.
    Json& Put(Json&& value) {
        if (open_.empty()) {
            result = std::move(value);
            return result;
        }
        Json& top = *open_.back().value;
        if (top.is_array()) return top.get_ref<Json::array_t&>().emplace_back(std::move(value));
        *member_ = std::move(value);
        return *member_;
    }
    bool Place(Json&& value) {
        Put(std::move(value));
        return true;
    }
    bool Open(Json&& container) {
        open_.push_back({&Put(std::move(container)), {}});
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }
    bool Aim(Json& member) {
        member_ = &member;
        return true;
    }

    std::vector<Container> open_;
    Json* member_ = nullptr;
};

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
    OrderedBuilder builder;
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
    return std::move(builder.result);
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
