// Extra entry points of the probe build of the library (libkxRBcore_probe.so), through
// which the boundary test host reaches the library's internals across a real dlopen
// boundary: the host procedure wrappers, fake owners, late-bound calls and property helpers.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "bridge/EnginePropertyHelpers.h"
#include "bridge/VariantValues.h"
#include "bridge/kxGlobal.h"
#include "bridge/uRTTI.h"
#include "core/kxFakeOwner.h"
#include "data/DB_RTTI.h"
#include "data/HostHandles.h"
#include "data/HostObjects.h"
#include "rtl/streams.h"
#include "rtl/tcomponent.h"
#include "rtl/tstrings.h"
#include "rtl/variant.h"

// Exposes library internals as plain C functions that a test can look up after dlopen. Objects
// cross the boundary as void pointers to their KxObject part, and values travel in a KxVariant
// supplied by the host. An entry with a result parameter first does its work into a local variant,
// then clears the host's variant and moves the local content into it, so that variant must be
// initialised before the call. The dataset and field entries choose their operation by text, which
// lets one export cover many calls.
#define PROBE_API extern "C" KXRB_API

namespace
{

using kxrb::Text;
using kxrb::Variant;

Variant ofText(const Text &t)
{
    return Variant::ofText(t);
}
// The setter stores the type along with the value, so a test can tell a currency from a plain
// number; ofDate does the same for dates.
Variant ofCurrency(KxCurrency c)
{
    Variant v;
    kxVariantSetCurrency(v.get(), c);
    return v;
}
Variant ofDate(KxDateTime d)
{
    Variant v;
    kxVariantSetDate(v.get(), d);
    return v;
}

// Calls one wrapper with fixed arguments; the result as a variant (empty for procedures).
std::map<std::string, std::function<Variant()>> &wrappers()
{
    using namespace kxGlobal;
    // The table is built on the first call. Both texts are static, so the lambdas can use them
    // without capturing them and they are still there whenever an entry is called later.
    static const Text a(u"a"), b(u"b");
    static std::map<std::string, std::function<Variant()>> m = {
        {"G_WhereProcDefRB", [] { return ofText(G_WhereProcDefRB()); }},
        {"G_AddProcDefRB",
         [] {
             // Procedures return an empty variant, which gives them the same signature as the
             // functions in the table.
             G_AddProcDefRB(a, b, true);
             return Variant();
         }},
        {"G_ExecuteTableNameProc",
         [] {
             G_ExecuteTableNameProc();
             return Variant();
         }},
        {"G_DrukDoPlikTekstowy", [] { return Variant::ofBool(G_DrukDoPlikTekstowy()); }},
        {"SearchExpression_RUN", [] { return Variant::ofBool(SearchExpression_RUN(nullptr)); }},
        {"GetDateRF", [] { return ofDate(GetDateRF(1, false, false, 0)); }},
        {"StrToInt0", [] { return Variant::ofInt(StrToInt0(Text(u"12"))); }},
        {"GetIloscPol", [] { return Variant::ofInt(GetIloscPol(a, u';')); }},
        {"GetNazwaPola", [] { return ofText(GetNazwaPola(a, 1, u';')); }},
        {"PodajAliasZdefinicji", [] { return ofText(PodajAliasZdefinicji(true, a, b)); }},
        {"TGetIDNumer_Create", [] { return Variant::ofPointer(TGetIDNumer_Create()); }},
        {"TGetIDNumer_CreateSelect",
         [] {
             // The text is preset so that the result shows whether the wrapper wrote to its last
             // argument: an untouched one comes back as "bez zmian".
             Text r(u"bez zmian");
             TGetIDNumer_CreateSelect(nullptr, a, 1, r);
             return ofText(r);
         }},
        {"Konfig_AktUserName", [] { return ofText(Konfig_AktUserName()); }},
        {"zg_UserId", [] { return Variant::ofInt(zg_UserId()); }},
        {"zg_SystemTransBrowse_PodajZQuery",
         [] { return ofText(zg_SystemTransBrowse_PodajZQuery(a, b, a)); }},
        {"zg_NazProg.JestDysData", [] { return Variant::ofBool(zg_NazProg_JestDysData()); }},
        {"zg_NazProg.DaneDystrybutora(DANEDYSTRYB_NAZWA_PROGRAMU)",
         [] { return ofText(zg_NazProg_DaneDystrybutora()); }},
        {"GetFileVersionInfoParam(fvFileVersion)",
         [] { return ofText(GetFileVersionInfoParam()); }},
        {"GetZnakSterujacy", [] { return ofText(GetZnakSterujacy(0)); }},
        {"Zastap",
         [] {
             // One variant has to carry two results, so the returned number and the text after the
             // call are joined by a bar. A return of 0 with the text unchanged reads "0|xax".
             Text where(u"xax");
             int32_t n = Zastap(a, b, where);
             return ofText(Text(kxrb::utf8ToUtf16(std::to_string(n)) + u"|" + where.str()));
         }},
        {"ZastapF", [] { return ofText(ZastapF(a, b, Text(u"xax"))); }},
        {"convertToString", [] { return ofText(convertToString("abc")); }},
        {"convertToAnsiString",
         [] { return ofText(Text(kxrb::utf8ToUtf16(convertToAnsiString(a)))); }},
        {"PodajTekstAsk",
         [] {
             // The buffer holds a text with its length in the first byte, here 3 followed by
             // "abc". Reading it back therefore starts at buffer + 1 and takes buffer[0]
             // characters. The length byte cannot exceed 255, so the text always fits in the 256
             // bytes.
             uint8_t buffer[256] = {3, 'a', 'b', 'c'};
             PodajTekstAsk(buffer, Text(u"Tekst pytania"));
             return ofText(Text(kxrb::utf8ToUtf16(std::string((char *)buffer + 1, buffer[0]))));
         }},
        {"Slownie", [] { return ofText(Slownie(true, false, 0, 10000, 0)); }},
        {"SlownieAng", [] { return ofText(SlownieAng(true, false, 0, 10000, 0, false)); }},
        {"StrStToCurr", [] { return ofCurrency(StrStToCurr(Text(u"1,5"))); }},
        {"ZAOK", [] { return ofCurrency(ZAOK(2, 1.005L)); }},
        {"ZaokGora", [] { return ofCurrency(ZaokGora(2, 1.001L)); }},
        {"ZaokDol", [] { return ofCurrency(ZaokDol(2, 1.009L)); }},
        {"GetKontoNpKoduStalegoINrKontrah",
         [] { return ofText(GetKontoNpKoduStalegoINrKontrah(a, 1)); }},
        {"AdresUlica", [] { return ofText(AdresUlica(a, a, a, a, a)); }},
        {"AdresPoczta", [] { return ofText(AdresPoczta(a, a)); }},
        {"AdresPelny", [] { return ofText(AdresPelny(a, a, a, a, a, a)); }},
        {"Miesiac", [] { return ofText(Miesiac(1)); }},
        {"DzienTygodnia", [] { return ofText(DzienTygodnia(1)); }},
        {"DzienTygodniaSkrot", [] { return ofText(DzienTygodniaSkrot(1)); }},
        {"SlowoDni", [] { return ofText(SlowoDni(2, true)); }},
        {"GetRomanMonthName", [] { return ofText(GetRomanMonthName(4)); }},
        {"IloscCzasToStr", [] { return ofText(IloscCzasToStr(0.5)); }},
        {"zgGodzinyUtil2Zmiana", [] { return ofCurrency(zgGodzinyUtil2Zmiana(1)); }},
        {"zgGodzinyUtil3Zmiana", [] { return ofCurrency(zgGodzinyUtil3Zmiana(1)); }},
        {"kxAnsiCompareStr", [] { return Variant::ofInt(kxAnsiCompareStr(a, a)); }},
        {"kxAnsiCompareTxt", [] { return Variant::ofInt(kxAnsiCompareTxt(a, a)); }},
        {"Inf",
         [] {
             Inf(a);
             return Variant();
         }},
        {"BladOk",
         [] {
             BladOk(a);
             return Variant();
         }},
        {"KodujDekodujRF",
         [] {
             void *stream = nullptr;
             KodujDekodujRF(stream);
             return Variant::ofPointer(stream);
         }},
        {"KonfQIR.GmWydrDefTxtSeparator", [] { return ofText(KonfQIR_GmWydrDefTxtSeparator()); }},
        {"zg_InterfaceProp.KolorEditInActiv",
         [] { return Variant::ofInt(zg_InterfaceProp_KolorEditInActiv()); }},
        {"zg_InterfaceProp.KolorEditActiv",
         [] { return Variant::ofInt(zg_InterfaceProp_KolorEditActiv()); }},
        {"ShowKlepsydra",
         [] {
             ShowKlepsydra();
             return Variant();
         }},
        {"HideKlepsydra",
         [] {
             HideKlepsydra();
             return Variant();
         }},
        {"CreateDBGrid", [] { return Variant::ofPointer(CreateDBGrid(nullptr)); }},
        {"PrepareDBGridColumn",
         [] {
             PrepareDBGridColumn(nullptr, a, b, 0, false);
             return Variant();
         }},
        {"DBGridSetDataSource",
         [] {
             DBGridSetDataSource(nullptr, nullptr);
             return Variant();
         }},
        {"zg_UTF8ConnectionManager.UseDatabaseForRB",
         [] { return Variant::ofBool(UTF8_UseDatabaseForRB()); }},
        {"zg_UTF8ConnectionManager.UseDatabaseForRB_set",
         [] {
             UTF8_UseDatabaseForRB_set(true);
             return Variant();
         }},
        {"zg_UTF8ConnectionManager.Connect", [] { return Variant::ofBool(UTF8_Connect()); }},
        {"zg_UTF8ConnectionManager.Database", [] { return Variant::ofPointer(UTF8_Database()); }},
        {"zg_UTF8ConnectionManager.CanForceDisconnect_set",
         [] {
             UTF8_CanForceDisconnect_set(true);
             return Variant();
         }},
        {"kxCrateOrginObject",
         [] { return Variant::ofPointer(kxCrateOrginObject(Text(u"TkxQuery"), nullptr, 0)); }},
        {"rttiPropertyExist", [] { return Variant::ofBool(rttiPropertyExist(nullptr, a)); }},
        {"rttiPropertyRead", [] { return rttiPropertyRead(nullptr, a); }},
        {"rttiPropertyWrite",
         [] {
             rttiPropertyWrite(nullptr, a, Variant::ofInt(1));
             return Variant();
         }},
    };
    return m;
}

// A library component that remembers its own destruction.
std::set<const void *> &liveProbeComponents()
{
    // Holds addresses only and owns nothing. An address is present from the component's
    // constructor until its destructor, which lets kxProbeAlive answer for an object that is
    // already gone.
    static std::set<const void *> s;
    return s;
}

// Enters itself in the live set on construction and leaves it on destruction, whether Free or an
// owner ends its life. Tests of ownership can thus see a component disappear without touching its
// memory.
class TProbeComponent : public rtl::TComponent
{
  public:
    explicit TProbeComponent(rtl::TComponent *owner) : rtl::TComponent(owner)
    {
        // The key must be the address of the KxObject part, because that is what
        // kxProbeNewComponent hands to the host. The address of another base may differ, and the
        // lookup would then miss the object.
        liveProbeComponents().insert(static_cast<kxrb::KxObject *>(this));
    }
    ~TProbeComponent() override
    {
        liveProbeComponents().erase(static_cast<kxrb::KxObject *>(this));
    }
};

// A library object with described methods, for late-bound calls from the host side.
class TProbeObject : public rtl::TComponent
{
  public:
    // Has no owner, so the host must end its life itself, for example through kxProbeFree.
    TProbeObject() : rtl::TComponent(nullptr) {}
    int32_t firstCalls = 0;
    void First() { ++firstCalls; }
    // Answers the same address as kxProbeNewObject, so a test can compare a pointer returned by a
    // late-bound call with the one it holds.
    void *Self() { return static_cast<kxrb::KxObject *>(this); }
    // Takes its argument by reference but only reads it: 21 gives 42 and stays 21.
    int32_t Twice(int32_t *value) { return *value * 2; }
    KxStr Greet(KxStr who)
    {
        // A null text is replaced by an empty literal. The length comes from kxStrLength and not
        // from a search for the terminator, so a NUL inside the text is kept.
        std::u16string s = u"Witaj, " + std::u16string(who ? who : u"", size_t(kxStrLength(who)));
        return kxStrNew(s.data(), int32_t(s.size()));
    }
    // The Count property is backed by firstCalls, so its value shows whether late-bound calls of
    // First arrived: two calls on a new object read as 2.
    int32_t GetCount() const { return firstCalls; }
    void SetCount(int32_t n) { firstCalls = n; }
    const KxClassDescriptor *KXRB_CALL kxClass() const override
    {
        // The descriptor names the TComponent class as its parent and is built once. The names
        // given here are the ones a late-bound caller has to use, and the argument names must
        // follow the order of the parameters.
        static kxrb::ClassBuilder b(u"TProbeObject", u"ProbeUnit", rtl::TComponent::staticClass());
        static const KxClassDescriptor *d =
            b.property<&TProbeObject::GetCount, &TProbeObject::SetCount>(u"Count")
                .method<&TProbeObject::First>(u"First")
                .method<&TProbeObject::Self>(u"Self")
                .method<&TProbeObject::Twice>(u"Twice", {u"Value"})
                .method<&TProbeObject::Greet>(u"Greet", {u"Who"})
                .build();
        return d;
    }
};

} // namespace

