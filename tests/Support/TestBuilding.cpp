/*
 * Makes small buildings and runs them as the model of a calculation scope. A building has either a
 * loaded model or its own business database with elements added in code, and the methods choose
 * between the two by whether model_ is set. Activate sets up the box service and opens the scope
 * with a release callback that frees the element objects. Deactivate, also called by the
 * destructor, ends that scope, or frees the objects directly when there is none.
 */
#include "tests/Support/TestBuilding.h"

#include <cstdlib>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKShapes.h"
#include "Host/Runtime/Assert.h"

namespace {

// The rectangle is given by its centre and half sizes: (0,0)-(4,2) becomes centre (2,1) with
// halves 2 and 1.
TVRMMultiPolygon2d Rectangle(double x0, double y0, double x1, double y1)
{
    TVRMMultiPolygon2d set;
    set.Add(TVRMRectangle2d({(x0 + x1) / 2, (y0 + y1) / 2}, (x1 - x0) / 2, (y1 - y0) / 2));
    return set;
}

}  // namespace

TTestBuilding::TTestBuilding() : business_(MakeRef<TRDXDatabase>("Business"))
{
    auto elements = MakeRef<TRDXTable>("ElementDrawObj", std::vector<TRDXFieldDef>{{"ID", TRDXFieldType::Integer, ""}});
    auto floors = MakeRef<TRDXTable>("Floor", std::vector<TRDXFieldDef>{{"ID", TRDXFieldType::Integer, ""}});
    // Plain pointers for adding and finding rows later; the database is what the building holds on
    // to.
    elements_ = elements.get();
    floors_ = floors.get();
    business_->AddTable(elements);
    business_->AddTable(floors);
}

// Leaves business_ and both table pointers null, so code that uses them must rule out a model
// first.
TTestBuilding::TTestBuilding(Ref<TQTKElementModel> model) : model_(std::move(model)) {}

// The fallback is relative, so it depends on the directory the tests run in.
std::filesystem::path TTestBuilding::FixturesDir()
{
    const char* dir = std::getenv("QTK_TEST_FIXTURES");
    return dir ? std::filesystem::path(dir) : std::filesystem::path("tests/fixtures");
}

std::unique_ptr<TTestBuilding> TTestBuilding::FromFile(const std::filesystem::path& file)
{
    const std::filesystem::path path = file.is_absolute() ? file : FixturesDir() / file;
    // The constructor is private, which is why make_unique cannot be used here.
    return std::unique_ptr<TTestBuilding>(new TTestBuilding(TQTKElementModel::LoadFromFile(path)));
}

std::unique_ptr<TTestBuilding> TTestBuilding::FromText(std::string_view text, const std::filesystem::path& baseDir)
{
    return std::unique_ptr<TTestBuilding>(
        new TTestBuilding(TQTKElementModel::LoadFromText(text, baseDir.empty() ? FixturesDir() : baseDir)));
}

// The text is pasted into the model as it stands, so it must be a complete JSON array, brackets
// included.
std::unique_ptr<TTestBuilding> TTestBuilding::FromElements(std::string_view elementsJson)
{
    const std::string text = std::string(R"({"floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0,
        "Height": 3.0}], "elements": )") +
                             std::string(elementsJson) + "}";
    return FromText(text);
}

TTestBuilding::~TTestBuilding()
{
    // Done while all members are still alive, because freeing walks the model and the draw
    // objects. It also covers a building that was never activated but had objects attached by a
    // test.
    Deactivate();
}

// The common end of AddLine, AddFace and AddPoint. It needs the building's own element table,
// hence the assertion.
TQTKElementDrawObj* TTestBuilding::Add(int id, int typeId, TTestProps props, Ref<IQTKShape> shape)
{
    QTK_ASSERT_MSG(!model_, "elements are added to a building made in code");
    TQTKElementDrawObjData data;
    data.typeID = typeId;
    data.props = MakeRef<TQTKPropValues>(std::move(props));
    data.shape = std::move(shape);
    // The exchange empties nextMaker_, so a maker applies to one element and the next is an
    // ordinary one again.
    Ref<TQTKElementDrawObj> drawObj =
        nextMaker_ ? std::exchange(nextMaker_, {})(std::move(data)) : MakeRef<TQTKElementDrawObj>(std::move(data));
    // Record and draw object are linked both ways: Record leads to the object, and Activate reads
    // the id back through the object's record.
    TRDXRecord* record = elements_->AddRow({std::int64_t{id}});
    drawObj->SetRecord(record);
    record->SetObject(drawObj.get());
    drawObj->UpdateBox();
    // This reference keeps the returned pointer valid for the life of the building.
    drawObjs_.push_back(drawObj);
    return drawObj.get();
}

TQTKElementDrawObj* TTestBuilding::AddLine(int id, int typeId, double x0, double y0, double x1, double y1, double width,
                                           double bottom, double top, TTestProps props)
{
    TQTKLineShapeData shape;
    shape.line = TVRMCustomLine2d({x0, y0}, {x1, y1});
    shape.width = width;
    // Half the width puts the axis in the middle: a width of 0.2 gives 0.1 on either side.
    shape.axisOffset = width / 2;
    shape.startBottom = shape.endBottom = bottom;
    shape.startTop = shape.endTop = top;
    return Add(id, typeId, std::move(props), MakeRef<TQTKLineShape>(std::move(shape)));
}

TQTKElementDrawObj* TTestBuilding::AddFace(int id, int typeId, double x0, double y0, double x1, double y1, double elev,
                                           double thickness, TTestProps props)
{
    TQTKFaceShapeData shape;
    shape.outline = Rectangle(x0, y0, x1, y1);
    shape.levelElev = elev;
    shape.thickness = thickness;
    return Add(id, typeId, std::move(props), MakeRef<TQTKFaceShape>(std::move(shape)));
}

