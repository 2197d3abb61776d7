#pragma once
// Move routes: the list of steps, turns, jumps, settings and waits that a character runs over
// successive frames. A page's own route runs as the event's custom movement; a route given by the
// set-move-route command runs as a forced route and then hands back to the page's route.

#include "data/event_records.h"

class Game_Character;
class Game_Event;

// Reports misused operands of the active route; changes nothing.
void SetupMoveRoute(Game_Character& character);
// Runs the active route for this frame: settings run on until a step or turn ends the call.
void RunMoveRoute(Game_Character& character);
// The same for a map event's custom movement, with the event steps that start the event when it
// walks into the player.
void RunEventMoveRoute(Game_Event& event);
// Gives the character a forced route (its operands already resolved); a map event first brings
// its page's appearance up to date. The page's route waits and resumes where it stood.
void InstallForcedRoute(Game_Character& character, const MoveRoute& route);
