// The sides of the external walls that face the outside of the building, as
// the host decides them before a calculation session: each wall on a loop of
// its floor's external-wall information gets the side away from the region
// set external (its other side internal), and the setting passes on to the
// parallel walls overlapping it. Rules ask the sides through the wall object
// (inner and outer steel mesh, external faces).
#pragma once

class TQTKElementModel;

// Reads the session's external-wall information; does nothing without it. A
// wall the information names on both of its sides keeps the first setting.
void SetExternalWallSides(const TQTKElementModel& model);
