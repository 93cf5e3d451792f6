// Element-object interfaces of line elements: any line element, those with a
// section and a length rate, composite line elements and their units.
#pragma once

#include <memory>
#include <vector>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Any line element (wall, beam, parapet, coping, post-cast strip ...): plan-line and outline routines, line-element
// rules.
class IQTKLineEntBaseCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // The calculated middle, left and right side lines, joined cleanly to the
    // connected line elements (built on first request; owned by the object).
    virtual const TVRMCustomLine2d* GetMidLine() = 0;
    virtual const TVRMCustomLine2d* GetLeftLine() = 0;
    virtual const TVRMCustomLine2d* GetRightLine() = 0;
    // No line element of the connect types meets the element at its start (end).
    virtual bool IsStartUnconnected() = 0;
    virtual bool IsEndUnconnected() = 0;
    // The middle line lengthened at its connected ends into the elements met there (owned by the object).
    virtual const TVRMCustomLine2d* GetExtendedMidLine() = 0;
    // Rules measure the element along its drawn axis (a beam's axis length).
    virtual bool GetUseAxisLength() = 0;
    virtual void SetUseAxisLength(bool value) = 0;
    // The plan polygon between the side lines (owned by the object); may be nil.
    virtual const TVRMMultiPolygon2d* GetPlanPolygon() = 0;
    // The band of the element's width around the extended middle line.
    virtual const TVRMMultiPolygon2d* GetExtendedPolygon() = 0;
    // The face lines that elements attached to this one's faces follow (joined
    // among elements of the same kind), without and with the attached
    // insulating layers, and the polygons between them: GetAttachWallFacePolygon
    // is the band between GetAttachWallFaceLeftLine and GetAttachWallFaceRightLine
    // (owned by the object; nil when the lines give none); the scaffold rules
    // take it off a wall's scaffold line where another wall meets it.
    virtual const TVRMCustomLine2d* GetAttachWallFaceLeftLine() = 0;
    virtual const TVRMCustomLine2d* GetAttachWallFaceRightLine() = 0;
    virtual const TVRMCustomLine2d* GetAttachWallFaceLeftLineWithInsulatingLayer() = 0;
    virtual const TVRMCustomLine2d* GetAttachWallFaceRightLineWithInsulatingLayer() = 0;
    virtual const TVRMMultiPolygon2d* GetAttachWallFacePolygon() = 0;
    virtual const TVRMMultiPolygon2d* GetAttachWallFacePolygonWithInsulatingLayer() = 0;
    // Indexes of the end faces in the original solid (start, then end; only
    // those found); -1 for a face not found.
    virtual std::vector<int> GetEndFaceIndexes() = 0;
    virtual int GetStartFaceIndex() = 0;
    virtual int GetEndFaceIndex() = 0;
    // The element joined at the start (end); nil when none.
    virtual RecordRef GetStartConnectedRecord() = 0;
    virtual RecordRef GetEndConnectedRecord() = 0;
    // The original solid less the solids of the related line elements it gives way to (owned by the object).
    virtual const TVRMPolyhedron3d* GetSolidWithoutPriorElements() = 0;
    // The attached insulating layer (type 68) on the left (right) of the middle line; nil when none.
    virtual RecordRef GetInsulatingLayerRecord(bool isLeft) = 0;
};

// Line element with a section and a length rate (beam, coping): beam and coping rules.
class IQTKHasSectionInfoWithLengthRateCalcEDO : public virtual IQTKLineEntBaseCalcEDO {
public:
    // The factor that turns the middle line's plan length into the element's
    // own length (1 for a level element; more when it slopes).
    virtual double GetLengthRate() = 0;
};

// Composite line element with a section (strip foundation, trench): foundation and trench rules, and its units.
class IQTKHasSectionInfoComplexLineEntCalcEDO : public virtual IQTKLineEntBaseCalcEDO {
public:
    // A unit's line: the extended middle line moved across so that it lies
    // Offset to the left of the drawn axis (Width and AxisOffset: the
    // composite's, placing the middle line), its ends on the joined end edges
    // of the side lines (from the left line's end to the right line's); a
    // copy of the middle line when an end edge is not met.
    virtual TVRMCustomLine2d GetUnitAxisLine(double offset, double width, double axisOffset) = 0;
    // "AxisOffset" plus the least unit "Offset" - unit width / 2, taken at creation.
    virtual double GetSectionMinOffset() = 0;
    // The unit's section swept along the extended middle line, cut between the
    // side lines, its end faces last; empty for a record that is no element. The caller owns it.
    virtual std::unique_ptr<TVRMPolyhedron3d> BuildSectionSolid(IRDXRecord* unitRecord) = 0;
};

// Unit of a composite line element: its composite parent, when it changes.
class IQTKComplexLineEntUnitCalcEDO : public virtual IInterface {
public:
    // Builds the unit's lines, outline and solid again from its composite parent.
    virtual void RebuildFromParent() = 0;
};
