/*
 * Turns resource paths into files under one root folder and keeps loaded objects in a cache. Find
 * checks the path and tries each extension, and ReadText builds on it. Cached and Keep are the two
 * halves of the Load template, which looks an object up before loading it and stores the result
 * afterwards.
 */
#include "platform/base/resources.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "platform/base/log.h"

namespace platform {
namespace {

std::filesystem::path& RootFolder() {
    static std::filesystem::path root = CORVANTH_RESOURCES_DIR;
    return root;
}

std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Cache() {
    // The type is part of the key, so one path can hold a separate object for each type it is
    // loaded as.
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    return cache;
}

bool StaysInsideRoot(std::string_view resourcePath) {
    const std::filesystem::path path(resourcePath);
    if (resourcePath.empty() || path.is_absolute()) return false;
    // Compares whole path components: "a..b" passes, "a/../b" is refused.
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

}  // namespace

std::filesystem::path Resources::Root() {
    return RootFolder();
}

void Resources::SetRoot(std::filesystem::path root) {
    RootFolder() = std::move(root);
    ClearCache();
}

std::optional<std::filesystem::path> Resources::Find(std::string_view resourcePath,
                                                     std::initializer_list<std::string_view> extensions) {
    if (!StaysInsideRoot(resourcePath)) {
        Log::Error(fmt::format("Resource path \"{}\" must be relative and stay inside the resources folder",
                               resourcePath));
        return std::nullopt;
    }
    for (std::string_view extension : extensions) {
        // The extension is appended, not substituted, so a dot in the path survives: "map.v2" with
        // ".json" becomes "map.v2.json".
        std::filesystem::path file = RootFolder() / fmt::format("{}{}", resourcePath, extension);
        std::error_code ec;
        // With an error code passed in, a failed file query counts as not found instead of
        // throwing.
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadText(std::string_view resourcePath, std::string_view extension) {
    const std::optional<std::filesystem::path> file = Find(resourcePath, {extension});
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    // An empty file passes this test and gives an empty string, which callers can tell from
    // nullopt.
    if (!in.is_open() || in.bad()) {
        Log::Error(fmt::format("Could not read resource {}", file->string()));
        return std::nullopt;
    }
    return text;
}

void Resources::ClearCache() {
    Cache().clear();
}

const std::shared_ptr<void>* Resources::Cached(std::type_index type, const std::string& resourcePath) {
    const auto it = Cache().find({type, resourcePath});
    // nullptr means never loaded, while a pointer to an empty shared_ptr means a load that found
    // nothing and need not run again.
    return it == Cache().end() ? nullptr : &it->second;
}

void Resources::Keep(std::type_index type, const std::string& resourcePath, std::shared_ptr<void> object) {
    Cache().insert_or_assign({type, resourcePath}, std::move(object));
}

}  // namespace platform
