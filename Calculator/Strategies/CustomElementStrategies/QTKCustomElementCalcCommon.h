// What custom elements share: which custom elements take their share off
// one another by the subject's "DeductLevel", and the volume net of them.
// Custom points (71), lines (72) and faces (73) deduct only one another.
#pragma once

#include <functional>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

class IQTKShape;
class TQTKSolidCalc3d;

inline constexpr int CQTKCustomPointType = 71;
inline constexpr int CQTKCustomLineType = 72;
inline constexpr int CQTKCustomFaceType = 73;

// Whether a custom element of RelatedType deducts from a subject of
// SubjectType whose "DeductLevel" is Level. For a line the level reads as
// bits: 1 faces deduct, 2 points deduct, 4 lines do not; a value the table
// does not name deducts nothing.
bool IsCustomElementDeducting(int subjectType, int relatedType, int level);

// The subject's related custom elements that deduct from it by its level, in
// related-list order, with their types. For a line subject a related line
// deducts only where the subject gives way to it.
void ForEachDeductingCustomElement(IRDXRecord* subject, const std::function<void(IRDXRecord*, int)>& visit);

// The volume calculator less every deducting custom element's solid.
double CustomElementNetVolume(IRDXRecord* subject, TQTKSolidCalc3d* volume);

// The shape of the record's element; nil without an element, and an element
// given only by a solid fails, naming it.
const IQTKShape* CustomElementShapeOf(IRDXRecord* record);

// The element type of a record's draw object; -1 without one.
int CustomElementTypeOf(IRDXRecord* record);
