#pragma once
// The presentation services' process-wide state for ProcessState (after the framework's and the
// configuration's): the asset roots, bundles and manifest, the sprite cache of the built-in
// resources, the localization's memory of logged missing keys and the configured font.

namespace nomlet {

void RegisterServicesProcessState();

} // namespace nomlet
