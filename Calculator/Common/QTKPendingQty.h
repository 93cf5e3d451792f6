// A quantity that a rule reads of another element (or of its own element's
// other items) before the host has computed it. Read as 0, it would bill a
// number the order of the rule table's rows decided: the host says which
// quantities are still to come, and the element objects raise for those.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// A quantity that a rule reads of an element, which the host has not
// computed yet but will: later within the element's own items, or in a later
// phase of the take-off. Read as 0, it would bill a number the rows' order
// decided; the host computes the reading item again once it is there, or
// fails it naming the quantity.
enum class TQTKQtyPending { No, LaterInElement, LaterPhase };
class EQTKQuantityPending : public std::runtime_error {
public:
    EQTKQuantityPending(const std::string& what, TQTKQtyPending when) : std::runtime_error(what), when_(when) {}
    TQTKQtyPending When() const noexcept { return when_; }

private:
    TQTKQtyPending when_;
};
// The host's answer for a quantity (element type, record id, code) that an
// element object lacks; set by a take-off for its run (nil: nothing pending).
using TQTKPendingQtyCheck = std::function<TQTKQtyPending(int elementTypeId, int recordId, std::string_view code)>;
void SetPendingQtyCheck(TQTKPendingQtyCheck check);
// Raises EQTKQuantityPending naming the quantity and the element when the host
// says it is still to come; the element objects and GetInternalQtyByName ask
// it for a quantity they lack.
void ThrowIfQtyPending(int elementTypeId, int recordId, std::string_view code);