TQTKElementDrawObj* TTestBuilding::AddPoint(int id, int typeId, double x0, double y0, double x1, double y1,
                                            double bottom, double top, TTestProps props)
{
    TQTKPointShapeData shape;
    // The outline is relative to the insertion point. Corners (1,1) and (3,2) give the point
    // (2,1.5) and a local rectangle from (-1,-0.5) to (1,0.5).
    shape.insertPt = {(x0 + x1) / 2, (y0 + y1) / 2};
    shape.local = Rectangle(-(x1 - x0) / 2, -(y1 - y0) / 2, (x1 - x0) / 2, (y1 - y0) / 2);
    shape.bottom = bottom;
    shape.top = top;
    return Add(id, typeId, std::move(props), MakeRef<TQTKPointShape>(std::move(shape)));
}

void TTestBuilding::SetParent(TQTKElementDrawObj* child, TQTKElementDrawObj* parent)
{
    child->SetParent(parent);
}

void TTestBuilding::AddFloor(int id)
{
    QTK_ASSERT(!model_);
    floors_->AddRow({std::int64_t{id}});
}

// Not entered in drawObjs_, so it gets no box, and DrawObj returns nil for its id.
IRDXRecord* TTestBuilding::AddForeignRecord(int id)
{
    QTK_ASSERT(!model_);
    TRDXRecord* record = elements_->AddRow({std::int64_t{id}});
    record->SetObject(MakeRef<TQTKPropValues>().get());
    return record;
}

IRDXRecord* TTestBuilding::Record(int id) const
{
    return model_ ? model_->GetElementTable()->GetRecordByID(id) : elements_->GetRecordByID(id);
}

IQTKElementDrawObj* TTestBuilding::DrawObj(int id) const
{
    if (model_)
        return model_->FindElement(id);
    IRDXRecord* record = Record(id);
    return record ? dynamic_cast<IQTKElementDrawObj*>(record->GetObject()) : nullptr;
}

TableSourceRef TTestBuilding::Business() const
{
    return TableSourceRef(model_ ? model_->GetBusiness() : business_.get());
}

TableSourceRef TTestBuilding::RuleSet() const
{
    if (!model_)
        return nullptr;
    const IRDXModel* rdx = model_->GetRDXModel();
    for (int i = 0; i < rdx->GetDatabaseCount(); ++i) {
        IRDXDatabase* database = rdx->GetDatabaseByIndex(i);
        // Takes the first database that is not the business one; the result is null if that
        // database is no table source.
        if (database != model_->GetBusiness())
            return TableSourceRef(dynamic_cast<IRDXTableSource*>(database));
    }
    return nullptr;
}

// The earlier scope must end before the new box service is set, because its release callback
// clears the box service.
TQTKCalculationScope& TTestBuilding::Activate(TQTKCalculationScopeOptions options)
{
    // Element objects a test attached before activating stay.
    scope_.reset();
    if (model_) {
        model_->Activate();
    } else {
        // The boxes are collected now, so an element added after this needs another Activate to be
        // included.
        std::vector<std::pair<int, TVRMBox3d>> boxes;
        for (const auto& drawObj : drawObjs_)
            boxes.emplace_back(drawObj->GetRecord()->GetID(), drawObj->GetBox());
        GetQTKModelRuntimeOptions().SetBoxService(MakeRef<TQTKBoxService>(boxes).get());
    }
    // Only gaps are filled: a source the caller put into the options is kept.
    if (!options.session.business)
        options.session.business = Business();
    if (!options.session.calculatorSetting)
        options.session.calculatorSetting = RuleSet();
    // The caller's own callback runs first, while the element objects still exist. The lambda
    // holds this, so the building must outlive the scope.
    options.release = [this, release = std::move(options.release)] {
        if (release)
            release();
        FreeElementObjects();
    };
    scope_ = std::make_unique<TQTKCalculationScope>(std::move(options));
    return *scope_;
}

TQTKCalculationScope& TTestBuilding::Activate(bool detailMode)
{
    TQTKCalculationScopeOptions options;
    options.session.detailMode = detailMode;
    return Activate(std::move(options));
}

// Ending the scope already frees the objects through its release callback; the other branch serves
// a building without a scope.
void TTestBuilding::Deactivate()
{
    if (scope_)
        scope_.reset();
    else
        FreeElementObjects();
}

// Elements without a calculation object are passed over in the first loop, but the pointers
// themselves must not be null.
void DetachElementObjects(const std::vector<IQTKElementDrawObj*>& drawObjs)
{
    for (IQTKElementDrawObj* drawObj : drawObjs)
        if (const Ref<IQTKCalculatorEDO> edo = RefCast<IQTKCalculatorEDO>(drawObj->GetCalcEDO()))
            edo->ClearCalcCache();
    for (IQTKElementDrawObj* drawObj : drawObjs)
        drawObj->SetCalcEDO(nullptr);
}

void TTestBuilding::FreeElementObjects()
{
    FreeCalcEDOs();
    // Objects a test attached itself are not registered.
    std::vector<IQTKElementDrawObj*> attached;
    // The model_ test skips this loop for a building made in code, whose elements come from
    // drawObjs_ below.
    for (int i = 0; model_ && i < model_->GetElementCount(); ++i)
        attached.push_back(model_->GetElement(i));
    for (const auto& drawObj : drawObjs_)
        attached.push_back(drawObj.get());
    DetachElementObjects(attached);
    // The runtime options are shared, so the boxes of this building must not stay behind for the
    // next one.
    GetQTKModelRuntimeOptions().SetBoxService(nullptr);
}
