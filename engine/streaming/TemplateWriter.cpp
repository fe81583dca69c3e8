// WriteComponent: the component tree into the binary template format.
//
// Defaults come from a freshly constructed instance of each class (made once per class and
// write), so a class states its defaults in one place, its constructor; while it is made,
// ConstructingDefaultsInstance tells constructors to leave the host alone. Owned components
// whose class is not in the class registry are left out: no reader could create them.
#include <map>

#include "engine/streaming/PropertyAccess.h"
#include "engine/streaming/PropertyTypes.h"
#include "engine/streaming/TemplateStream.h"
#include "rtl/casemap.h"
#include "rtl/classregistry.h"
#include "rtl/streams.h"
#include "rtl/tcollection.h"
#include "rtl/tstrings.h"

namespace engine
{

namespace
{

using namespace detail;

thread_local int t_constructingDefaults = 0;

// The factory's instance for defaults, made with ConstructingDefaultsInstance on.
rtl::TComponent *makeDefaultsInstance(rtl::TComponentFactory factory)
{
    struct Scope {
        Scope() { ++t_constructingDefaults; }
        ~Scope() { --t_constructingDefaults; }
    } scope;
    return factory(nullptr);
}

class Writer
{
  public:
    void run(rtl::TComponent *root)
    {
        m_out.signature();
        object(root, 0);
        m_out.endMarker();
    }
    std::vector<uint8_t> &bytes() { return m_out.bytes(); }

  private:
    rtl::TObject *freshOf(rtl::TObject *obj)
    {
        const KxClassDescriptor *cls = obj->ClassType();
        auto it = m_fresh.find(cls);
        if (it != m_fresh.end())
            return it->second.get();
        rtl::Owned<rtl::TComponent> fresh;
        const rtl::TPersistentClassEntry *e = rtl::GetClass(cls->className);
        if (e && e->descriptor == cls && e->factory) {
            try {
                fresh.reset(makeDefaultsInstance(e->factory));
            } catch (const rtl::Exception &) {
                // No defaults for this class: everything is written.
            }
        }
        rtl::TObject *result = fresh.get();
        m_fresh.emplace(cls, std::move(fresh));
        return result;
    }

    void object(rtl::TComponent *c, int depth)
    {
        if (depth > kMaxDepth)
            throw rtl::EWriteError(u"Zbyt głębokie zagnieżdżenie składników: " + c->Name());
        m_out.name(c->ClassName().view(), false, false);
        m_out.name(c->Name().view(), true, false);
        properties(c, freshOf(c), rtl::String(), m_out, depth);
        m_out.byte(vtEnd);
        for (int k = 0; k < c->ComponentCount(); ++k) {
            rtl::TComponent *child = c->Components(k);
            if (!rtl::GetClass(child->ClassName().view()))
                continue;
            m_out.byte(kItemStart);
            object(child, depth + 1);
        }
        m_out.byte(vtEnd);
    }

    static std::vector<uint8_t> encoded(const Value &v)
    {
        BinaryOutput o;
        o.value(v);
        return std::move(o.bytes());
    }

    void properties(rtl::TObject *obj, rtl::TObject *fresh, const rtl::String &prefix,
                    BinaryOutput &out, int depth)
    {
        if (depth > kMaxDepth)
            throw rtl::EWriteError(u"Zbyt głębokie zagnieżdżenie właściwości: " + prefix);
        if (fresh && fresh->ClassType() != obj->ClassType())
            fresh = nullptr;
        const KxClassDescriptor *cls = obj->ClassType();
        const bool isComponent = dynamic_cast<rtl::TComponent *>(obj) != nullptr;
        for (const KxPropertyInfo *p : publishedProperties(cls)) {
            if (isComponent && rtl::AnsiCompareText(p->name, u"Name") == 0)
                continue; // the object header carries it
            if (!IsPropertyStored(cls, p->name))
                continue;
            rtl::String path = prefix + p->name;
            if (p->kind == kxtObject) {
                objectProperty(obj, fresh, *p, path, out, depth);
                continue;
            }
            Value v, f;
            if (!p->set || !getValue(obj, *p, v))
                continue;
            if (fresh && getValue(fresh, *p, f) && encoded(f) == encoded(v))
                continue;
            out.name(path.view(), false, true);
            out.value(v);
        }
    }

