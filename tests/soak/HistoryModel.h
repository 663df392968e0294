// The history's soak (HistoryModel.cpp lists what it checks).
#pragma once

#include <cstdint>

namespace soak {

// Runs episodes until ASteps steps (0: no limit) or ASeconds seconds (0: no limit) are
// used up, or a check fails; prints the summary. Returns 0 when nothing was found.
int RunHistoryModel(std::uint64_t ASeed, std::uint64_t ASteps, double ASeconds);

}  // namespace soak
