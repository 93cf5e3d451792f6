// Element-object interface of post-cast strips.
#pragma once

#include <memory>

#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"

// Post-cast strip (type 63): post-cast strip rules.
class IQTKPostCastStripCalcEDO : public virtual IQTKLineEntBaseCalcEDO {
public:
    // Three lists the strip's rules fill per host kind and read back: the
    // volume, side formwork and bottom formwork items. Set...Count cuts a
    // list or grows it with empty calculators booked under the strip.
    virtual std::shared_ptr<TQTKSolidCalc3d> GetVolumeItem(int index) = 0;
    virtual void SetVolumeItem(int index, std::shared_ptr<TQTKSolidCalc3d> item) = 0;
    virtual int GetVolumeCount() = 0;
    virtual void SetVolumeCount(int count) = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetSideFormboardItem(int index) = 0;
    virtual void SetSideFormboardItem(int index, std::shared_ptr<TQTKShellCalc3d> item) = 0;
    virtual int GetSideFormboardCount() = 0;
    virtual void SetSideFormboardCount(int count) = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetBottomFormboardItem(int index) = 0;
    virtual void SetBottomFormboardItem(int index, std::shared_ptr<TQTKShellCalc3d> item) = 0;
    virtual int GetBottomFormboardCount() = 0;
    virtual void SetBottomFormboardCount(int count) = 0;
    // Length calculators over the middle, left and right lines, made once.
    virtual std::shared_ptr<TQTKLinearCalc2d> GetMidLineCalc() = 0;
    virtual std::shared_ptr<TQTKLinearCalc2d> GetLeftLineCalc() = 0;
    virtual std::shared_ptr<TQTKLinearCalc2d> GetRightLineCalc() = 0;
    // The strip's side faces inside the cast hosts of one kind (0 to 9: slab
    // 19, slab 21, beam 15, beam 17, wall 0, raft 48, strip foundation unit
    // 81, tie beam 18, foundation beam 47, insulating wall unit 86), made
    // once; nil for another index.
    virtual std::shared_ptr<TQTKShellCalc3d> GetSideAreaCalc(int index) = 0;
};
