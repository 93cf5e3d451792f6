// For the take-off tests: the fixtures and their texts, the bill item of one element in a
// take-off's result, its failures, and the value of a printed expression.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Host/RDX/PXEIntf.h"
#include "Host/RDX/RDXIntf.h"
#include "Tools/qtkcalc/QTKTakeoff.h"

// The test fixtures' folder (QTK_TEST_FIXTURES, else tests/fixtures) and a file's whole text.
inline std::filesystem::path Fixtures()
{
    const char* dir = std::getenv("QTK_TEST_FIXTURES");
    return std::filesystem::path(dir ? dir : "tests/fixtures");
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The failed items of a bill, a line each: "element <id> <code>: <failure>".
inline std::string Failures(const TQTKTakeoffResult& bill)
{
    std::string text;
    for (const TQTKTakeoffElement& element : bill.elements)
        for (const TQTKTakeoffItem& item : element.items)
            if (!item.failure.empty())
                text += "element " + std::to_string(element.id) + " " + item.code + ": " + item.failure + "\n";
    return text;
}

inline const TQTKTakeoffItem& Item(const TQTKTakeoffResult& result, int elementId, const std::string& code)
{
    for (const TQTKTakeoffElement& element : result.elements)
        if (element.id == elementId)
            for (const TQTKTakeoffItem& item : element.items)
                if (item.code == code)
                    return item;
    throw std::runtime_error("no item " + code + " of element " + std::to_string(elementId));
}

// The value of an expression as the bill prints it, labels left out.
inline double ValueOf(const std::string& expression)
{
    std::string plain;
    bool label = false;
    for (const char c : expression)
        if (c == '<' || c == '>')
            label = c == '<';
        else if (!label)
            plain += c;
    const Ref<IPXEParser> parser = RDXEngine("")->CreateParser();
    parser->Compile(plain);
    return parser->EvaluateFloat();
}
