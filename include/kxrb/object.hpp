/*
 * kxRBcore SDK, C++ part: the boundary object base, the boundary exception, owning
 * wrappers for texts and variants, and a builder for class descriptors.
 *
 * A C++ host describes its classes with kxrb::ClassBuilder so that the library can read
 * their properties and call their methods by name; the library describes its own classes
 * the same way. Everything here is header-only: a host compiles it, it never links it.
 */
#ifndef KXRB_OBJECT_HPP
#define KXRB_OBJECT_HPP

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "kxrb/types.h"

namespace kxrb
{

/* Base of every object that crosses the boundary. It must be the primary (first) base so
 * that an object reference is its address and kxClassOf finds this function in slot 0. */
class KxObject
{
  public:
    virtual const KxClassDescriptor *KXRB_CALL kxClass() const = 0;

  protected:
    ~KxObject() = default;
};

/* ---- UTF-16 / UTF-8 conversion for the helpers below ----------------------------------*/
/* UTF-8 to UTF-16 into out, which holds at least s.size() units (a four-byte sequence gives
 * two units, never more units than bytes); a bad lead byte gives U+FFFD, a cut sequence gives
 * U+FFFD and ends the text. Returns the number of units written. */
inline size_t utf8ToUtf16Into(std::string_view s, char16_t *out)
{
    char16_t *o = out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        uint32_t cp;
        int n;
        if (c < 0x80) {
            *o++ = c;
            ++i;
            continue;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07;
            n = 4;
        } else {
            *o++ = 0xFFFD;
            ++i;
            continue;
        }
        if (i + n > s.size()) {
            *o++ = 0xFFFD;
            break;
        }
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *o++ = char16_t(0xD800 + (cp >> 10));
            *o++ = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            *o++ = char16_t(cp);
        }
    }
    return size_t(o - out);
}

inline std::u16string utf8ToUtf16(std::string_view s)
{
    std::u16string out(s.size(), u'\0');
    out.resize(utf8ToUtf16Into(s, out.data()));
    return out;
}

inline std::string utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80)
            out.push_back(char(cp));
        else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

/* ---- Owning text handle ----------------------------------------------------------------*/
class Text
{
  public:
    Text() = default;
    Text(std::u16string_view s) : m_s(kxStrNew(s.data(), int32_t(s.size()))) {}
    Text(const char16_t *z) : m_s(kxStrFromZ(z)) {}
    static Text fromUtf8(std::string_view s) { return Text(utf8ToUtf16(s)); }
    /* Takes over a reference the caller owns. */
    static Text adopt(KxStr s)
    {
        Text t;
        t.m_s = s;
        return t;
    }
    /* Adds a reference to a borrowed handle. */
    static Text borrow(KxStr s) { return adopt(kxStrAddRef(s)); }
    Text(const Text &o) : m_s(kxStrAddRef(o.m_s)) {}
    Text(Text &&o) noexcept : m_s(o.m_s) { o.m_s = nullptr; }
    Text &operator=(Text o) noexcept
    {
        std::swap(m_s, o.m_s);
        return *this;
    }
    ~Text() { kxStrRelease(m_s); }

    KxStr get() const { return m_s; }
    KxStr *out()
    {
        kxStrRelease(m_s);
        m_s = nullptr;
        return &m_s;
    } /* for result arguments */
    KxStr *inout() { return &m_s; }
    KxStr release()
    {
        KxStr s = m_s;
        m_s = nullptr;
        return s;
    }
    int32_t size() const { return kxStrLength(m_s); }
    bool empty() const { return m_s == nullptr; }
    std::u16string_view view() const
    {
        return m_s ? std::u16string_view(m_s, size_t(size())) : std::u16string_view();
    }
    std::u16string str() const { return std::u16string(view()); }
    std::string utf8() const { return utf16ToUtf8(view()); }
    friend bool operator==(const Text &a, const Text &b) { return a.view() == b.view(); }

