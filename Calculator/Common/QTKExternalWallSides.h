// The sides of the external walls that face the outside of the building, as
// the host decides them before a calculation session: each wall on a loop of
// its floor's external-wall information gets the side away from the region
// set external (its other side internal), and the setting passes on to the
// parallel walls overlapping it. Rules ask the sides through the wall object
// (inner and outer steel mesh, external faces).
#pragma once

#include <cstddef>
#include <functional>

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
