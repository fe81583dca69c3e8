// Method invocation by name over class descriptors, with libffi making the native call (the
// simplest shapes, no argument or one pointer and a result in a register, are called
// directly, as libffi would call them).
//
// Argument conversion follows the platform rule the rest of the library was written
// against: object, interface, class-reference, pointer, method and procedure parameters
// take the variant's integer value as an address; other parameters take the variant's own
// value when its kind fits (text for strings, any integer for integer parameters, any
// float-like value for float parameters); a value of another kind is passed as the
// parameter type's empty value. By-reference parameters must get exactly their type.
#include "bridge/uRTTI.h"

#include <ffi.h>

#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "bridge/Errors.h"
#include "bridge/VariantValues.h"
#include "kxrb/unknown.h"
#include "rtl/casemap.h"

namespace uRTTI
{

namespace detail
{

struct PreparedCall {
    ffi_cif cif;
    std::vector<ffi_type *> argTypes; // self, parameters, [result argument]
    ffi_type *returnType = &ffi_type_void;
    bool resultArg = false;
};

} // namespace detail

namespace
{

using detail::PreparedCall;

bool viaResultArg(int32_t kind)
{
    return kind == kxtString || kind == kxtAnsiString || kind == kxtVariant || kind == kxtMethod ||
           kind == kxtInterface;
}

ffi_type *ffiTypeOf(int32_t kind)
{
    switch (kind) {
    case kxtVoid:
        return &ffi_type_void;
    case kxtInteger:
    case kxtEnum:
        return &ffi_type_sint32;
    case kxtInt64:
    case kxtCurrency:
        return &ffi_type_sint64;
    case kxtByte:
    case kxtBoolean:
        return &ffi_type_uint8;
    case kxtChar:
        return &ffi_type_uint16;
    case kxtDouble:
    case kxtDateTime:
        return &ffi_type_double;
    case kxtExtended:
        return &ffi_type_longdouble;
    default: // texts, variants and methods by address, objects and pointers
        return &ffi_type_pointer;
    }
}

// The shape of a call made without libffi: no argument or one passed as a pointer, and a
// result of nothing, a 32-bit integer, a byte or a pointer in a register. Such calls (a
// dataset's Next, FindField by name) are most of those a report makes per record; the call
// is the one libffi would make for the same description.
enum class DirectResult { None, Void, Int32, Byte, Pointer };

DirectResult directResultOf(const KxMethodInfo &m, int32_t count)
{
    if (count > 1)
        return DirectResult::None;
    if (count == 1 && ffiTypeOf(m.params[0].kind) != &ffi_type_pointer &&
        !(m.params[0].flags & (kxpVar | kxpOut)) && m.params[0].kind != kxtUntyped)
        return DirectResult::None;
    if (viaResultArg(m.resultKind))
        return DirectResult::None;
    ffi_type *t = ffiTypeOf(m.resultKind);
    if (t == &ffi_type_void)
        return DirectResult::Void;
    if (t == &ffi_type_sint32)
        return DirectResult::Int32;
    if (t == &ffi_type_uint8)
        return DirectResult::Byte;
    if (t == &ffi_type_pointer)
        return DirectResult::Pointer;
    return DirectResult::None;
}

template <class R> R callDirect(const void *code, void *self, int32_t count, void *arg)
{
    if (count == 0)
        return reinterpret_cast<R(KXRB_CALL *)(void *)>(const_cast<void *>(code))(self);
    return reinterpret_cast<R(KXRB_CALL *)(void *, void *)>(const_cast<void *>(code))(self, arg);
}

// A direct call of one of the simple shapes, its result widened to a register word as libffi
// gives it (an address as its integer).
ffi_arg callDirectWord(const void *code, DirectResult direct, void *self, int32_t count, void *arg)
{
    switch (direct) {
    case DirectResult::Void:
        callDirect<void>(code, self, count, arg);
        return 0;
    case DirectResult::Int32:
        return ffi_arg(callDirect<int32_t>(code, self, count, arg));
    case DirectResult::Byte:
        return ffi_arg(callDirect<uint8_t>(code, self, count, arg));
    default:
        return ffi_arg(reinterpret_cast<uintptr_t>(callDirect<void *>(code, self, count, arg)));
    }
}

std::u16string qualifiedName(const KxClassDescriptor *d)
{
    std::u16string s = d->unitName ? d->unitName : u"";
    s += u'.';
    s += d->className ? d->className : u"";
    return s;
}

std::unordered_map<std::u16string, const KxClassDescriptor *> &typeDescriptions()
{
    static std::unordered_map<std::u16string, const KxClassDescriptor *> map;
    return map;
}

TypeContext *g_shared = nullptr;

// Native storage for one argument; strings made for the call are released afterwards.
struct ArgSlot {
    union {
        int32_t i32;
        int64_t i64;
        uint8_t u8;
        uint16_t u16;
        double d;
        long double ld;
        void *p;
        KxStr s;
        KxAnsiStr a;
    } v;
    KxVariant variant;   // variant parameters
    KxMethod method;     // method parameters
    void *ref = nullptr; // what goes to the call for by-reference parameters
    KxStr ownedStr = nullptr;
    KxAnsiStr ownedAnsi = nullptr;
    bool ownsVariant = false;

