#pragma once
// The test-play reload: the game author has edited the game in the editor and asks the running
// test play (F11) to take the new map files, tilesets, databases and common events from disk.

struct SceneServices;

// Takes the running contexts down first (the text entries they wait in close into the cells being
// left) and forgets the missing inline images. Then reads the common events, the System and User
// databases (the Variable database keeps its running values) and the tilesets again, compiles the
// common events anew, restarts the main interpreter and the parallel common events, and loads the
// current map again with its events and music. The camera stays where it was. Main thread only.
void ReloadTestPlayData(SceneServices services);
