// The faces of a column that stand out of a finished wall. Where a column
// stands against walls, the wall's finishes (wall-face finishes, dados,
// skirtings, insulating layers) run on round the column's exposed faces. The
// calculator splits the column's height into bands over which the same
// finishes reach it, takes for each band the column outline the walls leave
// free, and hands every finish of the band its share of that outline: groups
// of tagged lines, one group per column and band, in the finish's column
// out-lines container of the layer measured (plastering or block). The
// column deductions and the skirting lengths read them back.
//
// Threads: with several calculation threads a calculation writes only into
// the container of the finish it was started for; the other finishes at the
// column build their own groups when they ask. On one thread every finish of
// a band gets its groups at once.
#pragma once

#include <memory>
#include <vector>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"

class IQTKAttachWallFaceEntBaseCalcEDO;
class IQTKColumnCalculatorEDO;
class IQTKElementDrawObj;
class IQTKPointShape;
class TQTKOutFinishLines;
class TQTKOutFinishLinesContainer;

// One elevation band of a column and the finishes covering all of it.
struct TQTKFinishs {
    double Bottom = 0.0;
    double Top = 0.0;
    TRecordList Finishes;
};
// Bands in ascending order of elevation.
using TQTKFinishElevList = std::vector<TQTKFinishs>;

class TQTKColumnOutLinesCalculator {
public:
    // Builds the out-lines of the column for the finish's kind and layer
    // (Block: the block layer) into the finishes' containers.
    static void BuildOutLines(IRDXRecord* column, IRDXRecord* finish, bool block);

    TQTKColumnOutLinesCalculator(IRDXRecord* column, IRDXRecord* finish, bool block);
    virtual ~TQTKColumnOutLinesCalculator();
    TQTKColumnOutLinesCalculator(const TQTKColumnOutLinesCalculator&) = delete;
    TQTKColumnOutLinesCalculator& operator=(const TQTKColumnOutLinesCalculator&) = delete;

    // Every band, lowest first: its outline, then its out-lines.
    void Execute();

    // The column's related elements of the types that overlap (strictly) the
    // height from Bottom to Top at the column's insertion point. Wall-face
    // finishes and dados on a fill wall lying inside another wall are left
    // out.
    TRecordList GetRelatedInBand(const TQTKElementTypeSet& types, double bottom, double top);
    // The column's net height split where finishes of the calculator's kind
    // and walls begin and end, each band with the finishes over it.
    TQTKFinishElevList BuildFinishElevList();
    TQTKFinishElevList SplitIntoBands(const TRecordList& finishes, const TRecordList& walls, double bottom, double top);
    // The column outline less the walls of the band and the hosts of its
    // finishes, as open pieces, split where the virtual walls at the column
    // cross them.
    std::vector<TVRMLines2d> BuildBandOutline(const TQTKFinishs& band);
    // The groups of one band from its outline pieces.
    virtual void BuildBandOutLines(const TQTKFinishs& band, std::vector<TVRMLines2d>& outline);

    // The finish's out-lines container of the calculator's layer; nil for
    // kinds without one, and under several threads for every finish but the
    // one the calculation was started for.
    TQTKOutFinishLinesContainer* GetFinishOutLinesContainer(IRDXRecord* finish);
    // A walls, insulating walls and parapets (but a parapet of section kind 2)
    // covers the column outline.
    static bool IsOutlineWall(IRDXRecord* wall);
    // The finish's column out-lines container of a layer, whatever the threads.
    static TQTKOutFinishLinesContainer* FindOutLinesContainer(IRDXRecord* finish, bool block);

protected:
    // A finish of the band as the construction reads it: where its face line
    // reaches the outline (FaceLine), the line its lines are split against
    // (the block layer's middle line, else the face it is measured from) and
    // how far its lines lie outside the column (its offset).
    struct TBandFinish {
        RecordRef Record;
        Ref<IQTKAttachWallFaceEntBaseCalcEDO> EDO;
        const TVRMCustomLine2d* FaceLine = nullptr;
        TVRMCustomLine2d FinishFaceLine;
        double Offset = 0.0;
    };
    // Finish indexes per outline vertex; a consumed entry is -1.
    using TVertexFinishes = std::vector<std::vector<int>>;
    // A tagged line: on the finish's face line (tag 1) or standing out of it.
    struct TTaggedLine {
        TVRMCustomLine2d Line;
        bool OnRefLine = false;
    };

