#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/test_world.h"
#include "platform/render/animation.h"
#include "platform/ui/canvas.h"
#include "platform/ui/events.h"
#include "platform/ui/widgets.h"

// A 1080x1920 screen with an event system and an overlay canvas named "Canvas" that takes pointer
// input; canvas units are screen pixels, and a rectangle at anchored position p has its centre at
// the screen point kCentre + p.
class KitFixture : public ::testing::Test {
  protected:
    static constexpr platform::Vec2 kCentre{540, 960};

    // A 200x200 image at `position` under `parent` (the canvas by default).
    platform::Ref<platform::Image> AddImage(const std::string& name, platform::Vec2 position = {},
                                            platform::Ref<platform::Object> parent = {}) {
        auto rect = platform::EnsureUIRect(*platform::Object::Create(name, parent ? parent : canvas));
        rect->SetSizeDelta({200, 200});
        rect->SetAnchoredPosition(position);
        return rect->object().AddComponent<platform::Image>();
    }

    // A state that holds no pose.
    static platform::AnimationState State(const char* name) {
        platform::AnimationState state;
        state.name = name;
        return state;
    }

    platform::headless::TestWorld tw;
    platform::Ref<platform::Object> eventSystem = [] {
        auto o = platform::Object::Create("EventSystem");
        o->AddComponent<platform::EventSystem>();
        return o;
    }();
    platform::Ref<platform::Object> canvas = [] {
        auto o = platform::Object::Create("Canvas");
        o->AddComponent<platform::Canvas>();
        o->AddComponent<platform::GraphicRaycaster>();
        return o;
    }();
};
