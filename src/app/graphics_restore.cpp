#include "app/graphics_restore.h"

#include "app/context.h"
#include "app/frame/map_scene.h"
#include "platform/window/screen.h"

namespace {

// The mode that reloads each file into the handle it had.
constexpr int32_t kIntoExistingHandles = 0;
// Reload the transition image of the name stored last.
constexpr int32_t kReloadTransitionImage = -2;

} // namespace

void OnGraphicsDeviceRestored(MapScene& scene) {
    LoadServices& load = scene.services.load;
    // The current folder never changes here (every file is opened by its full path), so there is
    // no folder to set back first.
    load.LoadChoiceWindowGraphics(scene.choiceWindow);
    load.LoadMessageWindowGraphics(scene.messageWindow);
    load.ReLoadGraphic(kIntoExistingHandles);
    load.LoadIcons();
    load.ReloadPictureImages(kIntoExistingHandles);
    load.MakeTransitionScreens();
    load.SetTransitionImage(kReloadTransitionImage, 0, false);
    ctx().mapFrame.TilesetGraphicsReload = 1;
}

DeviceRestoreRegistration::DeviceRestoreRegistration(MapScene& scene) {
    platform::SetDeviceRestoreCallback([&scene] { OnGraphicsDeviceRestored(scene); });
}

DeviceRestoreRegistration::~DeviceRestoreRegistration() {
    platform::SetDeviceRestoreCallback(nullptr);
}
