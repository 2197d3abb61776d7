#pragma once
// The map scene: the one scene of the runtime, alive from start-up (after the databases are
// loaded) to the end of the game-state loop. It owns the character sprites, the tile drawer, the
// panorama and fog layers, the message and choice windows, the character draw order and the frame
// pacing; RunMapSceneLoop is the frame loop of game state 1.

#include "app/frame/frame_pacing.h"
#include "app/frame/sprite_rows.h"
#include "app/subsystem_services.h"
#include "map/character_sprite.h"
#include "map/panorama_fog.h"
#include "map/tilemap_drawer.h"
#include "platform/os/timers.h"
#include "text/choice_window.h"
#include "text/message_window.h"

#include <array>
#include <cstdint>
#include <vector>

class MapScene;
using SceneRoutine = int32_t (*)(MapScene& scene);

class MapScene {
public:
    // Construction builds the sprites and the tile drawer, loads the windows' graphics and
    // publishes the windows; the scene calls every outside service through the parts of services
    // and reads time from clock, all of which must outlive it.
    MapScene(SceneServices services, platform::Clock& clock);
    // Frees the windows' graphics and withdraws what the scene published.
    ~MapScene();
    MapScene(const MapScene&) = delete;
    MapScene& operator=(const MapScene&) = delete;

    SceneServices services;
    platform::Clock& clock;

    CharacterSprite PlayerSprite;
    // Exactly five after each rebuild, one per party member.
    std::vector<CharacterSprite> PartySprites;
    TilemapDrawer tileDrawer;
    // The camera in pixels, copied from the map's camera each frame.
    int32_t MapCameraX = 0;
    int32_t MapCameraY = 0;
    PanoramaState panorama;
    FogState fog;
    // One per map event, in map-event order.
    std::vector<CharacterSprite> EventSprites;
    SpriteRowTable spriteRows;
    MessageWindow messageWindow;
    ChoiceWindow choiceWindow;
    FramePacing pacing;
    // Indexed by GameState: [0] RunEmptyScene, [1] RunMapScene.
    std::array<SceneRoutine, 2> SceneTable{};
};

// The frame loop of game state 1. Returns when the window is closed, when GameState becomes -1
// inside a frame update, or when GameState is no longer 1 after a frame.
void RunMapSceneLoop(MapScene& scene);

// Clamps the mode to 0..2 and makes it the live frame-skip mode and the FrameSkip setting; the
// game-speed factor becomes 1.0, 0.5 or 0.25 (every frame, every second, every fourth drawn).
void SetFrameSkip(int32_t mode);

// The frame counter and the play clock at the millisecond count nowMs. count adds this frame;
// without it the values are only refreshed. Frames per second are the frames of the last two
// half-second windows; play time counts whole seconds and keeps the remainder.
void CountFrames(bool count, int64_t nowMs);
// The same at the current time.
void CountFrames(bool count);
