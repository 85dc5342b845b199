/*
 * Builds the tree inside a world batch, which EndBatch closes; without a factory the result is
 * empty.
 */
#include "platform/core/template.h"

#include "platform/core/world.h"

namespace platform {

Ref<Object> Template::Instantiate(Ref<Object> parent) const {
    if (!factory_) return {};
    World::Current().BeginBatch();
    Ref<Object> root = (*factory_)(parent);
    World::Current().EndBatch();
    return root;
}

}  // namespace platform
