// Search texts: a report's auto-search conditions as one text the host keeps between runs.
//
// Each line is TABLE.FIELD=VALUE (keys upper case). A value may name a relative date
// ("DZISIAJ", "POP_MIESIAC(08:00,16:00)", "N_DNI_WSTECZ(7)", ...): applying the text turns the
// keyword into dates obtained from the host ("GetDateRF") and marks the field with minus the
// keyword's code in FieldLength, so that producing the text again writes the keyword back
// instead of the dates of the day it was applied. Only non-mandatory fields take part; a
// mandatory field takes the condition of the non-mandatory field with the same field name
// and operator (its twin).
#pragma once

#include "engine/report/TppAutoSearchField.h"
#include "rtl/ustring.h"

namespace engine
{
class TppReport;
}

namespace kx
{

// Applies aText to the fields: matched non-mandatory fields get the converted value and lose
// ShowAllValues; the others get ShowAllValues (no condition). Then the mandatory twins.
void SetSearchExpressionRF(engine::TppAutoSearchFields &fields, const rtl::String &aText);
// The search text of the non-mandatory fields, keywords restored; runs the mandatory-twin
// step first (which changes the fields).
rtl::String GetSearchExpressionRF(engine::TppAutoSearchFields &fields);

// The same on a report's fields; a null report does nothing and answers the empty text.
void SetSearchExpressionRF(engine::TppReport *report, const rtl::String &aText);
rtl::String GetSearchExpressionRF(engine::TppReport *report);

// Mandatory fields take the expression and FieldLength of the first non-mandatory field with
// the same field name (exact) and the same operator.
void CopyMandatoryTwins(engine::TppAutoSearchFields &fields);

} // namespace kx
