/*
 * Gives the two switches their starting values; testing for the key, not its value, keeps a stored
 * 0 as it is.
 */
#include "Assets/Scripts/UI/Kit/InitialPreferences.h"

#include "Assets/Scripts/UI/Kit/KitPreferenceKeys.h"
#include "platform/store/prefs.h"

namespace Velmora::Corvanth::UI {

using platform::Prefs;

void InitialPreferences::OnCreate() {
    if (!Prefs::HasKey(kMusicOnKey)) Prefs::SetInt(kMusicOnKey, 1);
    if (!Prefs::HasKey(kSoundOnKey)) Prefs::SetInt(kSoundOnKey, 1);
}

}  // namespace Velmora::Corvanth::UI
