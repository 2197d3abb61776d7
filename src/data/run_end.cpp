/*
 * Ends the run at once, stopping any running transfer first.
 */
#include "data/run_end.h"

#include "data/download.h"
#include "platform/audio/audio_output.h"

void EndRunForFault() {
    AbortDownload();
    platform::ExitProcess(1);
}