// Answers 0 for a name that is not in the table and leaves result alone; otherwise runs the entry,
// replaces result and answers 1. A procedure also answers 1, with an empty result.
PROBE_API uint8_t kxProbeWrapper(const char *name, KxVariant *result)
{
    auto it = wrappers().find(name);
    if (it == wrappers().end())
        return 0;
    Variant v = it->second();
    // The old content is released before it is overwritten, or it would leak. Taking the value
    // with release() leaves v without it, so that its destructor does not free what the host now
    // holds.
    kxVariantClear(result);
    *result = v.release();
    return 1;
}

// The result is converted to its KxObject part before it becomes a void pointer, since the entries
// that take an object cast back from exactly that type.
PROBE_API void *kxProbeGetFakeOwner(void *trueOwner)
{
    return static_cast<kxrb::KxObject *>(TkxFakeOwner::GetFakeOwner(trueOwner));
}

PROBE_API int32_t kxProbeFakeOwnerCount()
{
    return TkxFakeOwner::RegisteredCount();
}

// The owner must be null or the KxObject address of a TComponent. A void pointer carries no type,
// so the cast goes through KxObject first to let the compiler adjust the address; null stays null
// and gives a component without an owner.
PROBE_API void *kxProbeNewComponent(void *owner)
{
    auto *o = static_cast<rtl::TComponent *>(static_cast<kxrb::KxObject *>(owner));
    return static_cast<kxrb::KxObject *>(new TProbeComponent(o));
}