    TVRMCustomLine2d GetFinishFaceLine(IQTKAttachWallFaceEntBaseCalcEDO& edo);
    double GetFinishOffset(IRDXRecord* finish);
    TVertexFinishes AssignFinishesToVertices(const TVRMLines2d& piece);
    void ResolveEndVertexFinishes(TVertexFinishes& v, const TVRMLines2d& piece);
    int ChooseEndFinishByAngle(const std::vector<int>& candidates, const TVRMLines2d& piece, bool atStart);
    // Lines of one finish from vertex I to vertex J of the piece: every edge,
    // kept on the finish's side of its host's middle line.
    void BuildFinishSpanLines(int e, const TVRMLines2d& piece, int i, int j);
    // Lines of one finish between two vertices it reaches.
    void BuildFinishRunLines(int e, const TVRMLines2d& piece, int i, int j);
    // The run between two finishes shared between them.
    void BuildCornerLines(int e1, int e2, const TVRMLines2d& piece, int i, int j, bool forced);
    bool CanJoinFinishes(int e1, int e2, const TVRMLines2d& piece, int i, int j);
    bool IsRunAlongFaceLines(int e1, int e2, const TVRMLines2d& piece, int i, int j);
    bool IsCornerClockwise(int e1, int e2, const TVRMLines2d& piece, int i, int j);
    void SplitRunAtHalf(int e1, int e2, const TVRMLines2d& piece, int i, int j, bool extended);
    void SplitRunByHostMidLine(int e1, int e2, const TVRMLines2d& piece, int i, int j);
    void SplitCornerByParallel(int e1, int e2, const TVRMLines2d& run);
    void SplitCornerAtMiddle(int e1, int e2, const TVRMLines2d& run);
    void AddOffsetRunLines(int e, const TVRMLines2d& run, const TVRMCustomLine2d* splitLine);
    // The parts of Line that no other finish, insulating layer or wall of the band covers.
    std::vector<TVRMCustomLine2d> ClipToFreeParts(const TVRMCustomLine2d& line, int e);
    // Adds the edge to the group: the part on the split line with tag 1, the rest with tag 0 (free parts only when
    // Clip).
    void AddSplitEdge(TQTKOutFinishLines& group, const TVRMCustomLine2d& edge, const TVRMCustomLine2d& splitLine, int e,
                      bool clip);
    // A new group of the band for the finish; nil when the finish has no container to take it.
    TQTKOutFinishLines* AddGroupToFinish(int e);

    // The band's top and bottom of an element at the column (a finish's
    // layer range; a wall's line shape). False for an element without one.
    bool GetElevRangeAtColumn(IRDXRecord* element, double& top, double& bottom);
    // A new empty group of the column for the band.
    std::unique_ptr<TQTKOutFinishLines> NewOutLinesGroup(const TQTKFinishs& band) const;
    // Appends an empty group of the column to the finish's container when it
    // holds none of the column.
    void EnsureFinishGroup(IRDXRecord* finish, const TQTKFinishs& band);
    void EnsureAllFinishGroups(const TQTKFinishs& band);

    // The band being built and its finishes.
    const TQTKFinishs* Band = nullptr;
    std::vector<TBandFinish> BandFinishes;
    TRecordList BandWalls;
    // Containers that held groups of the column before this calculation: left alone.
    std::vector<std::pair<TQTKOutFinishLinesContainer*, bool>> Containers;

    Ref<IQTKColumnCalculatorEDO> ColumnEDO;
    const IQTKPointShape* ColumnShape = nullptr;
    IQTKElementDrawObj* FinishDrawObj = nullptr;
    int FinishType = 0;
    bool BlockFlag = false;
    RecordRef ColumnRecord;
};
