#pragma once

// The main panel. Seam: the main-panel work makes it a real window; until then there is
// nothing to create.
class GameMainPanel {
public:
    // Creates and shows the panel when none is shown.
    static void CreateIfNull() {}
};
