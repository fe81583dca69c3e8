// ReadComponent and ReadNewComponent: a binary template into components.
//
// Structure errors (truncation, unknown tags, bad names) end the read at once with
// EReadError; problems of content go through the template-error dialog (see the header).
#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/registry/DialogRegistry.h"
#include "engine/registry/EngineHooks.h"
#include "engine/registry/TppCustomTemplateErrorDialog.h"
#include "engine/streaming/PropertyAccess.h"
#include "engine/streaming/PropertyTypes.h"
#include "engine/streaming/TemplateStream.h"
#include "rtl/classregistry.h"
#include "rtl/numconv.h"
#include "rtl/tcollection.h"
#include "rtl/tstrings.h"

namespace engine
{

namespace
{

using namespace detail;

// Rebuilds a component tree from a binary template. The stream's remaining bytes are loaded whole
// and a Reader parses them in one forward pass, applying properties as it meets them and
// descending through body, child and property. Links to components are only collected on the way
// and set after the end marker, because a link may name a component that comes later; Loaded()
// follows last, in the order the components were entered. The callbacks kept here are asked,
// lowest id first, for link names the tree itself does not hold.
std::map<int, ReferenceResolver> &resolvers()
{
    static std::map<int, ReferenceResolver> r;
    return r;
}

rtl::String describe(rtl::TComponent *c)
{
    rtl::String n = c->Name().isEmpty() ? rtl::String(u"(bez nazwy)") : c->Name();
    return n + u" (" + c->ClassName() + u")";
}

// Serves a single read: the position, the collected links and the caches are not reset. It keeps
// plain pointers to the input bytes, to components and to link targets, so these must stay alive
// until run has finished.
class Reader
{
  public:
    Reader(const uint8_t *data, size_t size, const rtl::String &templateName)
        : m_in(data, size, templateName),
          m_templateName(templateName.isEmpty() ? rtl::String(u"(bez nazwy)") : templateName)
    {
    }

    size_t consumed() const { return m_in.offset(); }

    void readInto(rtl::TComponent *root)
    {
        m_in.signature();
        size_t at = m_in.offset();
        rtl::String className = m_in.name(false, false);
        m_in.name(true, false); // the root keeps its own name
        // The template may name the root's own class or an ancestor of it. The check comes before
        // run, so on a mismatch the root has not been touched.
        if (!root->InheritsFrom(className.view()))
            throw rtl::EReadError(u"Szablon \"" + m_templateName + u"\" zawiera obiekt klasy " +
                                  className + u", nie " + root->ClassName() + u" (bajt " +
                                  rtl::IntToStr(int64_t(at)) + u")");
        run(root);
    }

    rtl::TComponent *readNew(rtl::TComponent *owner)
    {
        m_in.signature();
        rtl::String className = m_in.name(false, false);
        rtl::String name = m_in.name(true, false);
        const rtl::TPersistentClassEntry *e = rtl::GetClass(className.view());
        if (!e || !e->factory)
            throw rtl::EReadError(u"Szablon \"" + m_templateName + u"\": nieznana klasa " +
                                  className);
        // The new root stays with this holder until release(), so the caller receives it only
        // after a complete read.
        rtl::Owned<rtl::TComponent> root(e->factory(owner));
        // Set ahead of rename, since run sets these states only later and SetName should already
        // find the component loading.
        root->includeState(rtl::csLoading | rtl::csReading);
        if (!name.isEmpty())
            rename(root.get(), name);
        run(root.get());
        return root.release();
    }

  private:
    void run(rtl::TComponent *root)
    {
        m_root = root;
        try {
            // The order matters: the root is entered first so that a failure clears its states
            // too, and links wait until the end marker has been checked, so a truncated template
            // sets none of them.
            enter(root);
            body(root, 0);
            m_in.endMarker();
            resolveFixups();
        } catch (...) {
            // A failed read takes both states off the components entered so far and does not call
            // Loaded(). Property values already applied are not rolled back.
            for (rtl::TComponent *c : m_loaded)
                c->excludeState(rtl::csLoading | rtl::csReading);
            throw;
        }
        for (rtl::TComponent *c : m_loaded) {
            // Only csReading is cleared here; csLoading is still set when Loaded() is called. All
            // links are in place by then.
            c->excludeState(rtl::csReading);
            c->Loaded();
        }
    }

