// The sides of the external walls that face the outside of the building, as
// the host decides them before a calculation session: each wall on a loop of
// its floor's external-wall information gets the side away from the region
// set external (its other side internal), and the setting passes on to the
// parallel walls overlapping it. Rules ask the sides through the wall object
// (inner and outer steel mesh, external faces).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

class TQTKElementModel;

// Runs work(0) ... work(count - 1), in any order and on as many threads as the
// caller likes; returns when all are done.
using TQTKForEachIndex = std::function<void(size_t count, const std::function<void(size_t)>& work)>;

// Reads the session's external-wall information; does nothing without it. A
// wall the information names on both of its sides keeps the first setting.
// With forEach, the walls named are made ready first (their objects, solids,
// related lists and the walls their settings may pass on to), each on its
// own, index i being the i-th of them in record order: the sides are then set
// in the order of the information as before, on the calling thread.
void SetExternalWallSides(const TQTKElementModel& model, const TQTKForEachIndex& forEach = {});

// What a measure took in place of a storey's loops of external walls, noted on
// the calling thread so that the host can name the items each fallback served:
// a storey whose external walls close no loop (wallId 0: the rules that need
// the building outline use their fallbacks), or an external wall on no loop of
// its storey (its rules take both its sides as outside).
struct TQTKOutlineFallback {
    int floorId = 0;
    int wallId = 0;
    friend bool operator<(const TQTKOutlineFallback& a, const TQTKOutlineFallback& b)
    {
        return a.floorId != b.floorId ? a.floorId < b.floorId : a.wallId < b.wallId;
    }
    friend bool operator==(const TQTKOutlineFallback& a, const TQTKOutlineFallback& b)
    {
        return a.floorId == b.floorId && a.wallId == b.wallId;
    }
};
void NoteOutlineFallback(const TQTKOutlineFallback& fallback);
// The fallbacks noted on the calling thread since the last call, each once, in
// order; forgets them.
std::vector<TQTKOutlineFallback> TakeOutlineFallbacks();
