#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

namespace platform {

// Content under the resources folder, addressed by resource paths: relative, '/'-separated, without
// extension ("Levels/Level_1"). Main thread only.
class Resources {
  public:
    // CORVANTH_RESOURCES_DIR unless SetRoot chose another folder.
    static std::filesystem::path Root();
    // Also empties the cache, since cached objects came from the old folder.
    static void SetRoot(std::filesystem::path root);

    // The first existing file among resourcePath + each extension (".json", ".png", ...), in order.
    // Absolute paths and paths with a ".." component are refused with an error.
    static std::optional<std::filesystem::path> Find(std::string_view resourcePath,
                                                     std::initializer_list<std::string_view> extensions);
    // The file's contents; nothing when it is missing (silently) or unreadable (with an error).
    static std::optional<std::string> ReadText(std::string_view resourcePath, std::string_view extension);

    // The one object of type T for this path: T::LoadResource(resourcePath), which returns a
    // shared_ptr<T> or nullptr for none, runs once per path and type and its result is kept, none
    // included. A loader logs an error naming the path when the file exists but does not parse.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& resourcePath) {
        if (const std::shared_ptr<void>* cached = Cached(typeid(T), resourcePath))
            return std::static_pointer_cast<T>(*cached);
        std::shared_ptr<T> loaded = T::LoadResource(resourcePath);
        Keep(typeid(T), resourcePath, loaded);
        return loaded;
    }

    static void ClearCache();

  private:
    static const std::shared_ptr<void>* Cached(std::type_index type, const std::string& resourcePath);
    static void Keep(std::type_index type, const std::string& resourcePath, std::shared_ptr<void> object);
};

}  // namespace platform
