// Fuzz target: the model reader on arbitrary text. Every input either loads
// or raises the model error; each element of a model that loads builds its
// solid or fails it as an element may (refused, a solid of its own that bounds
// no volume, a size or elevation it lacks). Anything else (another exception, a
// crash, a sanitizer report) is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKRequiredProps.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const auto model = TQTKElementModel::LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size),
                                                          "/nonexistent-fuzz-dir");
        for (int i = 0; i < model->GetElementCount(); ++i)
            try {
                model->GetElement(i)->BuildPolyhedron();
            } catch (const EQTKRefusedElement&) {
            } catch (const EQTKBadSolid&) {
            } catch (const EQTKPropAbsent&) {
            }
    } catch (const EQTKModelError&) {
    }
    return 0;
}
