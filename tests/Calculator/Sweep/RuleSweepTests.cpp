// Every registered rule on one element of each kind of the sample building,
// as the element is drawn and as it would come from a tool that gives only its
// solid. Each pass runs in a child process, so a crash or a hang names the
// rule and the elements and the sweep goes on after it. What must hold:
// - no crash and no hang, in any pass;
// - an element given only by its solid gets a number or a failure, never a
//   silent 0 where the drawn element has a number (as subject or as object);
// - no number changes with detail mode.
// A rule that asks for an object element (it asserts one) is also run with
// one element of each kind related to the subject. The rules are read from
// the registry, so rules registered later are swept without new code.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKFloorExternalWalls.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Tools/qtkcalc/QTKTakeoff.h"

namespace {

using nlohmann::json;

// A call the child makes of one rule: the subject and the object (0: none).
// A probe only learns whether the rule asks for an object with that subject;
// it is not repeated in the other passes.
struct TCall {
    int rule = 0;
    int subject = 0;
    int object = 0;
    bool probe = false;
};

struct TOutcome {
    enum TKind { Missing, Number, Failure, Crash, Hang } kind = Missing;
    double value = 0.0;
    std::string text;
};

// A call without a result for this long is a hang (the slowest call of the
// sample takes well under a second; sanitized builds run many times slower).
constexpr int CHangSeconds = 60;

std::filesystem::path Root()
{
    return QTK_SOURCE_ROOT;
}

const std::vector<std::string>& RuleNames()
{
    static const std::vector<std::string> names = GStrategyList().Names();
    return names;
}

json SampleJson()
{
    std::ifstream in(Root() / "examples/building.json");
    return json::parse(in);
}

// One element of each kind: the first of the sample in file order.
std::vector<int> SampleKinds()
{
    std::vector<int> kinds;
    const json sample = SampleJson();
    for (const json& element : sample["elements"]) {
        const int type = element["type"].get<int>();
        if (std::find(kinds.begin(), kinds.end(), type) == kinds.end())
            kinds.push_back(type);
    }
    return kinds;
}

std::string Label(int id, const std::map<int, int>& types)
{
    if (id == 0)
        return "";
    const auto at = types.find(id);
    return std::to_string(id) + " (" + (at == types.end() ? std::string("?") : GetElementTypeName(at->second)) + ")";
}

// The solid of a drawn element as a model file gives it; nullopt when a face
// has a hole (a solid in a model file has one loop a face).
std::optional<json> SolidJson(const IQTKElementDrawObj& element)
{
    const std::unique_ptr<TVRMPolyhedron3d> solid = element.BuildPolyhedron();
    if (!solid || !solid->HasFaces())
        return std::nullopt;
    json vertices = json::array(), faces = json::array();
    std::map<std::tuple<double, double, double>, int> index;
    for (const TVRMFace3d& face : solid->GetFaces()) {
        if (face.GetLoopCount() != 1)
            return std::nullopt;
        json loop = json::array();
        for (const TVRMPoint3d& p : face.GetLoop(0)) {
            const auto [at, added] = index.emplace(std::make_tuple(p.x, p.y, p.z), static_cast<int>(index.size()));
            if (added)
                vertices.push_back({p.x, p.y, p.z});
            loop.push_back(at->second);
        }
        faces.push_back(std::move(loop));
    }
    return json{{"vertices", std::move(vertices)}, {"faces", std::move(faces)}};
}

// The scope a pass calculates in: the model with the sample rule table's
// settings, as qtkcalc calc runs a rule.
struct TPassModel {
    Ref<TQTKElementModel> model;
    std::unique_ptr<TQTKCalculationScope> scope;

