/*
 * Groups the digits of whole numbers with a separator that is read from the environment's locale
 * on first use and then cached. Setting a separator replaces the cached one, and UseEnvironment
 * drops it so that the next use looks it up again.
 */
#include "platform/base/locale.h"

#include <cstdint>
#include <locale>
#include <stdexcept>

namespace platform {
namespace {

// U+202F, for example, becomes the three bytes E2 80 AF. Values from 0x110000 up give an empty
// string.
std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

std::string Locale::SeparatorOf(const char* localeName) {
    try {
        const std::locale locale(localeName);
        // The wide facet can hold a separator outside ASCII, such as U+00A0, in one character.
        const auto& numbers = std::use_facet<std::numpunct<wchar_t>>(locale);
        const std::string grouping = numbers.grouping();
        // Group sizes are stored as character values, hence the comparison with the number 3 and
        // not the digit '3'.
        if (grouping.empty() || grouping[0] != 3) return {};
        return Utf8(static_cast<char32_t>(numbers.thousands_sep()));
    } catch (const std::runtime_error&) {
        return {};
    }
}

const std::string& Locale::ThousandsSeparator() {
    // An empty separator is cached too, so a locale without grouping is looked up only once.
    if (!separator_) separator_ = SeparatorOf("");
    return *separator_;
}

void Locale::SetThousandsSeparator(std::string separator) {
    separator_ = std::move(separator);
}

void Locale::UseEnvironment() {
    separator_.reset();
}

std::string Locale::GroupThousands(long long value) {
    const bool negative = value < 0;
    // Through the unsigned magnitude, so the smallest value has one too.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    const std::string& separator = ThousandsSeparator();
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For 1234567 a separator goes in at i = 1 and i = 4, where 6 and 3 digits remain. The
        // test for i > 0 keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

}  // namespace platform
