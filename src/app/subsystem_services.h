#pragma once
// The services of the other subsystems (and the few window operations) that the game-state loop,
// the reset pass, the map scene and its frame call, in parts by phase: the window, loading and
// resetting, the frame's update, its drawing, and sound. Each part's methods call the real
// services. A test derives from the part it watches and hands the scene the real parts for the
// rest, or derives from SubsystemServices to see the order of every call.

#include "picture/screen_effects.h"

#include <cstdint>
#include <string>

class CharacterSprite;
struct EventInterpreter;
struct ParallelCommonEntry;
class ChoiceWindow;
struct Database;
struct FogState;
class Game_Character;
class MessageWindow;
struct PanoramaState;
struct Picture;
class TilemapDrawer;

// The window, input and the end of the process.
class WindowServices {
public:
    virtual ~WindowServices() = default;

    // True when the application is to quit (the window was asked to close).
    virtual bool ProcessWindowMessages();
    virtual void PresentScreen();
    virtual void UpdateInput();
    virtual void HandleHotkeys();
    virtual void RefreshDebugWindow();
    virtual void UpdateWindowTitle(int progress);
    // 0 hides the mouse cursor over the window; other values show it.
    virtual void ShowMouseCursor(int32_t shown);
    // Ends the process with exitStatus (1 after a failure); a test's override may return, and the
    // caller then stops what it did.
    virtual void ShutdownGame(int exitStatus);
    // While the window is active, each frame with -1 (keep the player's setting).
    virtual void ClipMouseCursor(int32_t setting);
};

// Loading and releasing game data, maps, graphics and fonts.
class LoadServices {
public:
    virtual ~LoadServices() = default;

    virtual int32_t LoadGameDat(const std::string& path, bool warn);
    virtual int32_t LoadCommonEvents(const std::string& fileName);
    virtual void LoadDatabases(bool keepVariableDatabase);
    virtual int32_t LoadDatabaseFiles(Database& database, const std::string& stem);
    virtual void IndexDatabaseNames();
    virtual int32_t LoadTilesets();
    // A fresh variable store bound to the live ActiveGameState.
    virtual void ConstructVariableStore();
    virtual void AccelerateCommonEvents();
    virtual void LoadMap(int32_t mapId);
    virtual void LoadMapTiles(int32_t mapId);
    virtual void SetCharacterGraphic(Game_Character& character, const std::string& fileName);
    virtual void ApplyCharacterSettings(Game_Character& character);
    virtual void LoadCharacterSprite(CharacterSprite& sprite);
    virtual TilemapDrawer ConstructTilemapDrawer();
    virtual void ReloadTilesetGraphics(TilemapDrawer& drawer);
    virtual void LoadTilesetGraphics(TilemapDrawer& drawer);
    virtual void LoadMessageWindowGraphics(MessageWindow& window);
    virtual void LoadChoiceWindowGraphics(ChoiceWindow& window);
    virtual void FreeChoiceWindowGraphics(ChoiceWindow& window);
    virtual void ChooseDefaultFont();
    virtual void LoadIcons();
    virtual void ClearPictureList(bool freeImages);
    virtual void ClearGraphicCache();
    virtual void ClearScreenMask();
    // A fresh mask buffer, all clear, that draws do not use until masking is switched on.
    virtual void ResetMaskBuffer();
    // Back to drawing on the back screen, and every image the renderer holds deleted.
    virtual void DeleteAllImages();
    virtual void MakeTransitionScreens();
    // After a device loss (mode 0: the files again into the handles the caches hold).
    virtual void ReLoadGraphic(int32_t mode);
    virtual void ReloadPictureImages(int32_t mode);
    virtual void SetTransitionImage(int32_t id, int32_t duration, bool waitFlag);
};

// The frame's logic: interpreters, map, characters, windows, pictures and saves.
class UpdateServices {
public:
    virtual ~UpdateServices() = default;

    virtual void SetupEventInterpreter(EventInterpreter& context, bool isMain);
    virtual void RunEventInterpreter(EventInterpreter& context);
    virtual void RunParallelCommonEvent(ParallelCommonEntry& entry);
    virtual void UpdateGameMap();
    virtual void PlayMapSound();
    virtual void UpdatePlayer(bool input, bool movement);
    virtual void PlaceCharacter(Game_Character& character, int32_t x, int32_t y, int32_t halfTiles);
    virtual void GatherParty();
    virtual void UpdatePanoramaScroll(PanoramaState& panorama);
    virtual void UpdateFogScroll(FogState& fog);
    virtual void UpdateMessageWindow();
    virtual void UpdateChoiceWindow();
    virtual void CloseMessageWindow();
    virtual void CloseChoiceWindow();
    virtual void UpdatePictures();
    virtual void UpdateScreenTone();
    virtual void FlushSaveWrites();
};

// The frame's drawing and screen effects.
class DrawServices {
public:
    virtual ~DrawServices() = default;

    virtual void DrawCharacterSprite(CharacterSprite& sprite);
    virtual void DrawMapLayers(TilemapDrawer& drawer, int32_t pass, int32_t row);
    virtual void DrawPanorama(PanoramaState& panorama);
    virtual void DrawFog(FogState& fog);
    virtual void DrawMessageWindow();
    virtual void DrawChoiceWindow();
    virtual void DrawPictureLayer(int32_t layer);
    virtual void DrawPicture(Picture& picture);
    virtual void ReleasePictureImage(const std::string& imageName);
    virtual void ApplyScreenTone(bool additive, bool reset, ToneBrightness& out);
    virtual void ApplyScreenFilter(int32_t stage);
    virtual int32_t CaptureScreen(int32_t kind);
    virtual void DrawScreenTransition();
};

// Sound and music.
class SoundServices {
public:
    virtual ~SoundServices() = default;

    virtual void PlayChannelSound(int32_t channel, int32_t entry, int32_t fadeFrames,
                                  int32_t startPosition, int32_t seOption);
    virtual void LoadSoundFile(int32_t channel, int32_t index, const std::string& fileName);
    virtual void FreeIdleSounds(int32_t flag);
    virtual void StopSoundEffects(int32_t seId);
    virtual void UpdateSoundFades();
    virtual void InitSoundTables();
};

// The real services of every part in one object.
class SubsystemServices : public WindowServices,
                          public LoadServices,
                          public UpdateServices,
                          public DrawServices,
                          public SoundServices {};

// The parts that the scene calls; each object outlives the scene.
struct SceneServices {
    // Not explicit: one object with every part stands for all of them.
    SceneServices(SubsystemServices& all)
        : window(all), load(all), update(all), draw(all), sound(all) {}
    SceneServices(WindowServices& windowPart, LoadServices& loadPart, UpdateServices& updatePart,
                  DrawServices& drawPart, SoundServices& soundPart)
        : window(windowPart), load(loadPart), update(updatePart), draw(drawPart), sound(soundPart) {
    }

    WindowServices& window;
    LoadServices& load;
    UpdateServices& update;
    DrawServices& draw;
    SoundServices& sound;
};