    TPassModel(const std::string& text, bool details)
    {
        model = TQTKElementModel::LoadFromText(text, Root() / "examples");
        AttachRuleSet(*model, Root() / "examples/rules/sample-rules.json");
        model->Activate();
        TQTKCalculationScopeOptions options;
        options.session.business = TableSourceRef(model->GetBusiness());
        const IRDXModel* rdx = model->GetRDXModel();
        for (int i = 0; i < rdx->GetDatabaseCount(); ++i)
            if (rdx->GetDatabaseByIndex(i) != model->GetBusiness()) {
                options.session.calculatorSetting =
                    TableSourceRef(dynamic_cast<IRDXTableSource*>(rdx->GetDatabaseByIndex(i)));
                break;
            }
        options.session.detailMode = details;
        options.exprMode = true;
        options.release = FreeCalcEDOs;
        options.session.externalWallInfos = BuildFloorExternalInfos(*model, {});
        scope = std::make_unique<TQTKCalculationScope>(std::move(options));
        // As the take-off: the earthworks built as the settings say before any rule.
        BringInEarthworkSettings(*model);
    }
};

// The rule on the subject (and object) as the take-off computes an item:
// the subject's quantities cleared and reset, a boolean the geometry refused
// taken as a failure, the item's calculators freed after.
TOutcome Compute(TPassModel& pass, const TCall& call, bool& asksForObject)
{
    TOutcome outcome;
    asksForObject = false;
    Ref<IQTKCalculatorEDO> edo;
    try {
        const std::string& name = RuleNames()[call.rule];
        IRDXRecord* subject = pass.model->FindElement(call.subject)->GetRecord();
        IRDXRecord* object = call.object ? pass.model->FindElement(call.object)->GetRecord() : nullptr;
        edo = GetCalcEDO(subject, true);
        if (edo) {
            edo->ClearQtyItems();
            edo->ResetForQty(nullptr);
        }
        pass.scope->Details().Clear();
        pass.scope->BeginQuantity(call.subject, name);
        TakeThreadGeometryFailures();
        const double value =
            NewStrategy(name)->Calculate(RecordRef(subject), RecordRef(object), GBusiness(), GCalculatorSetting());
        const std::vector<TQTKGeometryFailure> failures = TakeThreadGeometryFailures();
        if (!failures.empty()) {
            outcome.kind = TOutcome::Failure;
            outcome.text = "a solid boolean failed (object " + std::to_string(failures.front().objectId) + ")";
        } else {
            outcome.kind = TOutcome::Number;
            outcome.value = value;
        }
    } catch (const EQTKAssertionFailed& error) {
        const std::string_view what = error.what();
        asksForObject = call.object == 0 && (what.starts_with("Assertion failed: subject && object (") ||
                                             what.starts_with("Assertion failed: object ("));
        outcome.kind = TOutcome::Failure;
        outcome.text = error.what();
    } catch (const std::exception& error) {
        outcome.kind = TOutcome::Failure;
        outcome.text = error.what();
    } catch (...) {
        outcome.kind = TOutcome::Failure;
        outcome.text = "an unknown error";
    }
    // What the item kept goes, also after a failure, as the take-off frees it.
    try {
        if (edo)
            edo->FreeCalcCache();
    } catch (const std::exception& error) {
        if (outcome.kind == TOutcome::Number) {
            outcome.kind = TOutcome::Failure;
            outcome.text = error.what();
        }
    }
    return outcome;
}

// Lines the child writes to the parent: "B rule subject object probe" before
// a call, "N value" or "F text" after it.
void WriteLine(int fd, std::string line)
{
    std::replace(line.begin(), line.end(), '\n', ' ');
    line += '\n';
    for (size_t done = 0; done < line.size();) {
        const ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(3);
        done += static_cast<size_t>(n);
    }
}

void RunCall(TPassModel& pass, const TCall& call, int fd, bool& asksForObject)
{
    WriteLine(fd, "B " + std::to_string(call.rule) + ' ' + std::to_string(call.subject) + ' ' +
                      std::to_string(call.object) + ' ' + (call.probe ? '1' : '0'));
    const TOutcome outcome = Compute(pass, call, asksForObject);
    char value[64];
    std::snprintf(value, sizeof value, "%.17g", outcome.value);
    WriteLine(fd, outcome.kind == TOutcome::Number ? std::string("N ") + value : "F " + outcome.text);
}

// What a pass does in its child, from a point on (after a crash or a hang
// the parent starts another child from the next rule or call).
struct TPassPlan {
    std::string modelText;
    bool details = false;
    // Discovering: each rule on the chosen element (with its objects when it
    // asks for one) and on the chosen elements that have it as an object.
    bool discover = false;
    int chosen = 0;
    std::vector<int> chosenObjects;  // of the chosen element
    std::vector<int> hosts;          // chosen elements with it as an object
    std::vector<TCall> calls;        // replaying: these calls
};

[[noreturn]] void RunChild(const TPassPlan& plan, size_t from, int fd)
{
    try {
        TPassModel pass(plan.modelText, plan.details);
        if (plan.discover) {
            for (size_t rule = from; rule < RuleNames().size(); ++rule) {
                const int r = static_cast<int>(rule);
                bool asks = false;
                RunCall(pass, {r, plan.chosen, 0, false}, fd, asks);
                if (asks)
                    for (int object : plan.chosenObjects)
                        RunCall(pass, {r, plan.chosen, object, false}, fd, asks);
                for (int host : plan.hosts) {
                    RunCall(pass, {r, host, 0, true}, fd, asks);
                    if (asks)
                        RunCall(pass, {r, host, plan.chosen, false}, fd, asks);
                }
            }
        } else {
            bool asks = false;
            for (size_t i = from; i < plan.calls.size(); ++i)
                RunCall(pass, plan.calls[i], fd, asks);
        }
    } catch (const std::exception& error) {
        WriteLine(fd, std::string("X ") + error.what());
        _exit(2);
    }
    _exit(0);
}

// The outcomes of a pass, in call order. A discovering pass also makes the
// calls (probes included).
struct TPassResult {
    std::vector<TCall> calls;
    std::vector<TOutcome> outcomes;
    std::string setupFailure;  // the child could not set the pass up
    bool stopped = false;      // too many crashes and hangs: the rest left out
};

constexpr int CMostBroken = 10;

TPassResult RunPass(const TPassPlan& plan)
{
    TPassResult result;
    if (!plan.discover)
        result.calls = plan.calls;
    size_t from = 0;
    int broken = 0;
    while (true) {
        int fds[2];
        if (pipe(fds) != 0) {
            result.setupFailure = "pipe failed";
            return result;
        }
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0) {
            result.setupFailure = "fork failed";
            return result;
        }
        if (child == 0) {
            close(fds[0]);
            RunChild(plan, from, fds[1]);
        }
        close(fds[1]);
        std::string buffer;
        bool pending = false, hung = false;
        const auto handle = [&](const std::string& line) {
            if (line.starts_with("B ")) {
                std::istringstream in(line.substr(2));
                TCall call;
                int probe = 0;
                in >> call.rule >> call.subject >> call.object >> probe;
                call.probe = probe != 0;
                if (plan.discover)
                    result.calls.push_back(call);
                result.outcomes.emplace_back();
                pending = true;
            } else if (line.starts_with("N ") && pending) {
                result.outcomes.back().kind = TOutcome::Number;
                result.outcomes.back().value = std::stod(line.substr(2));
                pending = false;
            } else if (line.starts_with("F ") && pending) {
                result.outcomes.back().kind = TOutcome::Failure;
                result.outcomes.back().text = line.substr(2);
                pending = false;
            } else if (line.starts_with("X ")) {
                result.setupFailure = line.substr(2);
            }
        };
        while (true) {
            pollfd p{fds[0], POLLIN, 0};
            const int ready = poll(&p, 1, CHangSeconds * 1000);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0) {
                hung = true;
                kill(child, SIGKILL);
                break;
            }
            char chunk[4096];
            const ssize_t n = read(fds[0], chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            buffer.append(chunk, static_cast<size_t>(n));
            for (size_t end; (end = buffer.find('\n')) != std::string::npos;) {
                handle(buffer.substr(0, end));
                buffer.erase(0, end + 1);
            }
        }
        close(fds[0]);
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (!result.setupFailure.empty())
            return result;
        if (!pending && !hung && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return result;
        if (!pending) {
            result.setupFailure = "the child ended between two calls (status " + std::to_string(status) + ")";
            return result;
        }
        TOutcome& last = result.outcomes.back();
        last.kind = hung ? TOutcome::Hang : TOutcome::Crash;
        last.text = hung                  ? "no result after " + std::to_string(CHangSeconds) + " s"
                    : WIFSIGNALED(status) ? std::string("signal ") + strsignal(WTERMSIG(status))
                                          : "exit " + std::to_string(WEXITSTATUS(status));
        // A pass where every call dies stops early: its first crashes say enough.
        if (++broken >= CMostBroken) {
            result.stopped = true;
            return result;
        }
        // Go on after the call that died: a discovering pass from the next rule.
        from = plan.discover ? static_cast<size_t>(result.calls.back().rule) + 1 : result.outcomes.size();
        if (!plan.discover && from >= plan.calls.size())
            return result;
        if (plan.discover && from >= RuleNames().size())
            return result;
    }
}

// The sample with some elements given only by their solids, taken from the
// drawn sample (an opening is drawn on its wall's axis, so the openings of a
// wall given by its solid are given by their solids too).
struct TSample {
    json model;
    std::map<int, int> types;                  // element id -> type id
    std::map<int, std::vector<int>> objects;   // chosen element -> one related element of each kind
    std::map<int, json> solids;                // element id -> its solid in the model format
    std::map<int, std::vector<int>> openings;  // element id -> the children drawn on it as openings
    std::vector<int> chosen;                   // one element of each kind
};

const TSample& Sample()
{
    static const TSample sample = [] {
        TSample s;
        s.model = SampleJson();
        for (const json& element : s.model["elements"]) {
            const int id = element["id"].get<int>(), type = element["type"].get<int>();
            s.types[id] = type;
            if (std::none_of(s.chosen.begin(), s.chosen.end(), [&](int c) { return s.types[c] == type; }))
                s.chosen.push_back(id);
            if (element.contains("parent") && element.contains("shape") &&
                element["shape"].value("kind", "") == "opening")
                s.openings[element["parent"].get<int>()].push_back(id);
        }
        TPassModel pass(s.model.dump(), false);
        for (int id : s.chosen) {
            const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(pass.model->FindElement(id)->GetRecord(), true);
            std::vector<int> objects;
            std::set<int> kinds;
            // The chosen element of a kind where it is related, else the first related of the kind.
            for (int i = 0; edo && i < edo->GetRelatedCount(); ++i) {
                const int other = static_cast<int>(edo->GetRelated(i)->GetID());
                if (other == id || !s.types.count(other))
                    continue;
                const int type = s.types[other];
                const bool isChosen = std::find(s.chosen.begin(), s.chosen.end(), other) != s.chosen.end();
                if (kinds.count(type)) {
                    if (isChosen)
                        *std::find_if(objects.begin(), objects.end(), [&](int o) { return s.types[o] == type; }) =
                            other;
                    continue;
                }
                kinds.insert(type);
                objects.push_back(other);
            }
            s.objects[id] = objects;
        }
        for (const json& element : s.model["elements"]) {
            const int id = element["id"].get<int>();
            if (std::optional<json> solid = SolidJson(*pass.model->FindElement(id)))
                s.solids[id] = std::move(*solid);
        }
        return s;
    }();
    return sample;
}

// The elements with the openings drawn on them.
std::set<int> WithOpenings(const TSample& sample, const std::set<int>& elements)
{
    std::set<int> ids = elements;
    for (const int id : elements)
        if (const auto at = sample.openings.find(id); at != sample.openings.end())
            ids.insert(at->second.begin(), at->second.end());
    return ids;
}

// Whether the element and the openings drawn on it all have a solid of one loop a face.
bool HasSolids(const TSample& sample, int id)
{
    const std::set<int> ids = WithOpenings(sample, {id});
    return std::all_of(ids.begin(), ids.end(), [&](int i) { return sample.solids.count(i) > 0; });
}

// The sample with the elements (and the openings drawn on them) given only by
// solids; nullopt when one of them has no solid of one loop a face.
std::optional<std::string> SolidOnlyText(const TSample& sample, const std::set<int>& elements)
{
    if (!std::all_of(elements.begin(), elements.end(), [&](int id) { return HasSolids(sample, id); }))
        return std::nullopt;
    const std::set<int> ids = WithOpenings(sample, elements);
    json model = sample.model;
    for (json& element : model["elements"])
        if (const int elementId = element["id"].get<int>(); ids.count(elementId)) {
            element.erase("shape");
            element["solid"] = sample.solids.at(elementId);
        }
    return model.dump();
}

// The related elements of the chosen one (those it deducts and those that
// deduct it) that can be given by their solids, with their openings.
std::set<int> SolidNeighbours(const TSample& sample, int chosen, const std::vector<int>& hosts)
{
    std::set<int> neighbours;
    std::vector<int> related = sample.objects.at(chosen);
    related.insert(related.end(), hosts.begin(), hosts.end());
    for (const int id : related)
        if (id != chosen && HasSolids(sample, id))
            neighbours.insert(id);
    return neighbours;
}

bool SameNumber(double a, double b)
{
    return std::fabs(a - b) <= 1e-6 + 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

std::string Describe(const TOutcome& outcome)
{
    switch (outcome.kind) {
        case TOutcome::Number: {
            std::ostringstream out;
            out.precision(17);
            out << outcome.value;
            return out.str();
        }
        case TOutcome::Failure:
            return "failure \"" + outcome.text + "\"";
        case TOutcome::Crash:
            return "crash (" + outcome.text + ")";
        case TOutcome::Hang:
            return "hang (" + outcome.text + ")";
        default:
            return "no result";
    }
}

class RuleSweep : public testing::TestWithParam<int> {};

TEST_P(RuleSweep, NoCrashNoHangNoSilentZeroAndTheSameNumbersWithDetails)
{
    const TSample& sample = Sample();
    const int chosen = *std::find_if(sample.chosen.begin(), sample.chosen.end(),
                                     [&](int id) { return sample.types.at(id) == GetParam(); });
    SCOPED_TRACE("element " + Label(chosen, sample.types));

    TPassPlan drawn;
    drawn.modelText = sample.model.dump();
    drawn.discover = true;
    drawn.chosen = chosen;
    drawn.chosenObjects = sample.objects.at(chosen);
    for (int host : sample.chosen) {
        const std::vector<int>& objects = sample.objects.at(host);
        if (host != chosen && std::find(objects.begin(), objects.end(), chosen) != objects.end())
            drawn.hosts.push_back(host);
    }
    const TPassResult normal = RunPass(drawn);
    ASSERT_EQ(normal.setupFailure, "");

    TPassPlan replay;
    for (const TCall& call : normal.calls)
        if (!call.probe)
            replay.calls.push_back(call);
    replay.modelText = drawn.modelText;
    replay.details = true;
    const TPassResult detailed = RunPass(replay);
    ASSERT_EQ(detailed.setupFailure, "");

    const std::optional<std::string> solidText = SolidOnlyText(sample, {chosen});
    TPassResult solid;
    if (solidText) {
        // To reproduce a fault with qtkcalc calc: QTK_SWEEP_MODELS=DIR writes the model there.
        if (const char* dir = std::getenv("QTK_SWEEP_MODELS"))
            std::ofstream(std::filesystem::path(dir) / ("solid-" + std::to_string(chosen) + ".json")) << *solidText;
        replay.modelText = *solidText;
        replay.details = false;
        solid = RunPass(replay);
        ASSERT_EQ(solid.setupFailure, "");
    }

    // The chosen element drawn, its neighbours given only by their solids: a
    // rule reading a neighbour's outline or section fails naming it.
    const std::set<int> neighbours = SolidNeighbours(sample, chosen, drawn.hosts);
    TPassResult neighbourPass;
    if (!neighbours.empty()) {
        replay.modelText = *SolidOnlyText(sample, neighbours);
        replay.details = false;
        neighbourPass = RunPass(replay);
        ASSERT_EQ(neighbourPass.setupFailure, "");
    }

    std::vector<std::string> faults;
    const auto call = [&](const TCall& c) {
        std::string text = "rule " + RuleNames()[c.rule] + " on element " + Label(c.subject, sample.types);
        if (c.object)
            text += " with element " + Label(c.object, sample.types);
        return text;
    };
    const auto broken = [](const TOutcome& o) { return o.kind == TOutcome::Crash || o.kind == TOutcome::Hang; };
    for (size_t i = 0; i < normal.calls.size(); ++i)
        if (broken(normal.outcomes[i]))
            faults.push_back(call(normal.calls[i]) + ": " + Describe(normal.outcomes[i]));
    size_t replayed = 0;
    for (size_t i = 0; i < normal.calls.size(); ++i) {
        if (normal.calls[i].probe)
            continue;
        const size_t j = replayed++;
        const TCall& c = normal.calls[i];
        const TOutcome& drawnOutcome = normal.outcomes[i];
        if (j < detailed.outcomes.size()) {
            const TOutcome& d = detailed.outcomes[j];
            if (broken(d))
                faults.push_back(call(c) + " with details: " + Describe(d));
            else if (drawnOutcome.kind == TOutcome::Number &&
                     (d.kind != TOutcome::Number || !SameNumber(d.value, drawnOutcome.value)))
                faults.push_back(call(c) + ": " + Describe(drawnOutcome) + " without details, " + Describe(d) +
                                 " with them");
        }
        if (j < neighbourPass.outcomes.size() && broken(neighbourPass.outcomes[j]))
            faults.push_back(call(c) +
                             ", its neighbours given only by their solids: " + Describe(neighbourPass.outcomes[j]));
        if (j < solid.outcomes.size()) {
            const TOutcome& s = solid.outcomes[j];
            if (broken(s))
                faults.push_back(call(c) + ", element " + std::to_string(chosen) +
                                 " given only by its solid: " + Describe(s));
            else if (drawnOutcome.kind == TOutcome::Number && drawnOutcome.value != 0.0 && s.kind == TOutcome::Number &&
                     s.value == 0.0)
                faults.push_back(call(c) + ": " + Describe(drawnOutcome) + " as drawn, a silent 0 with element " +
                                 std::to_string(chosen) + " given only by its solid");
        }
    }
    for (const auto& [pass, result] : {std::pair{"drawn", &normal},
                                       {"with details", &detailed},
                                       {"solid", &solid},
                                       {"neighbours' solids", &neighbourPass}})
        if (result->stopped)
            faults.push_back(std::string("the ") + pass + " pass stopped after " + std::to_string(CMostBroken) +
                             " crashes and hangs");
    std::ostringstream list;
    for (const std::string& fault : faults)
        list << "\n  " << fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << normal.calls.size() << " calls:" << list.str();
    if (!solidText)
        std::printf("element %d cannot be given by a solid of one loop a face; its solid pass is left out\n", chosen);
}

INSTANTIATE_TEST_SUITE_P(EachKindOfTheSample, RuleSweep, testing::ValuesIn(SampleKinds()),
                         [](const testing::TestParamInfo<int>& info) {
                             std::string name = GetElementTypeName(info.param);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name + "_" + std::to_string(info.param);
                         });

}  // namespace
