#pragma once

// Ends the process here with aExitCode, without tearing the application object down, where that
// teardown can hang (Wayland with Qt 6.4); returns elsewhere, so that main() ends normally. Call it
// once the run is over and nothing is left to do but destroy the application object. Nothing is
// lost by skipping the teardown there: the compositor frees everything a process held when it ends.
void EndWhereTeardownCanHang(int aExitCode);
