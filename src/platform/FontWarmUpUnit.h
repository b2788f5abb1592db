#pragma once

#include <thread>

// Reads the system's font configuration on a thread of its own while the application object is
// made: the window's first text (the search box) would otherwise wait for it, about 5 ms here.
//
// The font library reads the environment as it goes, without the lock Qt takes to change it. The
// one change Qt makes while it starts is taking the launcher's start-up id out (on X11; GTK's theme
// does the same), so a launch that carries such an id reads the configuration in line, as before,
// and Finish must be called as soon as the application object is made, before the program itself
// may change the environment.
class TFontWarmUp {
public:
    TFontWarmUp();
    // Waits for the thread also when Finish was never called.
    ~TFontWarmUp();
    TFontWarmUp(const TFontWarmUp&) = delete;
    TFontWarmUp& operator=(const TFontWarmUp&) = delete;

    // Waits for the reading to end.
    void Finish();
    // Whether the reading went to a thread of its own and has not been waited for yet.
    bool Started() const { return fThread.joinable(); }
    // Whether this build reads the font configuration ahead at all.
    static bool Available();

private:
    std::thread fThread;
};