  private:
    KxStr m_s = nullptr;
};

/* ---- Owning variant --------------------------------------------------------------------*/
class Variant
{
  public:
    Variant() { kxVariantInit(&m_v); }
    Variant(const KxVariant &v)
    {
        kxVariantInit(&m_v);
        kxVariantCopy(&m_v, &v);
    }
    Variant(const Variant &o) : Variant(o.m_v) {}
    Variant(Variant &&o) noexcept : m_v(o.m_v) { kxVariantInit(&o.m_v); }
    Variant &operator=(const Variant &o)
    {
        kxVariantCopy(&m_v, &o.m_v);
        return *this;
    }
    Variant &operator=(Variant &&o) noexcept
    {
        std::swap(m_v, o.m_v);
        return *this;
    }
    /* Only a value holding a reference has anything to release. */
    ~Variant()
    {
        if (kxVariantHoldsReference(&m_v))
            kxVariantClear(&m_v);
    }
    static Variant ofInt(int32_t x)
    {
        Variant v;
        kxVariantSetInteger(&v.m_v, x);
        return v;
    }
    static Variant ofInt64(int64_t x)
    {
        Variant v;
        kxVariantSetInt64(&v.m_v, x);
        return v;
    }
    static Variant ofDouble(double x)
    {
        Variant v;
        kxVariantSetDouble(&v.m_v, x);
        return v;
    }
    static Variant ofBool(bool x)
    {
        Variant v;
        kxVariantSetBoolean(&v.m_v, x);
        return v;
    }
    static Variant ofText(const Text &t)
    {
        Variant v;
        kxVariantSetStr(&v.m_v, t.get());
        return v;
    }
    static Variant ofPointer(const void *p)
    {
        Variant v;
        kxVariantSetPointer(&v.m_v, p);
        return v;
    }
    KxVariant *get() { return &m_v; }
    const KxVariant *get() const { return &m_v; }
    KxVariant release()
    {
        KxVariant v = m_v;
        kxVariantInit(&m_v);
        return v;
    }
    uint16_t type() const { return m_v.vt; }

  private:
    KxVariant m_v;
};

/* ---- The boundary exception ------------------------------------------------------------
 * Errors cross the boundary as this one class, whichever side raised them. It carries the
 * library's exception class name ("EConvertError", "EDatabaseError", ...) and the UTF-16
 * message. All members are inline and the class has default visibility, so host and
 * library see the same type and can catch each other's errors. */
class KXRB_VISIBLE KxException : public std::exception
{
  public:
    KxException(const char *className, std::u16string_view message)
    {
        setClass(className);
        m_message = kxStrNew(message.data(), int32_t(message.size()));
        setWhat();
    }
    KxException(const KxException &o) : std::exception(o)
    {
        std::memcpy(m_class, o.m_class, sizeof m_class);
        m_message = kxStrAddRef(o.m_message);
        setWhat();
    }
    KxException &operator=(const KxException &o)
    {
        if (this != &o) {
            std::memcpy(m_class, o.m_class, sizeof m_class);
            kxStrAssign(&m_message, o.m_message);
            setWhat();
        }
        return *this;
    }
    ~KxException() override
    {
        kxStrRelease(m_message);
        std::free(m_what);
    }
    const char *what() const noexcept override { return m_what ? m_what : m_class; }
    const char *className() const noexcept { return m_class; }
    /* Borrowed handle of the message text. */
    KxStr message() const noexcept { return m_message; }
    std::u16string_view messageView() const noexcept
    {
        return m_message ? std::u16string_view(m_message, size_t(kxStrLength(m_message)))
                         : std::u16string_view();
    }

  protected:
    void setMessage(std::u16string_view message)
    {
        kxStrRelease(m_message);
        m_message = kxStrNew(message.data(), int32_t(message.size()));
        setWhat();
    }

