/*
 * Host objects by class name (see object_factory.h).
 */
#include "data/object_factory.h"

#include <functional>
#include <memory>

#include "data/data_links.h"
#include "data/data_source.h"
#include "data/database.h"
#include "data/host_data.h"
#include "data/id_resolver.h"
#include "data/query.h"
#include "data/transaction.h"
#include "data/values.h"

namespace kxhost
{

namespace
{

// Pairs a class descriptor, used for matching the name, with the function that creates an instance
// of that class.
struct Maker {
    const KxClassDescriptor *cls;
    std::function<HostObject *()> make;
};

template <class T> Maker maker()
{
    return {T::classDescriptor(), [] { return new T(); }};
}

bool matches(std::u16string_view name, const KxClassDescriptor *cls)
{
    std::u16string bare(cls->className);
    if (sameIdentifier(name, bare))
        return true;
    // The bare name has failed, so the unit is put in front: "kxHostData.TGetIDNumer" matches
    // here, in whatever case it is written.
    std::u16string qualified = std::u16string(cls->unitName) + u"." + bare;
    return sameIdentifier(name, qualified);
}

} // namespace

HostObject *createHostObject(std::u16string_view className, const KxVariant *args, int32_t count)
{
    if (sameIdentifier(className, u"zg_FirmaDatabase"))
        return HostData::instance().companyDatabase();
    if (sameIdentifier(className, u"zg_SystemDatabase"))
        return HostData::instance().systemDatabase();

    // Built at the first call that gets past the two database names, then kept. The search takes
    // the first match.
    static const Maker makers[] = {
        maker<TkxQuery>(),       maker<TkxTable>(),           maker<TkxDatabase>(),
        maker<TkxTransaction>(), maker<TppChildDataSource>(), maker<TDataSource>(),
        maker<TFieldDataLink>(), maker<TKXppDBDataLink>(),    maker<TGetIDNumer>(),
    };
    for (const Maker &m : makers) {
        if (!matches(className, m.cls))
            continue;
        HostObject *obj = m.make();
        // TGetIDNumer derives from HostObject directly, not from HostComponent, so it fails this
        // cast and is returned without an owner.
        if (auto *c = dynamic_cast<HostComponent *>(obj); c && args && count > 0) {
            std::optional<int64_t> owner = variantInteger(args[0]);
            // UString and OleStr variants are excluded even if they yield an integer, so a string
            // of digits does not become an owner address. The address is stored here, not
            // followed.
            if (owner && args[0].vt != kxvarUString && args[0].vt != kxvarOleStr)
                c->setOwner(reinterpret_cast<void *>(intptr_t(*owner)));
        }
        return obj;
    }
    return nullptr;
}

} // namespace kxhost
