/*
 * Turns every service into a recorder. Each override first calls Record, which formats the name
 * and arguments into one string, appends it to calls and then runs onCall. Some overrides stop
 * there, returning a field the test sets or a fixed 1. Others go on to the WindowServices,
 * LoadServices, UpdateServices or DrawServices implementation, so the shared context really
 * changes. Tests read calls directly or filter it with Only, and use Clear to start a new phase;
 * onCall, quit and the result fields survive a Clear.
 */
#pragma once
// Services that write down every call, as "Name" or "Name(arguments)", and do nothing else unless
// a test asks: the data loaders report success without reading files, and onCall lets a test act
// in the middle of a frame (load a save, end the game, ...).

#include "app/subsystem_services.h"
#include "interpreter/event_interpreter.h"
#include "map/character.h"
#include "map/tilemap_drawer.h"

#include <functional>
#include <string>
#include <vector>

class RecordingServices : public SubsystemServices {
public:
    // Entries are kept in the order the calls were made and grow without limit until Clear; a call
    // made from inside onCall lands after the call that triggered it.
    std::vector<std::string> calls;
    // Runs after a call has been written down, with its text.
    std::function<void(const std::string& call)> onCall;
    // Results of the calls that return one.
    bool quit = false;
    // Returned unchanged by LoadGameDat whatever the path; the default of 1 matches the fixed 1
    // that LoadDatabaseFiles and LoadTilesets return.
    int32_t gameDatResult = 1;
    int32_t commonEventsResult = 1;
    // Returned by CaptureScreen for every kind; the default is 0 rather than 1.
    int32_t captureResult = 0;

    // Record runs onCall before quit is read, so a test that sets quit from inside onCall makes
    // this same call return the new value.
    bool ProcessWindowMessages() override {
        Record("ProcessWindowMessages");
        return quit;
    }
    void PresentScreen() override { Record("PresentScreen"); }
    void UpdateInput() override { Record("UpdateInput"); }
    void HandleHotkeys() override { Record("HandleHotkeys"); }
    void RefreshDebugWindow() override { Record("RefreshDebugWindow"); }
    void UpdateWindowTitle(int progress) override { Record("UpdateWindowTitle", progress); }
    // Reaches the input device, so a test that installs one sees the cursor change.
    void ShowMouseCursor(int32_t shown) override {
        Record("ShowMouseCursor", shown);
        // The entry is written before the base call runs, so an onCall handler still sees the
        // cursor as it was.
        WindowServices::ShowMouseCursor(shown);
    }
    void ShutdownGame(int exitStatus) override { Record("ShutdownGame", exitStatus); }

    int32_t LoadGameDat(const std::string& path, bool warn) override {
        // A path of "Data/Game.dat" with warn true is recorded as "LoadGameDat(Data/Game.dat,1)".
        Record("LoadGameDat", path, warn);
        return gameDatResult;
    }
    int32_t LoadCommonEvents(const std::string& fileName) override {
        Record("LoadCommonEvents", fileName);
        return commonEventsResult;
    }
    void LoadDatabases(bool keep) override { Record("LoadDatabases", keep); }
    // The Database is neither read nor filled; only the stem is recorded, and 1 comes back
    // regardless.
    int32_t LoadDatabaseFiles(Database&, const std::string& stem) override {
        Record("LoadDatabaseFiles", stem);
        return 1;
    }
    void IndexDatabaseNames() override { Record("IndexDatabaseNames"); }
    int32_t LoadTilesets() override {
        Record("LoadTilesets");
        return 1;
    }

    void ConstructVariableStore() override {
        Record("ConstructVariableStore");
        // The call is forwarded after recording, so the variable store is really built and later
        // forwarded services can use it.
        LoadServices::ConstructVariableStore();
    }
    void AccelerateCommonEvents() override {
        Record("AccelerateCommonEvents");
        LoadServices::AccelerateCommonEvents();
    }
    void SetupEventInterpreter(EventInterpreter& context, bool isMain) override {
        Record("SetupEventInterpreter", isMain);
        // isMain appears as 1 or 0, for example "SetupEventInterpreter(1)".
        UpdateServices::SetupEventInterpreter(context, isMain);
    }
    void RunEventInterpreter(EventInterpreter& context) override {
        Record("RunEventInterpreter");
        UpdateServices::RunEventInterpreter(context);
    }
    void RunParallelCommonEvent(ParallelCommonEntry& entry) override {
        // Only the entry's commonEventId is recorded; an id of 7 gives
        // "RunParallelCommonEvent(7)".
        Record("RunParallelCommonEvent", entry.commonEventId);
        UpdateServices::RunParallelCommonEvent(entry);
    }