  private:
    void setClass(const char *className)
    {
        std::strncpy(m_class, className ? className : "Exception", sizeof m_class - 1);
        m_class[sizeof m_class - 1] = 0;
    }
    void setWhat()
    {
        std::free(m_what);
        std::string w = utf16ToUtf8(messageView());
        m_what = static_cast<char *>(std::malloc(w.size() + 1));
        if (m_what)
            std::memcpy(m_what, w.c_str(), w.size() + 1);
    }

    char m_class[64] = {};
    KxStr m_message = nullptr;
    char *m_what = nullptr;
};

/* ---- Class descriptor builder ----------------------------------------------------------*/
namespace detail
{

template <class T> struct Kind;
template <> struct Kind<int32_t> {
    static constexpr int32_t value = kxtInteger;
};
template <> struct Kind<int64_t> {
    static constexpr int32_t value = kxtInt64;
};
template <> struct Kind<uint8_t> {
    static constexpr int32_t value = kxtByte;
};
template <> struct Kind<bool> {
    static constexpr int32_t value = kxtBoolean;
};
template <> struct Kind<char16_t> {
    static constexpr int32_t value = kxtChar;
};
template <> struct Kind<double> {
    static constexpr int32_t value = kxtDouble;
};
template <> struct Kind<long double> {
    static constexpr int32_t value = kxtExtended;
};
template <> struct Kind<KxStr> {
    static constexpr int32_t value = kxtString;
};
template <> struct Kind<KxAnsiStr> {
    static constexpr int32_t value = kxtAnsiString;
};
template <> struct Kind<KxVariant> {
    static constexpr int32_t value = kxtVariant;
};
template <> struct Kind<void *> {
    static constexpr int32_t value = kxtObject;
};
template <> struct Kind<KxMethod> {
    static constexpr int32_t value = kxtMethod;
};

/* Results of these kinds go through a trailing result argument. */
template <class T>
constexpr bool viaResultArg = std::is_same_v<T, KxStr> || std::is_same_v<T, KxAnsiStr> ||
                              std::is_same_v<T, KxVariant> || std::is_same_v<T, KxMethod>;

/* How a C++ parameter type of a described method maps to the boundary:
 * T (scalar, KxStr, void*)      -> by value, kind of T
 * const KxVariant* / const KxMethod* -> by value of the variant / method kind
 * T* for other T                -> by reference (var) of T's kind */
template <class P> struct Param {
    static constexpr int32_t kind = Kind<P>::value;
    static constexpr int32_t flags = kxpByValue;
};
template <> struct Param<const KxVariant *> {
    static constexpr int32_t kind = kxtVariant;
    static constexpr int32_t flags = kxpByValue;
};
template <> struct Param<const KxMethod *> {
    static constexpr int32_t kind = kxtMethod;
    static constexpr int32_t flags = kxpByValue;
};
template <class P> struct Param<P *> {
    static constexpr int32_t kind = Kind<std::remove_cv_t<P>>::value;
    static constexpr int32_t flags = kxpVar;
};
template <> struct Param<void *> {
    static constexpr int32_t kind = kxtObject;
    static constexpr int32_t flags = kxpByValue;
};
/* Text handles are pointers, but they are passed by value. */
template <> struct Param<KxStr> {
    static constexpr int32_t kind = kxtString;
    static constexpr int32_t flags = kxpByValue;
};
template <> struct Param<KxAnsiStr> {
    static constexpr int32_t kind = kxtAnsiString;
    static constexpr int32_t flags = kxpByValue;
};
/* A text by reference (var). */
template <> struct Param<KxStr *> {
    static constexpr int32_t kind = kxtString;
    static constexpr int32_t flags = kxpVar;
};

template <class C> C *self(void *p)
{
    return static_cast<C *>(static_cast<KxObject *>(p));
}

template <class R> void storeResult(R *result, R value)
{
    if constexpr (std::is_same_v<R, KxStr>) {
        kxStrRelease(*result);
    } else if constexpr (std::is_same_v<R, KxAnsiStr>) {
        kxStrReleaseRaw(*result);
    } else if constexpr (std::is_same_v<R, KxVariant>) {
        kxVariantClear(result);
    }
    *result = value;
}

/* The entry points of a described method M of class C: direct() returns the result,
 * withResult() writes it through a trailing result argument (texts, variants, methods). */
template <auto M, class C, class R, class... A> struct ThunkImpl {
    static constexpr bool resultArg = viaResultArg<R>;
    static R KXRB_CALL direct(void *obj, A... a) { return (self<C>(obj)->*M)(a...); }
    static void KXRB_CALL withResult(void *obj, A... a, R *result)
    {
        storeResult(result, (self<C>(obj)->*M)(a...));
    }
    static void *code()
    {
        if constexpr (resultArg)
            return reinterpret_cast<void *>(&withResult);
        else
            return reinterpret_cast<void *>(&direct);
    }
    static int32_t resultKind()
    {
        if constexpr (std::is_void_v<R>)
            return kxtVoid;
        else
            return Kind<R>::value;
    }
    static std::vector<std::pair<int32_t, int32_t>> params()
    {
        return {{Param<A>::kind, Param<A>::flags}...};
    }
};

template <auto M> struct MethodThunk;
template <class C, class R, class... A, R (C::*M)(A...)>
struct MethodThunk<M> : ThunkImpl<M, C, R, A...> {
};
template <class C, class R, class... A, R (C::*M)(A...) const>
struct MethodThunk<M> : ThunkImpl<M, C, R, A...> {
};

template <auto G> struct Getter;
template <class C, class T, T (C::*G)() const> struct Getter<G> {
    using Type = T;
    static void KXRB_CALL get(void *obj, void *value)
    {
        *static_cast<T *>(value) = (self<C>(obj)->*G)();
    }
};
template <class C, class T, T (C::*G)()> struct Getter<G> {
    using Type = T;
    static void KXRB_CALL get(void *obj, void *value)
    {
        *static_cast<T *>(value) = (self<C>(obj)->*G)();
    }
};

template <auto S> struct Setter;
template <class C, class T, void (C::*S)(T)> struct Setter<S> {
    static void KXRB_CALL set(void *obj, const void *value)
    {
        if constexpr (std::is_same_v<T, const KxVariant *> || std::is_same_v<T, const KxMethod *>)
            (self<C>(obj)->*S)(static_cast<T>(value));
        else
            (self<C>(obj)->*S)(*static_cast<const T *>(value));
    }
};

} // namespace detail

