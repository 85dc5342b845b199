#pragma once

#include "platform/core/object.h"

namespace Velmora::Corvanth::Managers {

// Claims `instance` for a process-wide service at its creation: the first copy keeps it, moves to the
// scene's top level and survives scene loads; a later copy destroys its object and returns false.
template <class Service>
bool ClaimProcessWideInstance(Service& self, platform::Ref<Service>& instance) {
    if (instance && instance.Get() != &self) {
        platform::Object::Destroy(self.objectRef());
        return false;
    }
    instance = self.SelfRef(&self);
    self.object().SetParent({});
    self.object().KeepAcrossLoads();
    return true;
}

}  // namespace Velmora::Corvanth::Managers