PROBE_API uint8_t kxProbeAlive(void *component)
{
    // Compared as addresses: the object may be gone, so it must not be touched.
    return liveProbeComponents().count(component) != 0;
}

// The pointer must belong to a component that still exists, as the cast and the call both rely on
// it. Use kxProbeAlive beforehand when an owner may already have freed it.
PROBE_API void kxProbeFree(void *component)
{
    static_cast<rtl::TComponent *>(static_cast<kxrb::KxObject *>(component))->Free();
}

PROBE_API void *kxProbeNewObject()
{
    return static_cast<kxrb::KxObject *>(new TProbeObject());
}

// The found pointer selects the path. When it is given, the call goes through uRTTI::InvokeByName
// and its flag is passed back; when it is null, the call goes through DB_RTTI::IntOrgFunction,
// which has no flag to report.
PROBE_API void kxProbeInvoke(void *obj, KxStr method, const KxVariant *args, int32_t count,
                             uint8_t *found, KxVariant *result)
{
    std::u16string_view name(method ? method : u"", size_t(kxStrLength(method)));
    Variant r;
    if (found) {
        // The library function wants a bool while the boundary uses a byte, so the flag passes
        // through a local and is converted on assignment.
        bool f = false;
        r = uRTTI::InvokeByName(obj, name, args, count, &f);
        *found = f;
    } else {
        r = DB_RTTI::IntOrgFunction(obj, name, args, count);
    }
    // Cleared only after the call, so an exception leaves the host's variant with its old content.
    kxVariantClear(result);
    *result = r.release();
}

