#pragma once
// Aids for tests that run zeft-game as a child process; each is off unless its environment
// variable is set, and none changes what the game does otherwise.
//
// ZEFT_QUIT_AFTER_FRAMES=n   after the n-th presented frame, a close request is posted to the
//                            window, as its close button would.
// ZEFT_SCREEN_DUMP=path      at shutdown, the game screen as last presented is written to path as
//                            a PAM image (RGB_ALPHA, rows from the top), with the comment lines
//                            "# window WxH" (the window's drawable size) and "# frames N in T ms"
//                            (the presents and the time from the first to the last),
//                            "# drawing C calls P passes X pixels" (what the renderer drew after
//                            the first present up to the last: draw calls, passes that cover
//                            their whole target, pixels covered), "# cpu T us" (the processor
//                            time the process used in between; for the last frame of
//                            ZEFT_QUIT_AFTER_FRAMES, up to the end of its read-back, by which
//                            every frame presented has been drawn), "# first present at monotonic
//                            T us" (the system's monotonic clock then), and "# renderer NAME"
//                            (the OpenGL driver's name for its renderer). With
//                            ZEFT_QUIT_AFTER_FRAMES only the last frame is read back.
// ZEFT_INPUT_SCRIPT=path     keys pressed and released as the keyboard would: each line
//                            "frame key down|up" (input_script.h) is pushed into SDL's event queue
//                            just before the frame loop's input sample of that frame, the first
//                            sample being frame 1. The window is given the input focus before the
//                            first sample, as a player clicking into it would. A file that cannot
//                            be read, or a line that is not understood, is shown in a message box
//                            at the first sample and feeds nothing.
// ZEFT_STATE_DUMP=path       at shutdown, the player's state is written to path as text lines:
//                            "map M" (the current map id), "position X Y" (the player's cell in
//                            half tiles), "direction D" (2 down, 4 left, 6 right, 8 up),
//                            "camera X Y" (the map's camera in quarter pixels), then
//                            "frames N" (the input samples of the frame loop), "party" and the
//                            player's and party members' graphics ("-" for none), "pictures" and
//                            " NUMBER:FILE" ("text" for a text picture) for each picture shown,
//                            "music ID FILE" and "background ID FILE" (the music and background
//                            sound the game plays or was asked for, -1 none), and one line
//                            "variable ID VALUE" for each identifier of ZEFT_STATE_VARIABLES
//                            (identifiers as event commands give them, separated by commas).
// ZEFT_STATE_DUMP_FRAMES=list  with ZEFT_STATE_DUMP, the state is also written at the input
//                            samples of the comma-separated list, before their keys, to the
//                            dump's path followed by "." and the sample's number.
// ZEFT_SAVE_AT_FRAME=n       at input sample n, before its keys, the game is saved to slot 1 as
//                            the save command saves it.
// ZEFT_LOAD_AT_FRAME=n       at input sample n, before its keys, slot 1 is loaded into the game as
//                            the load command loads it.
// ZEFT_QUIT_AT_FRAME=n       at input sample n a close request is posted; the frame is updated
//                            and drawn, and the run ends before it is presented.
// ZEFT_DRAW_EVERY_FRAME=1    every frame is drawn, however late, so that the frames presented
//                            follow the input samples one for one.
// ZEFT_FIXED_FRAME_CLOCK=1   the frame loop runs on a clock of its own that moves by exactly
//                            1/60 s a frame: it never waits for real time, and every frame is
//                            drawn and presented.
// ZEFT_SCREEN_DUMP_FRAMES=list  with ZEFT_SCREEN_DUMP, the game screen is also written when the
//                            presented frames reach each number of the comma-separated list, to
//                            the dump's path followed by "." and the number.
// ZEFT_REPLAY_RECORD=path    the input of every sample of the run is recorded as an input replay
//                            (starting with the random generator's state at the first sample)
//                            and written to path at shutdown (replay_file.h).
// ZEFT_REPLAY=path           the replay file is played back: the generator takes the replay's
//                            state at the first sample, and each sample's buttons and directions
//                            are pressed and released as keys (arrows, Enter, Backspace, Shift)
//                            just before it. A file that cannot be read or does not match the
//                            game is refused in a message box, and the keyboard plays on.
// ZEFT_FRAME_TIMES=path      at shutdown, the real time between each present and the one before
//                            is written to path, one line "N MICROSECONDS" per presented frame N
//                            from the second on: with ZEFT_FIXED_FRAME_CLOCK, what each frame
//                            cost.
// ZEFT_LOSE_CONTEXT_AT_FRAME=n  after the n-th presented frame the window's OpenGL context is lost
//                            with every object in it, as a GPU reset loses it; the window's next
//                            message processing makes it again and the game reloads its graphics.
// ZEFT_AUDIO_DUMP=path       no audio device is opened; the game's mixer is rendered off-line
//                            instead, 1/60 s at 44,100 Hz per frame step of each presented
//                            frame, and at shutdown the stereo stream is written to path as
//                            32-bit little-endian floats, left and right interleaved.

namespace platform {
class Clock;
class GameScreen;
class Window;
} // namespace platform

// Called at start-up in place of opening the audio output: true when ZEFT_AUDIO_DUMP asks for the
// off-line rendering, and no audio output is then to be opened.
bool StartAudioDumpIfAsked();

// Called after every present of the main screen.
void NotePresentedScreen(platform::GameScreen& screen);

// Called at shutdown while the window still exists.
void WriteScreenDumpIfAsked(const platform::Window& window);

// Called by the frame loop's input sample, before it reads the devices.
void FeedScriptedInput();

// Called by the frame loop's input sample, after it has read the devices.
void NoteSampledInput();

// Whether ZEFT_FIXED_FRAME_CLOCK asks for the frame loop's own clock; that clock, which
// StepFixedFrameClock moves to the next frame's start.
bool FixedFrameClockAsked();
platform::Clock& FixedFrameClock();
void StepFixedFrameClock();

// Whether ZEFT_DRAW_EVERY_FRAME asks the frame pacing never to skip drawing.
bool DrawEveryFrameAsked();

// Called at shutdown, before the state records are torn down.
void WriteStateDumpIfAsked();

// Called at shutdown: writes the frame times when ZEFT_FRAME_TIMES asks for them.
void WriteFrameTimesIfAsked();

// Called at shutdown: writes the recorded replay when ZEFT_REPLAY_RECORD asks for it.
void WriteReplayIfAsked();

// Called at shutdown, before the sounds are deleted.
void WriteAudioDumpIfAsked();
