#pragma once
// Still-image export options kept with the viewer settings ("ImageOption" group).

struct ImageOption {
    int width = 512;
    int height = 512;
    bool withAlpha = false;
};