// Supplies methods for a class whose own descriptor has none. HostBare, for example, has a method
// count of -1 and is found under "HostData.THostBare", the unit and class name joined by a dot.
PROBE_API void kxProbeRegisterTypeDescription(KxStr qualifiedName, const KxClassDescriptor *d)
{
    uRTTI::RegisterTypeDescription(
        std::u16string_view(qualifiedName, size_t(kxStrLength(qualifiedName))), d);
}

PROBE_API uint8_t kxProbeSharedContext()
{
    return uRTTI::SharedContextExists();
}

// Engine-style property helpers: op is "exists", "ord", "str", "setord".
PROBE_API void kxProbeProperty(void *obj, const char *op, KxStr name, int32_t value,
                               KxVariant *result)
{
    std::u16string_view n(name ? name : u"", size_t(kxStrLength(name)));
    std::string o(op);
    Variant r;
    // Only "setord" uses value. That operation and an unknown one leave r empty, so the host gets
    // an empty variant in both cases.
    if (o == "exists")
        r = Variant::ofBool(kx::PropertyExists(obj, n));
    else if (o == "ord")
        r = Variant::ofInt(kx::GetOrdProperty(obj, n));
    else if (o == "str")
        r = Variant::ofText(kx::GetStrProperty(obj, n));
    else if (o == "setord")
        kx::SetOrdProperty(obj, n, value);
    kxVariantClear(result);
    *result = r.release();
}