    ArgSlot()
    {
        std::memset(&v, 0, sizeof v);
        kxVariantInit(&variant);
        method = {nullptr, nullptr};
    }
    ArgSlot(const ArgSlot &) = delete;
    ArgSlot &operator=(const ArgSlot &) = delete;
    ~ArgSlot()
    {
        kxStrRelease(ownedStr);
        kxAnsiRelease(ownedAnsi);
        if (ownsVariant)
            kxVariantClear(&variant);
    }
};

bool isAddressKind(int32_t kind)
{
    return kind == kxtObject || kind == kxtInterface || kind == kxtClassRef || kind == kxtPointer ||
           kind == kxtMethod || kind == kxtProcedure;
}

// Fills slot with the argument converted to the parameter's kind. Returns whether the
// value had exactly the parameter's type (required for by-reference parameters).
bool convertArgument(const KxVariant &arg, const KxParamInfo &param, ArgSlot &slot)
{
    const int32_t kind = param.kind;
    const uint16_t vt = arg.vt & kxvarTypeMask;
    using namespace kx::variants;

    if (isAddressKind(kind)) {
        int64_t address = 0;
        bool ok = integerValue(arg, address);
        if (kind == kxtMethod) {
            // A method-pointer argument travels as the address of a {code, data} pair.
            slot.v.p = reinterpret_cast<void *>(intptr_t(address));
        } else {
            slot.v.p = reinterpret_cast<void *>(intptr_t(address));
        }
        return ok;
    }

    switch (kind) {
    case kxtVariant:
        kxVariantCopy(&slot.variant, &arg);
        slot.ownsVariant = true;
        slot.v.p = &slot.variant;
        return true;
    case kxtInteger:
    case kxtEnum:
    case kxtInt64:
    case kxtByte: {
        int64_t x = 0;
        bool exact = false;
        if (isIntegerType(vt)) {
            integerValue(arg, x);
            exact = (kind == kxtInt64 && vt == kxvarInt64) ||
                    ((kind == kxtInteger || kind == kxtEnum) && vt == kxvarInteger) ||
                    (kind == kxtByte && vt == kxvarByte);
        }
        if (kind == kxtInt64)
            slot.v.i64 = x;
        else if (kind == kxtByte)
            slot.v.u8 = uint8_t(x);
        else
            slot.v.i32 = int32_t(x);
        return exact;
    }
    case kxtBoolean:
        slot.v.u8 = (vt == kxvarBoolean && arg.vBoolean != 0) ? 1 : 0;
        return vt == kxvarBoolean;
    case kxtChar:
        if (isTextType(vt)) {
            std::u16string t = textValue(arg);
            slot.v.u16 = t.size() == 1 ? t[0] : 0;
            return t.size() == 1;
        }
        return false;
    case kxtDouble:
    case kxtDateTime:
    case kxtExtended:
    case kxtCurrency: {
        long double x = 0;
        bool fits = isFloatLikeType(vt);
        if (fits)
            x = floatValue(arg);
        if (kind == kxtCurrency)
            slot.v.i64 = vt == kxvarCurrency ? arg.vCurrency : int64_t(x * 10000.0L);
        else if (kind == kxtExtended)
            slot.v.ld = x;
        else
            slot.v.d = double(x);
        return (kind == kxtDouble && vt == kxvarDouble) ||
               (kind == kxtDateTime && vt == kxvarDate) ||
               (kind == kxtCurrency && vt == kxvarCurrency);
    }
    case kxtString:
        if (vt == kxvarUString) {
            slot.v.s = arg.vUString;
            return true;
        }
        if (isTextType(vt)) {
            std::u16string t = textValue(arg);
            slot.ownedStr = kxStrNew(t.data(), int32_t(t.size()));
            slot.v.s = slot.ownedStr;
            return vt == kxvarOleStr;
        }
        return false;
    case kxtAnsiString:
        if (vt == kxvarString) {
            slot.v.a = arg.vString;
            return true;
        }
        if (isTextType(vt)) {
            std::string a = ansiValue(arg);
            slot.ownedAnsi = kxAnsiNew(a.data(), int32_t(a.size()));
            slot.v.a = slot.ownedAnsi;
        }
        return false;
    default: // untyped
        return false;
    }
}

kxrb::Variant resultToVariant(int32_t kind, const void *value)
{
    kxrb::Variant r;
    KxVariant *v = r.get();
    switch (kind) {
    case kxtVoid:
        break;
    case kxtInteger:
    case kxtEnum:
        kxVariantSetInteger(v, *static_cast<const int32_t *>(value));
        break;
    case kxtInt64:
        kxVariantSetInt64(v, *static_cast<const int64_t *>(value));
        break;
    case kxtByte:
        v->vt = kxvarByte;
        v->vByte = *static_cast<const uint8_t *>(value);
        break;
    case kxtBoolean:
        kxVariantSetBoolean(v, *static_cast<const uint8_t *>(value) != 0);
        break;
    case kxtChar: {
        char16_t c = *static_cast<const uint16_t *>(value);
        KxStr s = kxStrNew(&c, 1);
        kxVariantSetStr(v, s);
        kxStrRelease(s);
        break;
    }
    case kxtDouble:
        kxVariantSetDouble(v, *static_cast<const double *>(value));
        break;
    case kxtDateTime:
        kxVariantSetDate(v, *static_cast<const double *>(value));
        break;
    case kxtExtended:
        kxVariantSetDouble(v, double(*static_cast<const long double *>(value)));
        break;
    case kxtCurrency:
        kxVariantSetCurrency(v, *static_cast<const int64_t *>(value));
        break;
    case kxtString:
        kxVariantSetStr(v, *static_cast<const KxStr *>(value));
        break;
    case kxtAnsiString:
        kxVariantClear(v);
        v->vt = kxvarString;
        v->vString = static_cast<KxAnsiStr>(kxStrAddRefRaw(*static_cast<const KxAnsiStr *>(value)));
        break;
    case kxtVariant:
        kxVariantCopy(v, static_cast<const KxVariant *>(value));
        break;
    case kxtMethod:
        kxVariantSetPointer(v, static_cast<const KxMethod *>(value)->code);
        break;
    default: // references of every kind become pointer-sized integers
        kxVariantSetPointer(v, *static_cast<void *const *>(value));
        break;
    }
    return r;
}

// The argument of a direct call when it needs no slot of its own: a text variant for a text
// parameter, or an integer for an address parameter, passed by value. It is what the slot
// would pass (convertArgument above), taken straight from the variant.
bool plainArgument(const KxVariant &value, const KxParamInfo &param, void *&arg)
{
    if (param.flags & (kxpVar | kxpOut))
        return false;
    if (param.kind == kxtString) {
        if (value.vt != kxvarUString)
            return false;
        arg = value.vUString;
        return true;
    }
    if (param.kind == kxtObject || param.kind == kxtPointer || param.kind == kxtClassRef) {
        int64_t address = 0;
        if (!kx::variants::integerValue(value, address))
            return false;
        arg = reinterpret_cast<void *>(intptr_t(address));
        return true;
    }
    return false;
}

// A direct call whose argument needs nothing set up or released: what a dataset's FindField
// and Next by name come to on every record.
kxrb::Variant callPlain(const KxMethodInfo &m, DirectResult direct, void *self, int32_t count,
                        void *arg)
{
    const ffi_arg word = callDirectWord(m.code, direct, self, count, arg);
    switch (direct) {
    case DirectResult::Void:
        return resultToVariant(m.resultKind, nullptr);
    case DirectResult::Int32: {
        const int32_t x = int32_t(word);
        return resultToVariant(m.resultKind, &x);
    }
    case DirectResult::Byte: {
        const uint8_t x = uint8_t(word);
        return resultToVariant(m.resultKind, &x);
    }
    default: {
        void *const x = reinterpret_cast<void *>(uintptr_t(word));
        return resultToVariant(m.resultKind, &x);
    }
    }
}

const KxMethodInfo *findMethod(const KxClassDescriptor *desc, std::u16string_view name,
                               int32_t count, bool &nameSeen)
{
    // Two ASCII first letters that differ without regard to case rule a name out before the
    // full comparison (which measures the described name first): a class chain has dozens
    // of methods, and a report calls some by name on every record.
    auto lowerAscii = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    const bool asciiFirst = !name.empty() && name[0] < 0x80;
    const char16_t first = asciiFirst ? lowerAscii(name[0]) : u'\0';
    for (const KxClassDescriptor *d = desc; d; d = d->parent) {
        for (int32_t i = 0; i < d->methodCount; ++i) {
            const KxMethodInfo &m = d->methods[i];
            if (!m.name)
                continue;
            if (asciiFirst && m.name[0] < 0x80 && lowerAscii(m.name[0]) != first)
                continue;
            if (!rtl::SameText(name, m.name))
                continue;
            nameSeen = true;
            if (m.paramCount == count)
                return &m;
        }
    }
    return nullptr;
}

// Methods already found by name. A class descriptor is immutable and lives as long as its
// class, so (descriptor, name text, argument count) always finds the same method; the text is
// compared in full before an entry answers. The table is direct-mapped and small: a report
// calls a handful of methods by name on every record (a dataset's FindField above all), and
// each search walks the dozens of methods of the class chain.
class MethodCache
{
  public:
    const detail::FoundMethod *find(const KxClassDescriptor *desc, std::u16string_view name,
                                    int32_t count) const
    {
        if (name.size() > kMaxName)
            return nullptr;
        const Entry &e = m_entries[slotOf(desc, name, count)];
        if (e.desc == desc && e.count == count && e.length == name.size() &&
            std::memcmp(e.name, name.data(), name.size() * sizeof(char16_t)) == 0)
            return &e.found;
        return nullptr;
    }
    void remember(const KxClassDescriptor *desc, std::u16string_view name, int32_t count,
                  const detail::FoundMethod &found)
    {
        if (name.size() > kMaxName)
            return;
        Entry &e = m_entries[slotOf(desc, name, count)];
        e.desc = desc;
        e.count = count;
        e.length = uint32_t(name.size());
        std::memcpy(e.name, name.data(), name.size() * sizeof(char16_t));
        e.found = found;
    }
    void clear()
    {
        for (Entry &e : m_entries)
            e.desc = nullptr;
    }

