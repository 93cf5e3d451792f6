// The rule-case runner on rows that must fail: the message says which file,
// row and rule, and what was expected and got; a bad row never crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/Support/RuleCases.h"
#include "tests/Support/TestBuilding.h"

namespace {

// A case file in a folder of its own beside a copy-free reference to the
// example fixture; returns its path.
std::filesystem::path WriteCaseFile(const std::string& name, const std::string& text)
{
    // The folder is shared by the tests here and stays between runs; create_directories accepts
    // one that is already there. A file is told apart only by its name, so two texts written under
    // one name replace each other.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qtk-rule-cases";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller can read the file. Opening it truncates, which lets the loop below reuse bad.json
    // for row after row.
    std::ofstream(file) << text;
    return file;
}

// A JSON array to be pasted after "elements": in a row. The column is 400 x 400 in section and
// runs from 0 to 3000, so its volume is 400 x 400 x 3000 = 480000000, the figure used where a
// row's value must be right.
const char* const CColumn = R"([{"id": 20, "type": 25, "floor": 1,
  "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3000},
  "shape": {"kind": "point", "insertPt": [0, 0], "size": [400, 400]}}])";

// Each row goes the whole way from text to file to loader to runner, so the message is checked as
// a case table's author would see it. The runner reports by its returned string, and the test
// searches that string.
TEST(RuleCaseRunner, FailingRowsSayWhatAndWhere)
{
    struct TCase {
        const char* what;
        std::string row;
        // Fragments are searched for one by one, in no order, so the wording between them may
        // change without breaking the test.
        std::vector<std::string> message;  // fragments the message holds
    };
    // A row spoils the one thing its name says and keeps the rest usable. The wrong expression and
    // wrong details rows, for instance, expect the true 480000000, so that a mismatch in the value
    // cannot be what fails them.
    const std::vector<TCase> cases = {
        {"wrong expected value",
         std::string(R"({"rule": "TQTKExampleColumnVolume", "subject": 20, "expected": 1, "elements": )") + CColumn +
             "}",
         {"bad.json row 1", "rule TQTKExampleColumnVolume", "expected 1 (within 0.001), got 480000000"}},
        {"wrong expression",
         std::string(R"({"rule": "TQTKExampleColumnVolume", "subject": 20, "expected": 480000000, "expr": "1<体积>",
            "elements": )") +
             CColumn + "}",
         {"bad.json row 1", "expected expression \"1<体积>\", got \""}},
        {"wrong details",
         std::string(R"({"rule": "TQTKExampleColumnVolume", "subject": 20, "expected": 480000000, "detailMode": true,
            "details": ["20 1"], "elements": )") +
             CColumn + "}",
         {"bad.json row 1", "expected details [\"20 1\"], got ["}},
        {"unknown rule",
         R"({"rule": "TQTKNoSuchRule", "subject": 20, "expected": 0, "fixture": "none.json"})",
         {"bad.json row 1", "rule \"TQTKNoSuchRule\" is not registered"}},
        {"missing fixture",
         R"({"rule": "TQTKExampleColumnVolume", "subject": 20, "expected": 0, "fixture": "none.json"})",
         {"bad.json row 1", "fixture ", "none.json not found"}},
        {"missing element",
         std::string(R"({"rule": "TQTKExampleColumnVolume", "subject": 21, "expected": 0, "elements": )") + CColumn +
             "}",
         {"bad.json row 1", "no element 21 in the model"}},
        {"model with an error",
         R"({"rule": "TQTKExampleColumnVolume", "subject": 20, "expected": 0, "elements": [{"id": -1}]})",
         {"bad.json row 1", "model cannot be loaded: "}},
        {"row without a subject",
         R"({"rule": "TQTKExampleColumnVolume", "expected": 0, "elements": []})",
         {"bad.json row 1", "no \"subject\""}},
        {"rule raising",
         R"({"rule": "TQTKExampleColumnVolumeDeductBeam", "subject": 20, "expected": 0, "elements": )" +
             std::string(CColumn) + "}",
         {"bad.json row 1", "the rule raised: "}},
        {"unknown first rule",
         std::string(R"({"rule": "TQTKExampleColumnVolume", "subject": 20, "expected": 0, "first": ["TQTKNoSuch"],
            "elements": )") +
             CColumn + "}",
         {"bad.json row 1", "first rule \"TQTKNoSuch\" is not registered"}},
        {"first rule's object missing",
         std::string(R"({"rule": "TQTKExampleColumnVolume", "subject": 20, "expected": 0,
            "first": ["TQTKExampleColumnVolume:21"], "elements": )") +
             CColumn + "}",
         {"bad.json row 1", "no element 21 in the model"}},
        {"first rule without an element id",
         std::string(R"({"rule": "TQTKExampleColumnVolume", "subject": 20, "expected": 0,
            "first": ["TQTKExampleColumnVolume:2x"], "elements": )") +
             CColumn + "}",
         {"bad.json row 1", "is not RULE or RULE:OBJECT"}},
        {"first rule raising",
         std::string(R"({"rule": "TQTKExampleColumnVolume", "subject": 20, "expected": 480000000,
            "first": ["TQTKExampleColumnVolumeDeductBeam"], "elements": )") +
             CColumn + "}",
         {"bad.json row 1", "first rule TQTKExampleColumnVolumeDeductBeam raised: "}},
    };
    for (const TCase& c : cases) {
        // The row is wrapped as the single entry of "cases", which is why the messages name row 1.
        const auto rows = LoadRuleCases(WriteCaseFile("bad.json", R"({"cases": [)" + c.row + "]}"));
        // An assertion rather than an expectation, because rows[0] below needs an element to
        // exist. It ends the whole test, not just this turn of the loop.
        ASSERT_EQ(rows.size(), 1u) << c.what;
        const std::string message = RunRuleCase(rows[0], RuleCaseRegistry());
        for (const std::string& fragment : c.message)
            EXPECT_NE(message.find(fragment), std::string::npos)
                << c.what << ": \"" << fragment << "\" not in: " << message;
    }
}

