// What the model reader says is wrong with a model, whether it refuses the
// model or only elements of it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "Host/ElementModel/QTKElementModel.h"

// The fault that refuses the model, else the first element the reader refuses
// (in file order); none when it reads the model whole.
inline std::optional<EQTKModelError> ReadFault(std::string_view text, const std::filesystem::path& baseDir,
                                               const TQTKModelReadProgress& progress = {}, std::size_t threads = 1)
{
    try {
        const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromText(text, baseDir, progress, threads);
        if (!model->GetRefusals().empty())
            return model->GetRefusals().front();
        return std::nullopt;
    } catch (const EQTKModelError& error) {
        return error;
    }
}
