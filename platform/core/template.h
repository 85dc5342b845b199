#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/object.h"

namespace platform {

// A named factory of an object tree. Instantiating builds the tree under a parent (the
// factory sets the template's own local placement) and then runs the new components'
// creation and enable steps, as for objects loaded with a scene.
class Template {
  public:
    using Factory = std::function<Ref<Object>(Ref<Object> parent)>;

    Template() = default;
    Template(std::string name, Factory factory)
        : name_(std::move(name)), factory_(std::make_shared<Factory>(std::move(factory))) {}

    explicit operator bool() const { return factory_ != nullptr; }
    const std::string& name() const { return name_; }
    Ref<Object> Instantiate(Ref<Object> parent = {}) const;
    friend bool operator==(const Template& a, const Template& b) { return a.factory_ == b.factory_; }

  private:
    std::string name_;
    std::shared_ptr<Factory> factory_;
};

}  // namespace platform
