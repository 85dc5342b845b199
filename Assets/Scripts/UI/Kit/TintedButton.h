#pragma once

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/events.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

// A button that darkens its images while the primary pointer holds it, brightens them back when the
// pointer leaves or lets go, and clicks when the pointer is released over it.
class TintedButton : public platform::Component,
                     public platform::PointerEnterHandler,
                     public platform::PointerExitHandler,
                     public platform::PointerUpHandler,
                     public platform::PointerDownHandler {
  public:
    class ButtonClickedEvent : public platform::Event<> {};

    ButtonClickedEvent& onClick() { return m_OnClick; }

    void OnPointerEnter(const platform::PointerEventData& e) override;
    void OnPointerExit(const platform::PointerEventData& e) override;
    void OnPointerUp(const platform::PointerEventData& e) override;
    void OnPointerDown(const platform::PointerEventData& e) override;

  private:
    void Press();
    void Unpress();
    void Darken();
    void Brighten();
    // 20 steps of 0.01 on each colour channel, 0.01 s apart, alpha untouched, unclamped.
    platform::Routine DarkenColor(platform::Ref<platform::Image> image);
    platform::Routine BrightenColor(platform::Ref<platform::Image> image);
    platform::Routine ShiftColor(platform::Ref<platform::Image> image, float step);
    void StartOnImages(platform::Routine (TintedButton::*routine)(platform::Ref<platform::Image>));

    ButtonClickedEvent m_OnClick;
    static constexpr float m_colorOffset = 0.2f;
    bool m_pointerInside = false;
    bool m_pointerPressed = false;
};

}  // namespace Velmora::Corvanth::UI
