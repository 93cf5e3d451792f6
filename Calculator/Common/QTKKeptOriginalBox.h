// The box of an element's original solid, read without building the solid.
#pragma once

class IQTKCalculatorEDO;
struct TVRMBox3d;

// A box that holds the original solid of the element object, where the object
// knows it without the solid (the box of its relation solid, where the original
// is that solid bit for bit, or the box kept of the original it let go); False
// where it is not known so. HasFaces False: the original has no faces, and Box
// says nothing.
bool ReadKeptOriginalBox(IQTKCalculatorEDO* edo, bool& hasFaces, TVRMBox3d& box);
