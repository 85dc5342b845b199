#pragma once

#include "platform/core/object.h"
#include "platform/core/template.h"
#include "platform/ui/canvas.h"

namespace Velmora::Corvanth::UI {

class Popup;

// Creates a kit popup from its template under the nearest canvas and opens it.
class PopupOpener : public platform::Component {
  public:
    // Its root must carry a Popup (a PlayPopup for PlayPopupOpener).
    platform::Template popupTemplate;

    virtual void OpenPopup();

  protected:
    void OnFirstFrame() override;
    // The new popup's object, at scale 0 under the canvas; none without a template.
    platform::Ref<platform::Object> CreatePopupObject();

    platform::Ref<platform::Canvas> m_uiRoot;
};

}  // namespace Velmora::Corvanth::UI
