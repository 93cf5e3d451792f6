// The faces of elements standing out of a finished wall face, and which side
// of its host a wall-attached finish covers.
#pragma once

class IRDXRecord;

// The finish (a wall-face finish, dado, skirting or insulating layer) lies on
// its host's left side, looking along the host's line. A record without an
// attached-finish object is an assertion failure.
bool IsFinishOnHostLeftSide(IRDXRecord* finish);
