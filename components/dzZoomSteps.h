// The zoom percentages a step in or out goes through, as a drawing program offers them.
#pragma once

#include <iterator>

inline constexpr int ZoomSteps[] = {20, 25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400, 600, 800, 1200, 1500};

// The next step above (AIn) or below ACurrent; the first or last step past either end.
constexpr int NextZoomStep(int ACurrent, bool AIn) {
    if (AIn) {
        for (int Z : ZoomSteps)
            if (Z > ACurrent) return Z;
        return ZoomSteps[std::size(ZoomSteps) - 1];
    }
    for (auto It = std::rbegin(ZoomSteps); It != std::rend(ZoomSteps); ++It)
        if (*It < ACurrent) return *It;
    return ZoomSteps[0];
}