// A file that cannot be read must still yield a row. With an empty list a table-driven test would
// have nothing to run and nothing to fail.
TEST(RuleCaseRunner, UnreadableCaseFileIsOneFailingRow)
{
    // Three ways to be unreadable: JSON cut off in the middle, an object without "cases", and
    // valid JSON whose top level is an array.
    for (const char* text : {"{\"cases\": [", "{}", "[1, 2]"}) {
        const auto rows = LoadRuleCases(WriteCaseFile("broken.json", text));
        ASSERT_EQ(rows.size(), 1u) << text;
        // Row 0 stands for the file itself, since entries count from 1.
        EXPECT_NE(RunRuleCase(rows[0], RuleCaseRegistry()).find("broken.json row 0: case file cannot be read: "),
                  std::string::npos)
            << text;
    }
    // This path lies directly in the temporary directory, outside the folder WriteCaseFile fills,
    // so none of these tests creates it.
    const auto rows = LoadRuleCases(std::filesystem::temp_directory_path() / "qtk-no-such-cases.json");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(RunRuleCase(rows[0], RuleCaseRegistry()).find("cannot be opened"), std::string::npos);
}

TEST(RuleCaseRunner, RowsAreNumberedAndPassingRowsSayNothing)
{
    // The same passing row is written twice, so the two loaded rows can differ only in their place
    // in the file.
    const std::string row =
        std::string(R"({"rule": "TQTKExampleColumnVolume", "subject": 20, "expected": 480000000, "elements": )") +
        CColumn + "}";
    const auto rows = LoadRuleCases(WriteCaseFile("good.json", R"({"cases": [)" + row + "," + row + "]}"));
    ASSERT_EQ(rows.size(), 2u);
    // The index counts from 0 and the row number from 1, so rows[1] is row 2.
    EXPECT_EQ(rows[1].row, 2);
    // An empty string is the runner's sign of a pass; other text would count as a failure.
    EXPECT_EQ(RunRuleCase(rows[1], RuleCaseRegistry()), "");
}

}  // namespace
