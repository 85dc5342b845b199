/*
 * Gives the popup its own sorting canvas, reusing a canvas or raycaster already on it, so that
 * repeated calls add nothing twice.
 */
#include "Assets/Scripts/UI/PopupLayering.h"

#include "Assets/Scripts/Core/SortingOrders.h"
#include "platform/ui/canvas.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void PopupLayering::ForceToTop(Object& popup) {
    auto canvas = popup.GetComponent<Canvas>();
    if (!canvas) canvas = popup.AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingLayerName = "UI";
    canvas->sortingOrder = Core::kPopupOnTopOrder;
    if (!popup.GetComponent<GraphicRaycaster>()) popup.AddComponent<GraphicRaycaster>();
}

}  // namespace Velmora::Corvanth::UI