    void enter(rtl::TComponent *c)
    {
        c->includeState(rtl::csLoading | rtl::csReading);
        m_loaded.push_back(c);
        // The vector keeps the order for Loaded(); the set answers quickly, in existing, whether a
        // component was already read.
        m_loadedSet.insert(c);
    }

    // The template-error dialog protocol.
    void problem(const rtl::String &what)
    {
        rtl::String text = u"Szablon \"" + m_templateName + u"\": " + what;
        // Returning means the problem is ignored and reading goes on, so a caller must itself
        // consume whatever is left of the faulty item; otherwise the next read would start in the
        // middle of it.
        if (m_ignoreAll)
            return;
        rtl::Owned<rtl::TComponent> dialog(CreateDialog(u"TppCustomTemplateErrorDialog", nullptr));
        auto *d = dynamic_cast<TppCustomTemplateErrorDialog *>(dialog.get());
        // Without a dialog of this type nobody can choose to ignore the problem, so it ends the
        // read.
        if (!d)
            throw rtl::EReadError(text);
        d->SetLanguage(lgPolish);
        d->SetErrorMessage(text + u"\r\n" + kTemplateErrorQuestion);
        int answer = d->ShowModal();
        dialog.reset();
        if (answer == mrStopReading)
            throw rtl::EReadError(text);
        // An answer other than stop or ignore-all skips this one problem, and the next one asks
        // again.
        if (answer == mrIgnoreAll)
            m_ignoreAll = true;
    }

    void rename(rtl::TComponent *c, const rtl::String &name)
    {
        // A refused name is a problem of content, so the component is still read. When the user
        // chooses to stop, the exception thrown by problem leaves this handler and ends the read.
        try {
            c->SetName(name);
        } catch (const rtl::Exception &e) {
            problem(u"nie można nadać nazwy " + name + u" składnikowi klasy " + c->ClassName() +
                    u": " + e.Message());
        }
    }

    void body(rtl::TComponent *c, int depth)
    {
        properties(c, c, depth);
        for (;;) {
            uint8_t t = m_in.byte();
            if (t == vtEnd)
                return;
            if (t != kItemStart)
                m_in.corrupt(u"oczekiwano obiektu", m_in.offset() - 1);
            // The root's body runs at depth 0 and its components at depth 1; child refuses depth
            // 64.
            child(c, depth + 1);
        }
    }

    void skipBody(int depth)
    {
        // Starts after the class and component names, which child has already read.
        // BinaryInput::skipObject reads those names itself, so it fits only the nested objects
        // below.
        m_in.skipProperties(depth);
        for (;;) {
            uint8_t t = m_in.byte();
            if (t == vtEnd)
                return;
            if (t != kItemStart)
                m_in.corrupt(u"oczekiwano obiektu", m_in.offset() - 1);
            m_in.skipObject(depth + 1);
        }
    }

    void child(rtl::TComponent *parent, int depth)
    {
        if (depth >= kMaxDepth)
            depthExceeded(m_in);
        rtl::String className = m_in.name(false, false);
        rtl::String name = m_in.name(true, false);
        rtl::TComponent *c = existing(parent, name, className);
        // The class must match exactly here, unlike the root's, where an ancestor is accepted. On
        // a mismatch the existing component stays as it is and its part of the template is passed
        // over.
        if (c && !c->ClassNameIs(className.view())) {
            problem(u"składnik " + describe(c) + u" jest w szablonie klasy " + className);
            skipBody(depth);
            return;
        }
        if (!c) {
            const rtl::TPersistentClassEntry *e = rtl::GetClass(className.view());
            if (!e || !e->factory) {
                problem(u"nieznana klasa " + className + u" (składnik " +
                        (name.isEmpty() ? rtl::String(u"bez nazwy") : name) + u")");
                skipBody(depth);
                return;
            }
            c = e->factory(parent);
            c->includeState(rtl::csLoading | rtl::csReading);
            if (!name.isEmpty())
                rename(c, name);
        }
        // A component found under its parent is entered just like a new one, so it also gets the
        // loading states and the Loaded() call.
        enter(c);
        body(c, depth);
    }