/* Builds a KxClassDescriptor that lives as long as the builder (keep it in a static).
 * Getters return the native value (KxStr: a new reference; KxVariant: an owned value);
 * setters take the native value (KxStr borrowed; variants and methods by const pointer). */
class ClassBuilder
{
  public:
    ClassBuilder(std::u16string_view className, std::u16string_view unitName,
                 const KxClassDescriptor *parent)
        : m_className(className), m_unitName(unitName), m_parent(parent)
    {
    }
    ClassBuilder(const ClassBuilder &) = delete;

    template <auto G> ClassBuilder &property(std::u16string_view name)
    {
        using T = typename detail::Getter<G>::Type;
        addProperty(name, detail::Kind<T>::value, &detail::Getter<G>::get, nullptr);
        return *this;
    }
    template <auto G, auto S> ClassBuilder &property(std::u16string_view name)
    {
        using T = typename detail::Getter<G>::Type;
        addProperty(name, detail::Kind<T>::value, &detail::Getter<G>::get, &detail::Setter<S>::set);
        return *this;
    }
    /* A property with hand-written accessors (kind and native layout as in types.h). */
    ClassBuilder &property(std::u16string_view name, int32_t kind,
                           void(KXRB_CALL *get)(void *, void *),
                           void(KXRB_CALL *set)(void *, const void *))
    {
        addProperty(name, kind, get, set);
        return *this;
    }

