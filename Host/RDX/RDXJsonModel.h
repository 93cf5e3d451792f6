// Reading the tables of a model file (JSON). The file's "databases" member
// holds the tables; the element part of the same file is read elsewhere.
// The format is described in docs/model-format.md.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Host/RDX/RDXTable.h"

// The rows of a table, each as the members (name and value) its row object
// in a model file would list, in that order. Read from any number of threads
// at once; a name passed stays valid as long as the rows.
class IRDXRowSource {
public:
    using TMember = std::function<void(const std::string& name, const nlohmann::json& value)>;
    virtual size_t GetRowCount() const = 0;
    virtual void ForEachMember(size_t row, const TMember& member) const = 0;

protected:
    ~IRDXRowSource() = default;
};

// The "rows" of a table in a model file: a list of row objects. `label`
// names the table in the fault of a row that is not an object.
class TRDXJsonRows final : public IRDXRowSource {
public:
    TRDXJsonRows(const nlohmann::json& rows, std::string label) : rows_(rows), label_(std::move(label)) {}
    size_t GetRowCount() const override;
    void ForEachMember(size_t row, const TMember& member) const override;

private:
    const nlohmann::json& rows_;
    std::string label_;
};

// Table entries of a parsed model file (by address) whose rows a caller
// holds in a form of its own, each with those rows.
using TRDXGivenRows = std::vector<std::pair<const nlohmann::json*, const IRDXRowSource*>>;

// Reads the "databases" member of a parsed model file. Files named by the
// model ("file") are read relative to baseDir. Validates the foreign keys.
// Raises ERDXModelError (naming table, row and field) for bad tables and
// ERDXError for an unreadable file. A long table's rows are read on up to
// `threads` threads (the calling one among them). A table entry of `given`
// takes its rows from there, as if they were its "rows".
Ref<TRDXModel> LoadRDXModel(const nlohmann::json& root, const std::filesystem::path& baseDir, size_t threads = 1,
                            const TRDXGivenRows& given = {});
// Reads and parses the file, then as LoadRDXModel.
Ref<TRDXModel> LoadRDXModelFile(const std::filesystem::path& file);
// Reads a table file of its own ({"tables": [...]}, as a database of the
// model holds them) into a new database of that name. Its foreign keys may
// refer to tables of other databases: validate once it is part of a model
// (TRDXModel::AddDatabase, then Validate).
Ref<TRDXDatabase> LoadRDXDatabaseFile(const std::filesystem::path& file, std::string_view name);
// Puts a database into the model at a position of its database list, in place
// of a database of the same name the model carries; validates the model's
// foreign keys afterwards (raises ERDXModelError).
TRDXDatabase* AttachRDXDatabase(TRDXModel& model, Ref<TRDXDatabase> database, int position);
// Reads a table file as LoadRDXDatabaseFile and puts it into the model at a
// position of its database list, in place of a database of the same name the
// model carries (a regional rule set chosen for a model). Validates the
// model's foreign keys afterwards; raises as LoadRDXDatabaseFile and
// ERDXModelError.
TRDXDatabase* AttachRDXDatabaseFile(TRDXModel& model, const std::filesystem::path& file, std::string_view name,
                                    int position);