    void LoadMap(int32_t mapId) override {
        Record("LoadMap", mapId);
        // The frame tests have no map files: loading only makes the map current, at its default
        // size.
        ctx().gameMap.CurrentMapId = mapId;
    }
    void LoadMapTiles(int32_t mapId) override { Record("LoadMapTiles", mapId); }
    void UpdateGameMap() override {
        Record("UpdateGameMap");
        UpdateServices::UpdateGameMap();
    }
    void PlayMapSound() override { Record("PlayMapSound"); }
    void UpdatePlayer(bool input, bool movement) override {
        // Recorded only: neither input nor movement reaches the player, so the player keeps
        // whatever state the test gave it.
        Record("UpdatePlayer", input, movement);
    }
    void PlaceCharacter(Game_Character& character, int32_t x, int32_t y,
                        int32_t halfTiles) override {
        // The character is really placed after recording, so later forwarded services see the new
        // position.
        Record("PlaceCharacter", x, y, halfTiles);
        UpdateServices::PlaceCharacter(character, x, y, halfTiles);
    }
    void SetCharacterGraphic(Game_Character& character, const std::string& name) override {
        Record("SetCharacterGraphic", name);
        LoadServices::SetCharacterGraphic(character, name);
    }
    void ApplyCharacterSettings(Game_Character&) override { Record("ApplyCharacterSettings"); }
    void GatherParty() override {
        Record("GatherParty");
        UpdateServices::GatherParty();
    }
    void DrawCharacterSprite(CharacterSprite&) override { Record("DrawCharacterSprite"); }
    void LoadCharacterSprite(CharacterSprite&) override { Record("LoadCharacterSprite"); }
    TilemapDrawer ConstructTilemapDrawer() override {
        // The returned drawer is default-constructed with nothing loaded; every service that takes
        // a TilemapDrawer here only records.
        Record("ConstructTilemapDrawer");
        return TilemapDrawer();
    }
    void DrawMapLayers(TilemapDrawer&, int32_t pass, int32_t row) override {
        Record("DrawMapLayers", pass, row);
    }
    void ReloadTilesetGraphics(TilemapDrawer&) override { Record("ReloadTilesetGraphics"); }
    void LoadTilesetGraphics(TilemapDrawer&) override { Record("LoadTilesetGraphics"); }
    void DrawPanorama(PanoramaState&) override { Record("DrawPanorama"); }
    void DrawFog(FogState&) override { Record("DrawFog"); }
    void UpdatePanoramaScroll(PanoramaState&) override { Record("UpdatePanoramaScroll"); }
    void UpdateFogScroll(FogState&) override { Record("UpdateFogScroll"); }

    void LoadMessageWindowGraphics(MessageWindow&) override { Record("LoadMessageWindowGraphics"); }
    void LoadChoiceWindowGraphics(ChoiceWindow&) override { Record("LoadChoiceWindowGraphics"); }
    void FreeChoiceWindowGraphics(ChoiceWindow&) override { Record("FreeChoiceWindowGraphics"); }
    void UpdateMessageWindow() override { Record("UpdateMessageWindow"); }
    void UpdateChoiceWindow() override { Record("UpdateChoiceWindow"); }
    void DrawMessageWindow() override { Record("DrawMessageWindow"); }
    void DrawChoiceWindow() override { Record("DrawChoiceWindow"); }
    void CloseMessageWindow() override { Record("CloseMessageWindow"); }
    void CloseChoiceWindow() override { Record("CloseChoiceWindow"); }
    void ChooseDefaultFont() override { Record("ChooseDefaultFont"); }
    void LoadIcons() override { Record("LoadIcons"); }

