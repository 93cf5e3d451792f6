// How the polygon booleans of a thread place a crossing of two straight edges that meet at a small
// angle; not part of the library's interface.
#pragma once

// While one lives on a thread, the polygon booleans of that thread put a crossing of two input
// edges back onto the exact crossing of their lines wherever the engine's grid moved it along them
// (by up to its rounding over the sine of their angle) and it stays between its neighbours in the
// ring; otherwise only within three grid steps. The solid booleans' plan cuts take it: the cap of
// a layer and the side faces beside it then have one corner where a member's face crosses another
// at a small angle. Answers kept for one way are not given for the other.
class TVRMExactGrazingCrossings {
public:
    TVRMExactGrazingCrossings();
    ~TVRMExactGrazingCrossings();
    TVRMExactGrazingCrossings(const TVRMExactGrazingCrossings&) = delete;
    TVRMExactGrazingCrossings& operator=(const TVRMExactGrazingCrossings&) = delete;
    // Whether one lives on this thread.
    static bool On();

private:
    bool was_;
};