  private:
    static constexpr size_t kMaxName = 40, kSlots = 64;
    struct Entry {
        const KxClassDescriptor *desc = nullptr;
        detail::FoundMethod found;
        int32_t count = 0;
        uint32_t length = 0;
        char16_t name[kMaxName];
    };
    static size_t slotOf(const KxClassDescriptor *desc, std::u16string_view name, int32_t count)
    {
        size_t h = (reinterpret_cast<uintptr_t>(desc) >> 4) ^ (name.size() << 2) ^ size_t(count);
        if (!name.empty())
            h ^= size_t(name[0]) * 5u + size_t(name.back()) * 3u;
        return h & (kSlots - 1);
    }
    Entry m_entries[kSlots];
};

} // namespace

struct TypeContext::Impl {
    std::unordered_map<const KxMethodInfo *, std::unique_ptr<PreparedCall>> calls;
    MethodCache methods;
};

TypeContext::TypeContext() : m_impl(std::make_unique<Impl>()) {}
TypeContext::~TypeContext() = default;

detail::FoundMethod TypeContext::lookUp(const KxClassDescriptor *desc, std::u16string_view name,
                                        int32_t count, bool &nameSeen)
{
    if (const detail::FoundMethod *f = m_impl->methods.find(desc, name, count))
        return *f;
    detail::FoundMethod f;
    f.method = findMethod(desc, name, count, nameSeen);
    if (f.method) {
        f.callShape = int32_t(directResultOf(*f.method, count));
        m_impl->methods.remember(desc, name, count, f);
    }
    return f;
}

void TypeContext::forgetMethods()
{
    m_impl->methods.clear();
}

const detail::PreparedCall &TypeContext::prepare(const KxMethodInfo &method)
{
    auto &slot = m_impl->calls[&method];
    if (slot)
        return *slot;
    auto call = std::make_unique<PreparedCall>();
    call->argTypes.push_back(&ffi_type_pointer); // the instance
    for (int32_t i = 0; i < method.paramCount; ++i) {
        const KxParamInfo &p = method.params[i];
        bool byRef = (p.flags & (kxpVar | kxpOut)) != 0 || p.kind == kxtUntyped;
        call->argTypes.push_back(byRef ? &ffi_type_pointer : ffiTypeOf(p.kind));
    }
    call->resultArg = viaResultArg(method.resultKind);
    if (call->resultArg) {
        call->argTypes.push_back(&ffi_type_pointer);
        call->returnType = &ffi_type_void;
    } else {
        call->returnType = ffiTypeOf(method.resultKind);
    }
    if (ffi_prep_cif(&call->cif, FFI_DEFAULT_ABI, unsigned(call->argTypes.size()), call->returnType,
                     call->argTypes.data()) != FFI_OK)
        kx::raise("EInsufficientRtti", u"Niewystarczająca definicja RTTI dla tej klasy aby "
                                       u"wywołać metodę!");
    slot = std::move(call);
    return *slot;
}

void CreateSharedContext()
{
    if (!g_shared) {
        try {
            g_shared = new TypeContext();
        } catch (...) {
            g_shared = nullptr; // every invocation then uses a temporary context
        }
    }
}

void ReleaseSharedContext()
{
    delete g_shared;
    g_shared = nullptr;
}

bool SharedContextExists()
{
    return g_shared != nullptr;
}

void RegisterTypeDescription(std::u16string_view qualifiedName, const KxClassDescriptor *desc)
{
    typeDescriptions()[std::u16string(qualifiedName)] = desc;
    // Methods found through a description it replaces must be looked up again.
    if (g_shared)
        g_shared->forgetMethods();
}

void UnregisterTypeDescription(std::u16string_view qualifiedName)
{
    typeDescriptions().erase(std::u16string(qualifiedName));
    // The description may be freed now: nothing found through it may answer again.
    if (g_shared)
        g_shared->forgetMethods();
}

kxrb::Variant InvokeByName(void *obj, std::u16string_view method, const KxVariant *args,
                           int32_t count, bool *found)
{
    // Without a described method the result is an empty text.
    const auto noResult = [] { return kxrb::Variant::ofText(kxrb::Text()); };
    if (found)
        *found = false;

    std::unique_ptr<TypeContext> temporary;
    TypeContext *ctx = g_shared;
    if (!ctx) {
        temporary = std::make_unique<TypeContext>();
        ctx = temporary.get();
    }

    const KxClassDescriptor *desc = kxClassOf(obj);
    if (!desc)
        return noResult();
    // Named in the error only: not copied for every call.
    const char16_t *const className = desc->className ? desc->className : u"";
    if (desc->methodCount < 0) {
        auto it = typeDescriptions().find(qualifiedName(desc));
        if (it == typeDescriptions().end())
            return noResult();
        desc = it->second;
    }

    bool nameSeen = false;
    const detail::FoundMethod choice = ctx->lookUp(desc, method, count, nameSeen);
    const KxMethodInfo *m = choice.method;
    if (!m) {
        if (found)
            return noResult();
        std::u16string msg = u"Brak metody ";
        msg += method;
        msg += u" z taka ilością parametrów dla klasy ";
        msg += className;
        msg += u' ';
        kx::raise("EInsufficientRtti", msg);
    }

    if (choice.callShape != int32_t(DirectResult::None) && m->code) {
        void *arg = nullptr;
        if (count == 0 || plainArgument(args[0], m->params[0], arg)) {
            kxrb::Variant result = callPlain(*m, DirectResult(choice.callShape), obj, count, arg);
            if (found)
                *found = true;
            return result;
        }
    }

    // The usual few arguments live on the stack (only as many slots as there are arguments
    // are set up); more get storage of their own.
    constexpr int32_t kLocalArgs = 4;
    struct LocalSlots {
        alignas(ArgSlot) unsigned char raw[kLocalArgs][sizeof(ArgSlot)];
        int32_t n = 0;
        ArgSlot &add() { return *new (raw[n++]) ArgSlot(); }
        ~LocalSlots()
        {
            while (n > 0)
                std::launder(reinterpret_cast<ArgSlot *>(raw[--n]))->~ArgSlot();
        }
    } localSlots;
    void *localValues[kLocalArgs + 2];
    std::unique_ptr<ArgSlot[]> moreSlots;
    std::vector<void *> moreValues;
    void **valueArray = localValues;
    if (count > kLocalArgs) {
        moreSlots = std::make_unique<ArgSlot[]>(size_t(count));
        moreValues.resize(size_t(count) + 2);
        valueArray = moreValues.data();
    }
    size_t valueCount = 0;
    auto pushValue = [&](void *v) { valueArray[valueCount++] = v; };
    void *self = obj;
    pushValue(&self);
    for (int32_t i = 0; i < count; ++i) {
        const KxParamInfo &p = m->params[i];
        ArgSlot &slot = moreSlots ? moreSlots[size_t(i)] : localSlots.add();
        bool exact = convertArgument(args[i], p, slot);
        if (p.kind == kxtUntyped) {
            // An untyped parameter receives a reference to the argument's data.
            slot.ref = const_cast<void *>(static_cast<const void *>(&args[i].vInteger));
            pushValue(&slot.ref);
        } else if (p.flags & (kxpVar | kxpOut)) {
            if (!exact && p.kind != kxtVariant) {
                std::u16string msg = u"Niezgodność typów argumentów dla argumentu #";
                for (char c : std::to_string(i + 1))
                    msg += char16_t(c);
                kx::raise("EInvalidCast", msg);
            }
            // The method gets the address of our converted copy; its changes stay there.
            slot.ref = (p.kind == kxtVariant) ? static_cast<void *>(&slot.variant)
                                              : static_cast<void *>(&slot.v);
            pushValue(&slot.ref);
        } else {
            pushValue(&slot.v);
        }
    }
    if (!m->code)
        kx::raise("EInsufficientRtti",
                  u"Niewystarczająca definicja RTTI dla tej klasy aby wywołać metodę!");

    const auto direct = DirectResult(choice.callShape);
    const PreparedCall *call = direct == DirectResult::None ? &ctx->prepare(*m) : nullptr;
    const bool resultArg = call && call->resultArg;
    union {
        ffi_arg word;
        int64_t i64;
        double d;
        long double ld;
        void *p;
        KxStr s;
        KxAnsiStr a;
        KxMethod method;
        uint8_t raw[32];
    } ret;
    std::memset(&ret, 0, sizeof ret);
    KxVariant variantResult;
    kxVariantInit(&variantResult);
    void *resultPtr = (m->resultKind == kxtVariant) ? static_cast<void *>(&variantResult)
                                                    : static_cast<void *>(&ret);
    if (resultArg)
        pushValue(&resultPtr);

    if (call) {
        ffi_call(const_cast<ffi_cif *>(&call->cif), FFI_FN(m->code), resultArg ? nullptr : &ret,
                 valueArray);
    } else {
        void *arg = nullptr;
        if (count == 1)
            std::memcpy(&arg, valueArray[1], sizeof arg);
        const ffi_arg word = callDirectWord(m->code, direct, self, count, arg);
        if (direct == DirectResult::Pointer)
            ret.p = reinterpret_cast<void *>(uintptr_t(word));
        else
            ret.word = word;
    }

    // Narrow integer returns come back widened to a full register word.
    int32_t i32;
    uint8_t u8;
    uint16_t u16;
    const void *value = &ret;
    switch (m->resultKind) {
    case kxtInteger:
    case kxtEnum:
        i32 = int32_t(ret.word);
        value = &i32;
        break;
    case kxtByte:
    case kxtBoolean:
        u8 = uint8_t(ret.word);
        value = &u8;
        break;
    case kxtChar:
        u16 = uint16_t(ret.word);
        value = &u16;
        break;
    case kxtVariant:
        value = &variantResult;
        break;
    default:
        break;
    }
    kxrb::Variant result = resultToVariant(m->resultKind, value);
    if (resultArg) {
        if (m->resultKind == kxtString)
            kxStrRelease(ret.s);
        else if (m->resultKind == kxtAnsiString)
            kxAnsiRelease(ret.a);
        else if (m->resultKind == kxtInterface && ret.p) {
            // The reference the method handed us is ours; the variant keeps only the address.
            static_cast<IKxUnknown *>(ret.p)->Release();
        }
    }
    if (m->resultKind == kxtVariant)
        kxVariantClear(&variantResult);
    if (found)
        *found = true;
    return result;
}

} // namespace uRTTI