    void UpdatePictures() override { Record("UpdatePictures"); }
    void DrawPictureLayer(int32_t layer) override { Record("DrawPictureLayer", layer); }
    void DrawPicture(Picture&) override { Record("DrawPicture"); }
    void ClearPictureList(bool freeImages) override { Record("ClearPictureList", freeImages); }
    void ReleasePictureImage(const std::string& name) override {
        Record("ReleasePictureImage", name);
    }
    void ClearGraphicCache() override { Record("ClearGraphicCache"); }
    void ClearScreenMask() override { Record("ClearScreenMask"); }
    void ResetMaskBuffer() override { Record("ResetMaskBuffer"); }
    void DeleteAllImages() override { Record("DeleteAllImages"); }
    void MakeTransitionScreens() override { Record("MakeTransitionScreens"); }
    void ReLoadGraphic(int32_t mode) override { Record("ReLoadGraphic", mode); }
    void ReloadPictureImages(int32_t mode) override { Record("ReloadPictureImages", mode); }
    void SetTransitionImage(int32_t id, int32_t duration, bool waitFlag) override {
        Record("SetTransitionImage", id, duration, waitFlag);
    }
    void UpdateScreenTone() override { Record("UpdateScreenTone"); }
    void ApplyScreenTone(bool additive, bool reset, ToneBrightness& out) override {
        Record("ApplyScreenTone", additive, reset);
        // Forwarded so that out is filled by the real tone computation, while additive and reset
        // are recorded as 1 or 0.
        DrawServices::ApplyScreenTone(additive, reset, out);
    }
    void ApplyScreenFilter(int32_t stage) override { Record("ApplyScreenFilter", stage); }
    int32_t CaptureScreen(int32_t kind) override {
        Record("CaptureScreen", kind);
        return captureResult;
    }
    void DrawScreenTransition() override { Record("DrawScreenTransition"); }
    void ClipMouseCursor(int32_t setting) override { Record("ClipMouseCursor", setting); }

    void PlayChannelSound(int32_t channel, int32_t entry, int32_t fade, int32_t position,
                          int32_t option) override {
        // All five values are recorded in order: channel 1, entry 3 and zeros give
        // "PlayChannelSound(1,3,0,0,0)".
        Record("PlayChannelSound", channel, entry, fade, position, option);
    }
    void LoadSoundFile(int32_t channel, int32_t index, const std::string& name) override {
        Record("LoadSoundFile", channel, index, name);
    }
    void FreeIdleSounds(int32_t flag) override { Record("FreeIdleSounds", flag); }
    void StopSoundEffects(int32_t id) override { Record("StopSoundEffects", id); }
    void UpdateSoundFades() override { Record("UpdateSoundFades"); }
    void InitSoundTables() override { Record("InitSoundTables"); }
    void FlushSaveWrites() override { Record("FlushSaveWrites"); }

    // The calls since the last Clear whose text starts with one of the names.
    std::vector<std::string> Only(const std::vector<std::string>& names) const {
        std::vector<std::string> kept;
        for (const std::string& call : calls) {
            for (const std::string& name : names) {
                // rfind with position 0 is a prefix test, so "LoadMap" keeps "LoadMap(3)" and also
                // "LoadMapTiles(3)".
                if (call.rfind(name, 0) == 0) {
                    kept.push_back(call);
                    // Stops at the first matching name, so a call matching several names is kept
                    // once, in its original order; an empty names list keeps nothing.
                    break;
                }
            }
        }
        return kept;
    }
    // Only the log is emptied; onCall, quit and the result fields keep their values.
    void Clear() { calls.clear(); }

private:
    static std::string Text(const std::string& value) { return value; }
    // Without this overload, a string literal argument would choose the bool overload, because a
    // pointer-to-bool conversion beats the user-defined conversion to std::string.
    static std::string Text(const char* value) { return value; }
    // Booleans are written as "1" and "0", which is what tests match against.
    static std::string Text(bool value) { return value ? "1" : "0"; }
    static std::string Text(int32_t value) { return std::to_string(value); }

    template <typename... Arguments> void Record(const std::string& name, Arguments... arguments) {
        std::string call = name;
        // With no arguments the entry is the bare name, without parentheses.
        if constexpr (sizeof...(arguments) > 0) {
            std::string list;
            ((list += (list.empty() ? "" : ",") + Text(arguments)), ...);
            call += "(" + list + ")";
        }
        // The entry is appended before onCall runs, so the handler already finds its own call at
        // the end of calls.
        calls.push_back(call);
        if (onCall) {
            onCall(call);
        }
    }
};
