/*
 * Answers a wall's size questions with one small rule per quantity and, along the way, switches
 * the wall object into the state that later quantities read. The subject goes through WallOf,
 * which throws for anything that is no wall; then a line, a shape or a thickness is read. The
 * axis, middle-line and material rules write the same measuring setting, and the two thickness
 * rules the same calculation thickness, so the rule that ran last decides what follows. A missing
 * line or shape gives 0 instead of an error.
 */
#include "Calculator/Strategies/WallStrategies/QTKWallSizeCalculator.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Throws rather than returning null, so the rules use the result without a check of their own.
Ref<IQTKWallCalcEDO> WallOf(const RecordRef& subject)
{
    const Ref<IQTKWallCalcEDO> wall = RefCast<IQTKWallCalcEDO>(GetCalcEDO(subject, true));
    if (!wall)
        throw EIntfCastError("the subject is not a wall");
    return wall;
}

double LengthOf(const TVRMCustomLine2d* line)
{
    return line ? line->Length() : 0.0;
}

// The material-only middle line's length in material-only Mode; measured along it afterwards.
double OnlyMaterialMiddleLength(const RecordRef& subject, std::uint8_t mode)
{
    const Ref<IQTKWallCalcEDO> wall = WallOf(subject);
    // The mode goes in before the line is fetched, so that the length belongs to this mode and not
    // to one set earlier. It stays set after the return.
    wall->SetCalcByOnlyMaterial(mode);
    const double length = LengthOf(wall->GetOnlyMaterialMidLine());
    wall->SetUseAxisLength(false);
    return length;
}

}  // namespace

double TQTKWallAxisLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                     const TableSourceRef&)
{
    const Ref<IQTKWallCalcEDO> wall = WallOf(subject);
    wall->SetUseAxisLength(true);
    // The axis setting has already changed here, so it holds even when there is no line shape and
    // the result is 0.
    const IQTKLineShape* shape = GetMeasuredLineShape(subject.get());
    return shape ? shape->GetLine().Length() : 0.0;
}

double TQTKWallMiddleLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                       const TableSourceRef&)
{
    const Ref<IQTKWallCalcEDO> wall = WallOf(subject);
    wall->SetUseAxisLength(false);
    return LengthOf(wall->GetMidLine());
}

double TQTKWallHeight::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                 const TableSourceRef&)
{
    // Called for its exception alone; another element with a line shape would otherwise be
    // measured as if it were a wall.
    WallOf(subject);
    const IQTKLineShape* shape = GetMeasuredLineShape(subject.get());
    if (!shape)
        return 0.0;
    // Tops at 3000 and 3600 over a level foot at 0 give (3000 + 3600 - 0 - 0) / 2 = 3300. Inverted
    // elevations give a negative value, which the next step also turns into 0.
    const double height = (shape->GetStartPtTopElev() + shape->GetEndPtTopElev() - shape->GetStartPtBottomElev() -
                           shape->GetEndPtBottomElev()) /
                          2.0;
    return LessThan(height, 1.0) ? 0.0 : height;
}

double TQTKWallThickness::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                    const TableSourceRef&)
{
    const Ref<IQTKWallCalcEDO> wall = WallOf(subject);
    // A thickness of 199.6 is stored and returned as 200, because the value passes through a whole
    // number.
    wall->SetCalcThickness(static_cast<int>(Round(wall->GetThickness())));
    return wall->GetCalcThickness();
}

double TQTKWallRatingThickness::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                          const TableSourceRef& ruleContext)
{
    const Ref<IQTKWallCalcEDO> wall = WallOf(subject);
    wall->SetCalcThickness(GetWallRatingThickness(subject.get(), ruleContext));
    return wall->GetCalcThickness();
}

double TQTKWallLeftSideLineLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                             const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKWallCalcEDO> wall = WallOf(subject);
    // The face is added before the length is known, so this happens even when there is no left
    // line to measure.
    wall->AddLeftSideFace();
    return LengthOf(wall->GetLeftLine());
}

double TQTKWallRightSideLineLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                              const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKWallCalcEDO> wall = WallOf(subject);
    wall->AddRightSideFace();
    return LengthOf(wall->GetRightLine());
}

double TQTKWallExternalSidelineLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                 const TableSourceRef&)
{
    const Ref<IQTKWallCalcEDO> wall = WallOf(subject);
    double length = 0.0;
    // Two external sides add up, say 5000 + 4760 = 9760, and a wall with none gives 0. No side
    // face is added here, unlike in the one-side rules.
    if (wall->IsLeftSideExternal())
        length += LengthOf(wall->GetLeftLine());
    if (wall->IsRightSideExternal())
        length += LengthOf(wall->GetRightLine());
    return length;
}

double TQTKWallBrickAndConcreteMiddleLength::Calculate(const RecordRef& subject, const RecordRef&,
                                                       const TableSourceRef&, const TableSourceRef&)
{
    return OnlyMaterialMiddleLength(subject, 2);
}

double TQTKWallConcreteMiddleLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                               const TableSourceRef&)
{
    return OnlyMaterialMiddleLength(subject, 1);
}

void RegisterWallSizeRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKWallAxisLength);
    QTK_REGISTER(registry, TQTKWallMiddleLength);
    QTK_REGISTER(registry, TQTKWallHeight);
    QTK_REGISTER(registry, TQTKWallThickness);
    QTK_REGISTER(registry, TQTKWallRatingThickness);
    QTK_REGISTER(registry, TQTKWallLeftSideLineLength);
    QTK_REGISTER(registry, TQTKWallRightSideLineLength);
    QTK_REGISTER(registry, TQTKWallExternalSidelineLength);
    QTK_REGISTER(registry, TQTKWallBrickAndConcreteMiddleLength);
    QTK_REGISTER(registry, TQTKWallConcreteMiddleLength);
}
