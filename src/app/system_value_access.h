#pragma once
// The system values and texts that events read and write through the variable identifiers
// (9,000,000 + n and 9,900,000 + n), for the fields of the running game state built so far: the
// message and choice window layout (1 to 4; -1 stores the default place), the choice window's sound
// effects on decide, cursor movement and cancel (17 to 19), the player's add-on graphic (36,
// 16-bit), the key-wait values (59 and 60), the panorama and fog settings, the mouse-cursor setting
// (74, a flag byte), the add-on graphics of party members 1 to 5 (87 to 91), and the message prefix
// and suffix. Numbers not handled here read 0 and take no write, as they did before any access was
// installed.

// Writing the fog number (61) or the panorama number (66) rebuilds the map scene's layer at once
// when the scene has published it; writing the panorama text (30) or the fog text (31) raises its
// reload request, so the layer applies the text at its next draw. Writing the cursor setting
// shows or hides the cursor at once: shown while the mouse is above the client area or the
// window is inactive, else as the running game's setting says.
void InstallSystemValueAccess();
