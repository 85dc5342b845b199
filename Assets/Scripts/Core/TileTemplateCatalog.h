#pragma once

#include <string_view>

#include "platform/core/template.h"

namespace Velmora::Corvanth::Core {

// Tile templates by name, so a level asset can name its own tile template.
class TileTemplateCatalog {
  public:
    // Replaces a template registered earlier under the same name.
    static void Register(const platform::Template& tileTemplate);
    // An empty template when none has this name.
    static platform::Template Find(std::string_view name);
};

}  // namespace Velmora::Corvanth::Core