    // A component the parent already owns under that name (or, unnamed, an unnamed one of the
    // class not yet read): its constructor made it.
    rtl::TComponent *existing(rtl::TComponent *parent, const rtl::String &name,
                              const rtl::String &className)
    {
        if (!name.isEmpty())
            return parent->FindComponent(name.view());
        // A parent whose components were all named or read when it was last looked at, and
        // that has gained only what was read since, has none: a band of thousands of
        // unnamed components is not walked once per component.
        auto known = m_withoutUnread.find(parent);
        // Take a parent with no components. The first unnamed child walks nothing and stores 1;
        // once created, it makes the count 1. The second finds 1 equal to 1, stores 2 and skips
        // the walk. If an unknown class then creates nothing, the count stays 1 against a stored
        // 2, and the next call walks again.
        if (known != m_withoutUnread.end() && known->second == parent->ComponentCount()) {
            known->second = parent->ComponentCount() + 1; // the component about to be read
            return nullptr;
        }
        bool unread = false;
        for (int k = 0; k < parent->ComponentCount(); ++k) {
            rtl::TComponent *c = parent->Components(k);
            // Passing over components already read lets two unnamed objects of one class in the
            // template match two made by the constructor, in order, rather than the same one
            // twice.
            if (!c->Name().isEmpty() || m_loadedSet.count(c))
                continue;
            if (c->ClassNameIs(className.view()))
                return c;
            unread = true;
        }
        if (unread)
            m_withoutUnread.erase(parent);
        else
            // The component about to be read joins it.
            m_withoutUnread[parent] = parent->ComponentCount() + 1;
        return nullptr;
    }

    void properties(rtl::TObject *target, rtl::TComponent *component, int depth)
    {
        for (;;) {
            rtl::String path = m_in.name(true, true);
            if (path.isEmpty())
                return;
            property(target, path, component, depth);
        }
    }

    rtl::String where(rtl::TComponent *component, const rtl::String &path)
    {
        return describe(component) + u", właściwość " + path;
    }

    void property(rtl::TObject *target, const rtl::String &path, rtl::TComponent *component,
                  int depth)
    {
        // Walk the dotted path through the owned sub-objects.
        std::u16string_view rest = path.view();
        const KxPropertyInfo *p = nullptr;
        for (;;) {
            // For "Font.Name", dot is 4: the first round finds Font and makes its object the
            // target, the second looks up "Name" there and stops, as no dot is left. Without a
            // dot, substr(0, npos) takes the whole rest.
            size_t dot = rest.find(u'.');
            std::u16string_view segment = rest.substr(0, dot);
            p = rtl::findProperty(target->ClassType(), segment);
            if (!p || dot == std::u16string_view::npos)
                break;
            rtl::TObject *sub = p->kind == kxtObject ? getObject(target, *p) : nullptr;
            if (!sub) {
                // A path cannot continue through a property that is not an object or holds null,
                // so it is reported as unknown.
                p = nullptr;
                break;
            }
            target = sub;
            rest = rest.substr(dot + 1);
        }
        // Read even when the property was not found, because skipValue needs the tag to know how
        // much to pass over.
        const uint8_t tag = m_in.byte();
        if (!p) {
            problem(u"nieznana właściwość: " + where(component, path));
            m_in.skipValue(tag, depth);
            return;
        }
        if (tag == vtCollection) {
            auto *collection = p->kind == kxtObject
                                   ? dynamic_cast<rtl::TCollection *>(getObject(target, *p))
                                   : nullptr;
            if (!collection) {
                problem(u"nieprawidłowa wartość (kolekcja): " + where(component, path));
                m_in.skipValue(tag, depth);
                return;
            }
            readCollection(collection, component, depth);
            return;
        }
        Value v;
        // Takes the whole payload before anything is applied, so a rejected value leaves the
        // position at the next property. The result can be ignored: scalar returns false only for
        // a collection, handled above.
        m_in.scalar(tag, v, depth);
        rtl::String error;
        try {
            error = apply(target, *p, v, component);
        } catch (const rtl::EReadError &) {
            // Passed on before the general handler, which would turn it into a problem the user
            // could ignore.
            throw;
        } catch (const rtl::Exception &e) {
            error = e.Message();
        }
        if (!error.isEmpty())
            problem(u"nieprawidłowa wartość: " + where(component, path) + u": " + error);
    }

