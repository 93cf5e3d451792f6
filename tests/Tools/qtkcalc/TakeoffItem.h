// For the take-off tests: the fixtures and their texts, the take-off of a model's text, the
// bill item of one element in a take-off's result, its failures, the items of two bills side by
// side, and the value of a printed expression.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Host/ElementModel/QTKElementModel.h"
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

// The bill of a model's text (files it names are read from the fixtures) under a rule table,
// with the deductions kept for the details or not.
inline TQTKTakeoffResult TakeoffOfText(const std::string& text, const std::filesystem::path& rules, bool details)
{
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromText(text, Fixtures());
    AttachRuleSet(*model, rules);
    TQTKTakeoffOptions options;
    options.details = details;
    return RunTakeoff(*model, options);
}

// Each item of a bill with the item in its place in another bill of the same elements, each with
// as many items (else the comparison fails), under a trace naming the element and the item.
inline void CompareItems(const TQTKTakeoffResult& bill, const TQTKTakeoffResult& other,
                         const std::function<void(const TQTKTakeoffItem& mine, const TQTKTakeoffItem& theirs)>& compare)
{
    ASSERT_EQ(other.elements.size(), bill.elements.size());
    for (size_t e = 0; e < bill.elements.size(); ++e) {
        ASSERT_EQ(other.elements[e].items.size(), bill.elements[e].items.size());
        for (size_t i = 0; i < bill.elements[e].items.size(); ++i) {
            const TQTKTakeoffItem& mine = bill.elements[e].items[i];
            SCOPED_TRACE("element " + std::to_string(bill.elements[e].id) + " item " + mine.code);
            compare(mine, other.elements[e].items[i]);
        }
    }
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
