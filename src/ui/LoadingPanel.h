#pragma once

// The loading panel. Seam: the UI work makes it a real window; until then it only remembers
// the last progress it was given.
class LoadingPanel {
public:
    // The shown panel; created (and shown) when none is.
    static LoadingPanel& Instance();
    static bool IsShown();
    static void Dispose();
    void SetProg(float progress) { lastProgress = progress; }
    float LastProgress() const { return lastProgress; }

private:
    float lastProgress = 0;
};