    void readCollection(rtl::TCollection *collection, rtl::TComponent *component, int depth)
    {
        if (depth >= kMaxDepth)
            depthExceeded(m_in);
        collection->BeginUpdate();
        try {
            // The template's items replace those already there; an empty collection in the
            // template leaves none.
            collection->Clear();
            for (;;) {
                uint8_t t = m_in.byte();
                if (t == vtEnd)
                    break;
                if (t != kItemStart)
                    m_in.corrupt(u"oczekiwano elementu kolekcji", m_in.offset() - 1);
                // Items are not components, so problems in them are reported under the component
                // that holds the collection. Both ways out of the loop call EndUpdate to match
                // BeginUpdate.
                properties(collection->Add(), component, depth + 1);
            }
        } catch (...) {
            collection->EndUpdate();
            throw;
        }
        collection->EndUpdate();
    }

    rtl::String apply(rtl::TObject *target, const KxPropertyInfo &p, const Value &v,
                      rtl::TComponent *component)
    {
        if (p.kind != kxtObject) {
            if (!isScalarKind(p.kind))
                return u"właściwość nie jest odczytywana z szablonu";
            return setValue(target, p, v);
        }
        if (v.tag == vtNil || v.tag == vtReference) {
            // Only links and nil assign the property and so need a setter. Lists and bytes fill
            // the object the property already holds, which works for a read-only property too.
            if (!p.set)
                return u"właściwość tylko do odczytu";
            if (v.tag == vtNil)
                setObject(target, p, nullptr);
            else
                m_fixups.push_back(Fixup{target, &p, v.s, component});
            return {};
        }
        // May be null; each dynamic_cast below then gives null as well, and the value is refused
        // as the wrong type.
        rtl::TObject *sub = getObject(target, p);
        if (v.tag == vtList) {
            auto *strings = dynamic_cast<rtl::TStrings *>(sub);
            if (!strings)
                return u"nieprawidłowy typ wartości";
            strings->Clear();
            for (const Value &item : v.list) {
                if (item.tag != vtString)
                    return u"lista zawiera wartość, która nie jest tekstem";
                strings->Add(item.s);
            }
            return {};
        }
        if (v.tag == vtBinary) {
            auto *bytes = reinterpret_cast<const uint8_t *>(v.bytes.data());
            if (auto *binary = dynamic_cast<BinaryStreamable *>(sub)) {
                binary->LoadBinaryData(bytes, v.bytes.size());
                return {};
            }
            if (auto *memory = dynamic_cast<rtl::TMemoryStream *>(sub)) {
                memory->Clear();
                memory->WriteBuffer(bytes, int64_t(v.bytes.size()));
                // Writing leaves the position at the end, so it goes back for whoever reads the
                // bytes next.
                memory->SetPosition(0);
                return {};
            }
        }
        return u"nieprawidłowy typ wartości";
    }

    // ---- references -----------------------------------------------------------------------

    struct Fixup {
        rtl::TObject *target;
        const KxPropertyInfo *property;
        rtl::String name;
        // Serves only the error text, since target may be a sub-object or a collection item rather
        // than a component.
        rtl::TComponent *component;
    };

    static rtl::TComponent *findInTree(rtl::TComponent *c, std::u16string_view name, int depth)
    {
        // A component is compared before those it owns, and the search goes depth first, so the
        // first match in that order wins when a name occurs under several owners.
        if (sameName(c->Name().view(), name))
            return c;
        if (depth > kMaxDepth)
            return nullptr;
        for (int k = 0; k < c->ComponentCount(); ++k)
            if (rtl::TComponent *found = findInTree(c->Components(k), name, depth + 1))
                return found;
        return nullptr;
    }