PROBE_API void kxProbeSetEventProperty(void *obj, KxStr name, KxMethod handler)
{
    kx::SetMethodProperty(obj, std::u16string_view(name ? name : u"", size_t(kxStrLength(name))),
                          handler);
}

// ---- host datasets through the handles -------------------------------------------------

namespace
{

// A missing argument becomes an empty text, so the operations that take a text through here accept
// a null arg.
rtl::String textArg(const KxVariant *arg)
{
    return arg ? rtl::String(kx::variants::toText(*arg)) : rtl::String();
}

} // namespace

PROBE_API void *kxProbeIntOrgCreate(KxStr className)
{
    return DB_RTTI::IntOrgCreate(
        std::u16string_view(className ? className : u"", size_t(kxStrLength(className))));
}

PROBE_API void kxProbeSetQueryTagCounter(int32_t value)
{
    DB_RTTI::SetQueryTagCounter(value);
}

PROBE_API void kxProbeFreeHostObject(void *obj)
{
    DB_RTTI::FreeHostObject(obj);
}

// Dataset operations by name; arg and arg2 as the operation needs them.
PROBE_API void kxProbeDataSet(const char *op, void *ds, const KxVariant *arg, const KxVariant *arg2,
                              KxVariant *result)
{
    // The handle is made anew for each call from the raw dataset pointer, so consecutive
    // operations share only the state of the dataset itself.
    DB_RTTI::TDataSetH h(ds);
    std::string o(op);
    // Stays empty for operations without a value, such as Open or Post, and also for a name that
    // matches no branch. A misspelt operation therefore looks to the test like one that returns
    // nothing.
    rtl::Variant r;
    // Dereferences its argument, so the bookmark operations need a non-null arg, and
    // CompareBookmarks needs arg2 as well.
    auto ptr = [](const KxVariant *v) { return kx::variants::toPointer(*v); };
    if (o == "Open")
        h.Open();
    else if (o == "Close")
        h.Close();
    else if (o == "First")
        h.First();
    else if (o == "Next")
        h.Next();
    else if (o == "Last")
        h.Last();
    else if (o == "Edit")
        h.Edit();
    else if (o == "Insert")
        h.Insert();
    else if (o == "Post")
        h.Post();
    else if (o == "Delete")
        h.Delete();
    else if (o == "Refresh")
        h.Refresh();
    else if (o == "MoveBy")
        r = rtl::Variant(h.MoveBy(kx::variants::toInt32(*arg)));
    else if (o == "BOF")
        r = rtl::Variant(h.BOF());
    else if (o == "EOF")
        r = rtl::Variant(h.Eof());
    else if (o == "GetBookmark")
        r = rtl::Variant::fromPointer(h.GetBookmark());
    else if (o == "GotoBookmark")
        h.GotoBookmark(ptr(arg));
    else if (o == "FreeBookmark")
        h.FreeBookmark(ptr(arg));
    else if (o == "BookmarkValid")
        r = rtl::Variant(h.BookmarkValid(ptr(arg)));
    else if (o == "CompareBookmarks")
        r = rtl::Variant(h.CompareBookmarks(ptr(arg), ptr(arg2)));
    else if (o == "Locate" || o == "LocateCI" || o == "LocatePartial") {
        // LocateCI sets one option, LocatePartial sets that one together with the partial-key
        // option, and plain Locate sets neither.
        TLocateOptions opts = o == "LocateCI" ? KXRB_LOCATE_OPTION(loCaseInsensitive)
                              : o == "LocatePartial"
                                  ? TLocateOptions(KXRB_LOCATE_OPTION(loCaseInsensitive) |
                                                   KXRB_LOCATE_OPTION(loPartialKey))
                                  : TLocateOptions(0);
        // The first argument is turned into text, while the second is passed on as the variant it
        // is, so the searched value keeps its type. It must not be null.
        r = rtl::Variant(h.Locate(textArg(arg), *arg2, opts));
    } else if (o == "InheritsFrom")
        r = rtl::Variant(h.InheritsFrom(textArg(arg)));
    else if (o == "GetFieldNames") {
        rtl::TStringList list;
        h.GetFieldNames(list);
        rtl::String joined;
        // The separator goes in front of each name but the first: A, B and C give "A|B|C", one
        // name stands alone and an empty list gives an empty text.
        for (int i = 0; i < list.Count(); ++i)
            joined += (i ? u"|" : u"") + list.Strings(i);
        r = rtl::Variant(joined);
    } else if (o == "FindField")
        r = rtl::Variant::fromPointer(h.FindField(textArg(arg)));
    else if (o == "Active")
        r = rtl::Variant(h.Active());
    else if (o == "RecNo")
        r = rtl::Variant(h.RecNo());
    else if (o == "RecordCount")
        r = rtl::Variant(h.RecordCount());
    else if (o == "Name")
        r = rtl::Variant(h.Name());
    kxVariantClear(result);
    *result = r.release();
}