    void objectProperty(rtl::TObject *obj, rtl::TObject *fresh, const KxPropertyInfo &p,
                        const rtl::String &path, BinaryOutput &out, int depth)
    {
        rtl::TObject *sub = getObject(obj, p);
        rtl::TObject *freshSub = fresh ? getObject(fresh, p) : nullptr;
        auto *component = dynamic_cast<rtl::TComponent *>(sub);
        if (p.set && (component || !sub)) {
            // A reference to another component, by name.
            auto *freshComponent = dynamic_cast<rtl::TComponent *>(freshSub);
            rtl::String name = component ? component->Name() : rtl::String();
            rtl::String freshName = freshComponent ? freshComponent->Name() : rtl::String();
            if (fresh && name == freshName && bool(component) == bool(freshComponent))
                return;
            if (component && name.isEmpty())
                return; // an unnamed component cannot be referred to
            if (!component && !fresh)
                return;
            Value v;
            v.tag = component ? vtReference : vtNil;
            v.s = name;
            out.name(path.view(), false, true);
            out.value(v);
            return;
        }
        if (!sub)
            return;
        if (auto *collection = dynamic_cast<rtl::TCollection *>(sub)) {
            auto *freshCollection = dynamic_cast<rtl::TCollection *>(freshSub);
            std::vector<uint8_t> mine = collectionBytes(collection, freshCollection, depth);
            if (freshCollection && mine == collectionBytes(freshCollection, nullptr, depth))
                return;
            if (!freshCollection && collection->Count() == 0)
                return;
            out.name(path.view(), false, true);
            out.raw(mine.data(), mine.size());
            return;
        }
        Value v;
        if (blobValue(sub, v)) {
            Value f;
            if (freshSub && blobValue(freshSub, f) && encoded(f) == encoded(v))
                return;
            if (!freshSub && v.bytes.empty() && v.list.empty())
                return;
            out.name(path.view(), false, true);
            out.value(v);
            return;
        }
        if (dynamic_cast<rtl::TPersistent *>(sub) && !component)
            properties(sub, freshSub, path + u".", out, depth + 1);
    }

    // A list of texts or a block of bytes, the two object kinds written as one value.
    static bool blobValue(rtl::TObject *obj, Value &v)
    {
        if (auto *strings = dynamic_cast<rtl::TStrings *>(obj)) {
            v.tag = vtList;
            for (int k = 0; k < strings->Count(); ++k) {
                Value s;
                s.tag = vtString;
                s.s = strings->Get(k);
                v.list.push_back(std::move(s));
            }
            return true;
        }
        if (auto *binary = dynamic_cast<BinaryStreamable *>(obj)) {
            std::vector<uint8_t> b = binary->SaveBinaryData();
            v.tag = vtBinary;
            v.bytes.assign(b.begin(), b.end());
            return true;
        }
        if (auto *memory = dynamic_cast<rtl::TMemoryStream *>(obj)) {
            v.tag = vtBinary;
            v.bytes.assign(static_cast<const char *>(memory->Memory()), size_t(memory->Size()));
            return true;
        }
        return false;
    }

    // The collection's value bytes: tag, items, end. Items are compared with a new item of
    // the default instance's collection.
    std::vector<uint8_t> collectionBytes(rtl::TCollection *collection,
                                         rtl::TCollection *freshCollection, int depth)
    {
        BinaryOutput o;
        o.byte(vtCollection);
        rtl::TCollectionItem *freshItem = nullptr;
        if (freshCollection && collection->Count() > 0) {
            // The default instance is ours: adding an item to it harms nobody, and it is
            // compared with before the item is added.
            freshItem = freshCollection->Add();
        }
        for (int k = 0; k < collection->Count(); ++k) {
            o.byte(kItemStart);
            properties(collection->Items(k), freshItem, rtl::String(), o, depth + 1);
            o.byte(vtEnd);
        }
        o.byte(vtEnd);
        if (freshItem)
            freshItem->Free();
        return std::move(o.bytes());
    }

    BinaryOutput m_out;
    std::map<const KxClassDescriptor *, rtl::Owned<rtl::TComponent>> m_fresh;
};

} // namespace

bool ConstructingDefaultsInstance()
{
    return t_constructingDefaults > 0;
}

void WriteComponent(rtl::TStream &out, rtl::TComponent *root)
{
    Writer w;
    root->includeState(rtl::csWriting);
    try {
        w.run(root);
    } catch (...) {
        root->excludeState(rtl::csWriting);
        throw;
    }
    root->excludeState(rtl::csWriting);
    out.WriteBuffer(w.bytes().data(), int64_t(w.bytes().size()));
}

} // namespace engine