    rtl::TComponent *resolve(std::u16string_view path)
    {
        // For "Data.Orders", "Data" is looked up in the tree or through the resolvers, and
        // FindComponent then takes "Orders" from the component found. A later segment that is
        // missing makes the whole link null.
        size_t dot = path.find(u'.');
        std::u16string_view first = path.substr(0, dot);
        // Found once per name text: links mostly name a few components (a pipeline outside
        // the template, from every data-aware component), and each walk of the tree asks
        // the host to compare every name. Setting a link moves or renames nothing, so the
        // answer stays right for the whole pass.
        auto known = m_resolved.find(first);
        rtl::TComponent *c = nullptr;
        if (known != m_resolved.end()) {
            c = known->second;
        } else {
            c = findInTree(m_root, first, 0);
            // The template's own tree takes precedence; outside callbacks are asked only when it
            // has no such name, and the first one to answer ends the search.
            if (!c)
                for (auto &[id, r] : resolvers())
                    if ((c = r(first)))
                        break;
            // A null result is stored too, so a name that nothing knows is searched for once.
            m_resolved.emplace(std::u16string(first), c);
        }
        while (c && dot != std::u16string_view::npos) {
            path = path.substr(dot + 1);
            dot = path.find(u'.');
            c = c->FindComponent(path.substr(0, dot));
        }
        return c;
    }

    void resolveFixups()
    {
        for (const Fixup &f : m_fixups) {
            rtl::TComponent *c = resolve(f.name.view());
            if (!c)
                continue; // a link the template makes to nothing here: left as it is
            try {
                setObject(f.target, *f.property, c);
            } catch (const rtl::EReadError &) {
                throw;
            } catch (const rtl::Exception &e) {
                problem(u"nieprawidłowa wartość: " + where(f.component, f.property->name) + u": " +
                        e.Message());
            }
        }
    }

    BinaryInput m_in;
    rtl::String m_templateName;
    rtl::TComponent *m_root = nullptr;
    bool m_ignoreAll = false;
    std::vector<Fixup> m_fixups;
    std::vector<rtl::TComponent *> m_loaded;
    std::unordered_set<const rtl::TComponent *> m_loadedSet;
    // Parents known to own no unnamed component not yet read, with their component count then.
    std::unordered_map<const rtl::TComponent *, int> m_withoutUnread;
    // What each first name of a link resolved to (null: nothing), while links are resolved.
    std::map<std::u16string, rtl::TComponent *, std::less<>> m_resolved;
};

std::vector<uint8_t> remainingBytes(rtl::TStream &in, int64_t &start)
{
    start = in.Position();
    int64_t size = in.Size() - start;
    // At or past the end of the stream the result is empty, and the reader then reports the
    // missing signature.
    std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
    if (!bytes.empty())
        in.ReadBuffer(bytes.data(), int64_t(bytes.size()));
    return bytes;
}

} // namespace

void ReadComponent(rtl::TStream &in, rtl::TComponent *root, const rtl::String &templateName)
{
    int64_t start;
    std::vector<uint8_t> bytes = remainingBytes(in, start);
    Reader r(bytes.data(), bytes.size(), templateName);
    try {
        r.readInto(root);
    } catch (...) {
        // The whole rest of the stream was read, so the position must be set back to where parsing
        // stopped. On success that is just past the end marker: a template of 80 bytes at 200
        // leaves the stream at 280.
        in.SetPosition(start + int64_t(r.consumed()));
        throw;
    }
    in.SetPosition(start + int64_t(r.consumed()));
}

rtl::TComponent *ReadNewComponent(rtl::TStream &in, rtl::TComponent *owner,
                                  const rtl::String &templateName)
{
    int64_t start;
    std::vector<uint8_t> bytes = remainingBytes(in, start);
    Reader r(bytes.data(), bytes.size(), templateName);
    rtl::TComponent *c = r.readNew(owner);
    in.SetPosition(start + int64_t(r.consumed()));
    return c;
}

int AddReferenceResolver(ReferenceResolver resolver)
{
    static int nextId = 1;
    // Ids grow and are not reused, so an old id cannot remove a later resolver, and the map's
    // order is the order of registration.
    int id = nextId++;
    resolvers().emplace(id, std::move(resolver));
    return id;
}

void RemoveReferenceResolver(int id)
{
    resolvers().erase(id);
}

} // namespace engine
