// Host object creation by class name, the query tag counter and interface queries.
#include "data/HostObjects.h"

#include <climits>
#include <vector>

#include "bridge/VariantValues.h"
#include "bridge/kxGlobal.h"
#include "data/DB_RTTI.h"
#include "rtl/casemap.h"

namespace DB_RTTI
{

namespace
{

// Holds the last Tag given to a query, so a value of 0 means the next query gets 1.
int32_t g_queryTagCounter = 0;

} // namespace

void *IntOrgCreate(std::u16string_view className, const KxVariant *args, int32_t count)
{
    // The host receives OLE-compatible values: texts travel as OLE strings.
    std::vector<kxrb::Variant> ole;
    ole.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const KxVariant &a = args[i];
        kxrb::Variant v;
        if (a.vt == kxvarUString || a.vt == kxvarString) {
            std::u16string t = kx::variants::toText(a);
            v.get()->vt = kxvarOleStr;
            v.get()->vOleStr = kxOleStrNew(t.data(), int32_t(t.size()));
        } else {
            v = kxrb::Variant(a);
        }
        ole.push_back(std::move(v));
    }
    // The host receives a pointer into ole, so the vector must live until the call returns. An
    // empty list goes over as null because front() needs at least one element.
    void *obj = kxGlobal::kxCrateOrginObject(kxrb::Text(className),
                                             ole.empty() ? nullptr : ole.front().get(), count);
    // The class name matches in any letter case, and a failed creation uses up no tag.
    if (obj && rtl::SameText(className, u"TkxQuery")) {
        // Restarting before the increment avoids signed overflow: after INT32_MAX the next tag is
        // 1.
        if (g_queryTagCounter == INT32_MAX)
            g_queryTagCounter = 0;
        ++g_queryTagCounter;
        WriteHostProperty(obj, u"Tag", kxrb::Variant::ofInt(g_queryTagCounter));
    }
    return obj;
}

void FreeHostObject(void *obj)
{
    IntOrgFunction(obj, u"Free", nullptr, 0);
}

int32_t QueryTagCounterValue()
{
    return g_queryTagCounter;
}
void SetQueryTagCounter(int32_t value)
{
    g_queryTagCounter = value;
}

void *QueryInterfaceOf(void *obj, const KxGUID &iid)
{
    // The walk goes from the object's own class to its ancestors, so a derived class's entry wins
    // over an inherited one.
    for (const KxClassDescriptor *d = kxClassOf(obj); d; d = d->parent)
        for (int32_t i = 0; i < d->interfaceCount; ++i)
            if (kxGuidEqual(&d->interfaces[i].iid, &iid) && d->interfaces[i].get)
                return d->interfaces[i].get(obj);
    return nullptr;
}

QueryRef GetQueryOf(void *obj)
{
    // The reference added by the query passes to QueryRef, whose destructor releases it.
    return QueryRef(static_cast<IKXQuery *>(QueryInterfaceOf(obj, IID_IKXQuery)));
}

} // namespace DB_RTTI
