// Composite elements: strip and isolated foundations, pile caps, trenches,
// insulating walls and the three earth backfills are kept as a parent element
// with unit sub-elements (its section's steps, its layers), each unit of one
// element type per composite type.
#pragma once

struct TQTKCompositeKind {
    int compositeType;
    int unitType;
};

// Strip foundation, isolated foundation, pile cap, trench, insulating wall and
// the excavated, ditch and pit backfills, with their unit types.
inline constexpr TQTKCompositeKind CQTKCompositeKinds[] = {{51, 81}, {52, 82}, {53, 83}, {80, 84},
                                                           {1, 86},  {43, 87}, {44, 88}, {45, 89}};

// Whether the element type is the unit type of a composite kind.
constexpr bool IsCompositeUnitElementType(int typeId)
{
    for (const TQTKCompositeKind& kind : CQTKCompositeKinds)
        if (kind.unitType == typeId)
            return true;
    return false;
}

// Whether the element type is a composite kind (made of units).
constexpr bool IsCompositeType(int typeId)
{
    for (const TQTKCompositeKind& kind : CQTKCompositeKinds)
        if (kind.compositeType == typeId)
            return true;
    return false;
}
