#pragma once

namespace app {

// Test-only switches for the save harness (tests/killtest), read from the environment at start:
//   CAVE_MERGE_AUTOSAVE_SECONDS=S  play time between two automatic saves; 0 saves every frame.
//   CAVE_MERGE_SAVE_TRACE_FD=N     every step of every atomic file write is announced on the
//                                  open file descriptor N, one line "<step> <size> <hash> <file>"
//                                  (hash: FNV-1a 64 of the text, hexadecimal), written before
//                                  the step begins; "done" follows a finished write. The text
//                                  then goes out in pieces of 64 bytes and every step begins
//                                  after a pause (CAVE_MERGE_SAVE_TRACE_PAUSE_US, default 300
//                                  microseconds), so that a kill at a random moment can land in
//                                  any step, mid-write included.
//   CAVE_MERGE_WALL_CLOCK=S        the wall clock stands at S seconds since 1970 (time away is
//                                  measured on it), so that a test moves time between runs.
// A player never sets them; a value that is not a number is ignored.
void InstallSaveTestHooks();

}  // namespace app
