// Whether the calling thread is inside the preparation of an element object,
// and so holds that object's prepare lock.
#pragma once

bool IsPreparingCalcEDO();
