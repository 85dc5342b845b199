/*
 * Adds a fully transparent group on creation and makes it opaque at the first frame.
 */
#include "Assets/Scripts/UI/RevealOnFirstFrame.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void RevealOnFirstFrame::OnCreate() {
    group_ = object().AddComponent<UIGroup>();
    group_->alpha = 0;
}

void RevealOnFirstFrame::OnFirstFrame() {
    if (group_) group_->alpha = 1;
}

}  // namespace Velmora::Corvanth::UI
