#pragma once

#include <thread>

// Reads the system's font configuration on a thread of its own, from construction on, so that the
// first text of the window need not wait for it: parsing it is a good part of an empty window's
// start-up. Does nothing where fonts are not configured through fontconfig.
class TFontConfigurationLoad {
public:
    TFontConfigurationLoad();
    // Waits for the reading also when Wait was never called.
    ~TFontConfigurationLoad();
    TFontConfigurationLoad(const TFontConfigurationLoad&) = delete;
    TFontConfigurationLoad& operator=(const TFontConfigurationLoad&) = delete;

    // Waits until the configuration is read, so that the toolkit finds it rather than reading it a
    // second time alongside.
    void Wait();

private:
    std::thread fThread;
};