    template <auto M>
    ClassBuilder &method(std::u16string_view name,
                         std::initializer_list<std::u16string_view> paramNames = {})
    {
        using T = detail::MethodThunk<M>;
        Method m;
        m.name = std::u16string(name);
        auto ps = T::params();
        auto it = paramNames.begin();
        for (auto &p : ps) {
            m.paramNames.push_back(it != paramNames.end() ? std::u16string(*it++)
                                                          : std::u16string());
            m.params.push_back(KxParamInfo{nullptr, p.first, p.second});
        }
        m.info = KxMethodInfo{nullptr, nullptr, int32_t(ps.size()), T::resultKind(), T::code()};
        m_methods.push_back(std::move(m));
        return *this;
    }
    /* A method with a hand-written entry and parameter list. */
    ClassBuilder &method(std::u16string_view name, std::vector<KxParamInfo> params,
                         int32_t resultKind, void *code)
    {
        Method m;
        m.name = std::u16string(name);
        for (auto &p : params) {
            m.paramNames.push_back(p.name ? std::u16string(p.name) : std::u16string());
            m.params.push_back(p);
        }
        m.info = KxMethodInfo{nullptr, nullptr, int32_t(params.size()), resultKind, code};
        m_methods.push_back(std::move(m));
        return *this;
    }

    template <class C, class I> ClassBuilder &implements(const KxGUID &iid)
    {
        m_interfaces.push_back(KxInterfaceEntry{iid, [](void *obj) -> void * {
                                                    I *i = detail::self<C>(obj);
                                                    i->AddRef();
                                                    return static_cast<void *>(i);
                                                }});
        return *this;
    }

    /* Freezes the tables; call once, after the last addition. */
    const KxClassDescriptor *build()
    {
        for (auto &p : m_properties)
            p.info.name = p.name.c_str();
        m_propInfos.clear();
        for (auto &p : m_properties)
            m_propInfos.push_back(p.info);
        m_methodInfos.clear();
        for (auto &m : m_methods) {
            for (size_t i = 0; i < m.params.size(); ++i)
                m.params[i].name = m.paramNames[i].c_str();
            m.info.name = m.name.c_str();
            m.info.params = m.params.data();
            m_methodInfos.push_back(m.info);
        }
        m_desc.structSize = sizeof(KxClassDescriptor);
        m_desc.className = m_className.c_str();
        m_desc.unitName = m_unitName.c_str();
        m_desc.parent = m_parent;
        m_desc.properties = m_propInfos.data();
        m_desc.propertyCount = int32_t(m_propInfos.size());
        m_desc.methods = m_methodInfos.data();
        m_desc.methodCount = int32_t(m_methodInfos.size());
        m_desc.interfaces = m_interfaces.data();
        m_desc.interfaceCount = int32_t(m_interfaces.size());
        return &m_desc;
    }
    const KxClassDescriptor *descriptor() const { return &m_desc; }

  private:
    struct Property {
        std::u16string name;
        KxPropertyInfo info;
    };
    struct Method {
        std::u16string name;
        std::vector<std::u16string> paramNames;
        std::vector<KxParamInfo> params;
        KxMethodInfo info;
    };
    void addProperty(std::u16string_view name, int32_t kind, void(KXRB_CALL *get)(void *, void *),
                     void(KXRB_CALL *set)(void *, const void *))
    {
        m_properties.push_back(
            Property{std::u16string(name), KxPropertyInfo{nullptr, kind, get, set}});
    }

    std::u16string m_className, m_unitName;
    const KxClassDescriptor *m_parent;
    std::vector<Property> m_properties;
    std::vector<KxPropertyInfo> m_propInfos;
    std::vector<Method> m_methods;
    std::vector<KxMethodInfo> m_methodInfos;
    std::vector<KxInterfaceEntry> m_interfaces;
    KxClassDescriptor m_desc{};
};

} // namespace kxrb

#endif // KXRB_OBJECT_HPP
