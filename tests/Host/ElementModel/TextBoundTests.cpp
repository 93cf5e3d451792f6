// The lengths of the texts a model file may hold: a name of more than 4,096
// bytes and any text of more than 64 KiB are refused as the parser reaches
// them, naming the element and the field, before the text is kept whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Host/ElementModel/QTKElementModel.h"
#include "Host/Runtime/JsonText.h"
#include "tests/Host/RDX/AllocationCounter.h"
#include "tests/Support/ReadFault.h"

namespace {

// A model of `count` walls (ids 1, 2, ...) on two storeys, with `change`
// made to its text fields: the project's name, storey 2's name, wall
// `named`'s name.
struct TModelTexts {
    std::string project = "p";
    std::string storey = "F2";
    std::string wallName = "Q";
    std::string wallProps;  // members added to the wall's "props"
    int named = 1;
    int count = 3;
};

std::string Model(const TModelTexts& t)
{
    std::string text = R"({"project": {"Name": ")" + t.project + R"("}, "floors": [)" +
                       R"({"ID": 1, "Name": "F1", "StructuralElevation": 0, "Height": 3},)" + R"({"ID": 2, "Name": ")" +
                       t.storey + R"(", "StructuralElevation": 3, "Height": 3}], "elements": [)";
    for (int id = 1; id <= t.count; ++id) {
        text += id > 1 ? "," : "";
        text += R"({"id": )" + std::to_string(id) + R"(, "type": 0, "floor": )" + std::to_string(id % 2 + 1) +
                R"(, "name": ")" + (id == t.named ? t.wallName : "Q") + R"(", "props": {"Thickness": 200)" +
                (id == t.named ? t.wallProps : "") +
                R"(}, "shape": {"kind": "line", "start": [0, 0], "end": [1000, 0]}})";
    }
    return text + "]}";
}

std::string Many(const char* text, size_t count)
{
    std::string many;
    for (size_t i = 0; i < count; ++i)
        many += text;
    return many;
}

TEST(ModelTextBounds, LongTextsAreRefusedNamingTheField)
{
    const std::string name4096 = std::string(4095, 'x') + "y";
    const std::string name4097 = name4096 + "z";
    const std::string over = "longer than " + std::to_string(CQTKMaxJsonText) + " bytes";
    struct Case {
        const char* what;
        TModelTexts texts;
        int element;
        std::string field;
        std::string says;
    };
    TModelTexts storey, storeyChinese, storeyMillion, element, props, material, lastOfMany, key, project;
    storey.storey = name4097;
    storeyChinese.storey = Many("层", 1366);  // 4,098 bytes
    storeyMillion.storey = std::string(1000000, 's');
    element.wallName = name4097, element.named = 2;
    props.wallName = "", props.wallProps = R"(, "Name": ")" + name4097 + "\"";
    material.wallProps = R"(, "Material": ")" + std::string(CQTKMaxJsonText + 1, 'm') + "\"";
    lastOfMany.count = 3000, lastOfMany.named = 2999, lastOfMany.wallName = name4097;
    key.wallProps = R"(, ")" + std::string(CQTKMaxJsonText + 1, 'k') + R"(": 1)";
    project.project = name4097;
    const Case cases[] = {
        {"a storey's name of 4,097 bytes", storey, 0, "floors[1].Name", "a name is longer than 4096 bytes"},
        {"a storey's name of 1,366 Chinese characters", storeyChinese, 0, "floors[1].Name",
         "a name is longer than 4096 bytes"},
        {"a storey's name of 1,000,000 bytes", storeyMillion, 0, "floors[1].Name", over},
        {"an element's name of 4,097 bytes", element, 2, "name", "a name is longer than 4096 bytes"},
        {"an element's name given as its property", props, 1, "props.Name", "a name is longer than 4096 bytes"},
        {"a material of 64 KiB and a byte", material, 1, "props.Material", over},
        {"the name of element 2999 of 3000", lastOfMany, 2999, "name", "a name is longer than 4096 bytes"},
        {"a property's own name of 64 KiB and a byte", key, 1, "props", over},
        {"the project's name", project, 0, "project.Name", "a name is longer than 4096 bytes"},
    };
    for (const Case& c : cases)
        for (const size_t threads : {1, 4}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(threads) + " threads");
            if (const std::optional<EQTKModelError> error = ReadFault(Model(c.texts), ".", {}, threads); !error) {
                ADD_FAILURE() << "loaded";
            } else {
                EXPECT_EQ(error->Element(), c.element) << error->what();
                EXPECT_EQ(error->Field(), c.field) << error->what();
                EXPECT_NE(std::string(error->what()).find(c.says), std::string::npos) << error->what();
                EXPECT_LT(std::string(error->what()).size(), 200u);
            }
        }

    // At the bounds, and escapes that make a text longer as written than read.
    TModelTexts bounds;
    bounds.storey = name4096;
    bounds.wallName = Many("\\u5c42", 1365);  // 4,095 bytes read, 8,190 written
    bounds.wallProps = R"(, "Material": ")" + std::string(CQTKMaxJsonText, 'm') + "\"";
    EXPECT_EQ(TQTKElementModel::LoadFromText(Model(bounds), ".")->GetElementCount(), 3);
}

// A file holding one huge text is refused when the parser has read past the
// bound: what the reader allocates stays far below the text's size.
TEST(ModelTextBounds, AHugeTextIsRefusedBeforeItIsKept)
{
    const std::string huge(std::size_t{4} << 20, 'a');
    for (const std::string& text : {"\"" + huge + "\"", R"({"floors": [{"ID": 1, "Name": ")" + huge + "\"}]}"}) {
        const long before = gAllocatedBytes.load();
        if (const std::optional<EQTKModelError> error = ReadFault(text, "."); !error) {
            ADD_FAILURE() << "loaded";
        } else {
            EXPECT_NE(std::string(error->what()).find("longer than 65536 bytes"), std::string::npos) << error->what();
        }
        EXPECT_LT(gAllocatedBytes.load() - before, 1L << 20);
    }
    // A table file the model names: its name, and where in it the text begins.
    const auto dir = std::filesystem::temp_directory_path() / "qtk-text-bounds";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "long.tables.json") << R"({"tables": [{"name": ")" << huge << "\"}]}";
    try {
        TQTKElementModel::LoadFromText(
            R"({"databases": [{"name": "Business", "file": "long.tables.json"}], "elements": []})", dir);
        ADD_FAILURE() << "loaded";
    } catch (const std::exception& error) {
        EXPECT_NE(
            std::string(error.what()).find("long.tables.json\" holds a text longer than 65536 bytes at offset 21"),
            std::string::npos)
            << error.what();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