// Field reads by name; "SaveToStream" gives the bytes as an 8-bit text, "LoadFromStream"
// takes them from arg (an 8-bit text).
PROBE_API void kxProbeField(const char *op, void *field, const KxVariant *arg, KxVariant *result)
{
    // Reads go through the handle and are wrapped according to the type of the value. Currency and
    // date values use their own constructors, fromUnits and fromDate, so that they do not arrive
    // as plain numbers.
    DB_RTTI::TFieldH f(field);
    std::string o(op);
    rtl::Variant r;
    if (o == "AsString")
        r = rtl::Variant(f.AsString());
    else if (o == "AsInteger")
        r = rtl::Variant(f.AsInteger());
    else if (o == "AsLargeInt")
        r = rtl::Variant(f.AsLargeInt());
    else if (o == "AsFloat")
        r = rtl::Variant(f.AsFloat());
    else if (o == "AsCurrency")
        r = rtl::Variant(rtl::Currency::fromUnits(f.AsCurrency()));
    else if (o == "AsDateTime")
        r = rtl::Variant::fromDate(f.AsDateTime());
    else if (o == "AsBoolean")
        r = rtl::Variant(f.AsBoolean());
    else if (o == "DisplayValues")
        r = rtl::Variant(f.DisplayValues());
    else if (o == "IsNull")
        r = rtl::Variant(f.IsNull());
    else if (o == "DataType")
        r = rtl::Variant(f.DataType());
    else if (o == "Size")
        r = rtl::Variant(f.Size());
    else if (o == "FieldName")
        r = rtl::Variant(f.FieldName());
    else if (o == "DisplayLabel")
        r = rtl::Variant(f.DisplayLabel());
    else if (o == "DataSet")
        r = rtl::Variant::fromPointer(f.DataSet());
    else if (o == "IsBlobField")
        r = rtl::Variant(f.IsBlobField());
    else if (o == "IsBooleanField")
        r = rtl::Variant(f.IsBooleanField());
    else if (o == "SaveToStream") {
        // The field writes into memory first because the size has to be known before the text can
        // be allocated.
        rtl::TMemoryStream m;
        f.SaveToStream(m);
        KxVariant v;
        // The variant is filled by hand, so it is initialised first, and its type tag must match
        // the member that is set.
        kxVariantInit(&v);
        v.vt = kxvarString;
        // The length is passed explicitly, so zero bytes inside the data do not cut the text
        // short.
        v.vString = kxAnsiNew(static_cast<const char *>(m.Memory()), int32_t(m.Size()));
        // Ownership of the new text moves to r here, which is why v is not cleared afterwards.
        r = rtl::Variant::adopt(v);
    } else if (o == "LoadFromStream") {
        rtl::TMemoryStream m;
        // Only an 8-bit text that is not null is copied. With a null arg or another variant type
        // the stream stays empty, and the field is loaded from zero bytes.
        if (arg && arg->vt == kxvarString && arg->vString)
            m.WriteBuffer(arg->vString, kxAnsiLength(arg->vString));
        // Writing leaves the position behind the last byte, so it is set back for the field to
        // read from the beginning.
        m.SetPosition(0);
        f.LoadFromStream(m);
    } else if (o == "SetValue")
        f.SetValue(*arg);
    // SetValue and LoadFromStream arrive here with r still empty, so whatever the host's variant
    // held before is replaced by an empty value.
    kxVariantClear(result);
    *result = r.release();
}
