#pragma once
// What the game does after the graphics device was lost and the platform made its objects again:
// every graphic it holds is loaded again into its handles, before the next frame draws.

class MapScene;

// The whole reload, in this order: the choice and message windows' graphics, the graphic cache's
// files into their handles, the icons, the picture images with the captures and the screen mask,
// the transition screens and the transition image of the stored name; last the tileset graphics
// are asked for, which the next frame update reloads. Everything goes through the scene's
// services.
void OnGraphicsDeviceRestored(MapScene& scene);

// Registers OnGraphicsDeviceRestored for the scene as the platform's device-restore callback while
// it lives; the scene must outlive the registration.
class DeviceRestoreRegistration {
public:
    explicit DeviceRestoreRegistration(MapScene& scene);
    ~DeviceRestoreRegistration();
    DeviceRestoreRegistration(const DeviceRestoreRegistration&) = delete;
    DeviceRestoreRegistration& operator=(const DeviceRestoreRegistration&) = delete;
};
