#pragma once
// Where the body of a save is read into, and so what reading its parts may change beyond the
// records they fill.

enum class SaveReadTarget {
    // A record read only to check the file before the live game takes it: nothing beyond it
    // changes, so a file that then fails leaves the running game as it was.
    CheckedRecord,
    // A record of the save cache: the settings that every read of a save applies at once (the
    // mouse cursor, the language of the runtime's messages, the request to reload tile layers
    // that the save left out) change too, but no image is made for it.
    CachedRecord,
    // The live game: those settings, the map reloaded from the game data and the effect screen
    // of a screen filter that was on.
    LiveGame,
};
