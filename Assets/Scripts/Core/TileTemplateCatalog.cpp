/*
 * Keeps one process-wide map of tile templates, filled by Register and read by Find.
 */
#include "Assets/Scripts/Core/TileTemplateCatalog.h"

#include <map>
#include <string>

namespace Velmora::Corvanth::Core {
namespace {

// Built on first use, so registration works even during static initialisation. The transparent
// comparator lets Find search by string_view without building a string.
std::map<std::string, platform::Template, std::less<>>& Templates() {
    static std::map<std::string, platform::Template, std::less<>> templates;
    return templates;
}

}  // namespace

void TileTemplateCatalog::Register(const platform::Template& tileTemplate) {
    Templates()[tileTemplate.name()] = tileTemplate;
}

platform::Template TileTemplateCatalog::Find(std::string_view name) {
    const auto it = Templates().find(name);
    return it == Templates().end() ? platform::Template() : it->second;
}

}  // namespace Velmora::Corvanth::Core
