// The report-code (RAP) function registry: functions by name with their category, typed
// parameter list, result type and entry.
//
// A function is declared by its signature text ("function Zaok(Wartosc: Double; Miejsca:
// Integer): Double;"), which gives the name, parameters and result; the entry receives the
// parameter list with the argument values (var parameters are written back through it) and
// stores its result with SetResult. Names are compared with engineHooks().compareText.
#pragma once

#include <functional>
#include <vector>

#include "kxrb/rbmgr.h"
#include "rtl/variant.h"

namespace engine
{

struct TraParam {
    rtl::String name;
    TppDataType dataType = dtVariant;
    rtl::String typeName; // as the signature spells it ("Integer", "String", ...)
    bool isVar = false;
    bool isConst = false;
};

// The values of one call: the parameters in signature order, then the result.
class TraParamList
{
  public:
    explicit TraParamList(std::vector<TraParam> params = {}, bool hasResult = false,
                          TppDataType resultType = dtVariant);
    int Count() const { return int(m_params.size()); }
    const TraParam &Param(int index) const;
    rtl::Variant GetParamValue(int index) const; // index Count() is the result
    void SetParamValue(int index, const rtl::Variant &value);
    rtl::Variant Result() const { return GetParamValue(Count()); }
    void SetResult(const rtl::Variant &value) { SetParamValue(Count(), value); }
    bool HasResult() const { return m_hasResult; }
    TppDataType ResultType() const { return m_resultType; }

  private:
    std::vector<TraParam> m_params;
    std::vector<rtl::Variant> m_values; // Count() + 1 slots
    bool m_hasResult;
    TppDataType m_resultType;
};

using TraFunctionEntry = std::function<void(TraParamList &params)>;

struct TraFunctionInfo {
    rtl::String name;
    rtl::String category;
    rtl::String signature;
    std::vector<TraParam> params;
    bool isFunction = false; // false: a procedure, no result
    TppDataType resultType = dtVariant;
    rtl::String resultTypeName;
    TraFunctionEntry entry;

    // A parameter list for a call, values empty.
    TraParamList NewParamList() const { return TraParamList(params, isFunction, resultType); }
};

// Parses "function Name(A: Integer; var B: String): Double;" or "procedure Name;" (also
// "A, B: Integer" groups). EConvertError naming the signature when it does not parse.
TraFunctionInfo ParseSignature(const rtl::String &signature);
// The data type for a type name of a signature (case-insensitive; dtVariant when unknown).
TppDataType DataTypeOfTypeName(std::u16string_view typeName);

// Registers (again: replaces) the function under the name of its signature.
void RegisterFunction(const rtl::String &signature, const rtl::String &category,
                      TraFunctionEntry entry);
void UnregisterFunction(const rtl::String &name);
const TraFunctionInfo *FindFunction(std::u16string_view name);
// Calls the function with arguments (converted by nobody: the entry reads what it needs);
// EListError-free: missing arguments are empty. Raises EInvalidOperation for an unknown name.
rtl::Variant CallFunction(std::u16string_view name, std::vector<rtl::Variant> &args);
std::vector<rtl::String> FunctionCategories();
std::vector<const TraFunctionInfo *> FunctionsOfCategory(std::u16string_view category);

} // namespace engine
