// kxrb-sample-host: the smallest host an integrator writes, built against the installed SDK
// only. It loads the installed library with dlopen, registers a procedure resolver, makes a
// report owned by one of its own described objects, loads a template file and prints it to PDF.
//
//   kxrb-sample-host TEMPLATE OUT.pdf [LIBRARY]
//
// LIBRARY defaults to the library the package names (kxrb_LIBRARY, or pkg-config's
// `library` variable). It prints the file it loaded, so a test can see that it is the installed
// one. Exit code 0 when the PDF was written, 1 when the library reported an error, 2 for bad
// arguments or a library that does not load.
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <string>

#include "kxrb/kxrb.h" // the whole SDK, so that every installed header is compiled here

#ifndef KXRB_SAMPLE_LIBRARY
#define KXRB_SAMPLE_LIBRARY "libkxRBcore.so"
#endif

namespace
{

// The owner of the host's library objects: a boundary object with a class descriptor, as every
// owner handed to a factory must be (the library reads its descriptor to tell it apart from
// its own objects).
struct SampleForm : kxrb::KxObject {
    const KxClassDescriptor *KXRB_CALL kxClass() const override
    {
        static kxrb::ClassBuilder b(u"TSampleForm", u"SampleHost", nullptr);
        static const KxClassDescriptor *d = b.build();
        return d;
    }
};

// This host offers no procedures of its own: the library falls back to its defaults for
// every name it asks for.
void KXRB_CALL resolver(const char16_t *, KxVariant *) {}

template <class Fn> Fn exported(void *lib, const char *name)
{
    return reinterpret_cast<Fn>(dlsym(lib, name));
}

// Everything that touches library objects runs here, inside the try, so that a library error
// is caught while the library is still loaded: its type information lives in the library.
int print(void *lib, const std::string &templateFile, const std::string &pdfFile)
{
    auto createReport = exported<PFN_CreateKxReport>(lib, "CreateKxReport");
    auto freeNotification = exported<PFN_kxFreeNotification>(lib, "kxFreeNotification");
    if (!createReport || !freeNotification) {
        std::fprintf(stderr, "kxrb-sample-host: the library lacks the factory exports\n");
        return 2;
    }
    SampleForm form;
    int rc = 1;
    try {
        iTkxReport *report = nullptr;
        createReport(static_cast<kxrb::KxObject *>(&form), &report);
        if (!report)
            throw kxrb::KxException("Exception", u"the library made no report");
        if (!report->LoadFromFile(kxrb::Text::fromUtf8(templateFile).get()))
            throw kxrb::KxException("EFOpenError",
                                    kxrb::utf8ToUtf16("cannot load " + templateFile));
        report->SetShowPrintDialog(0);
        report->SetShowCancelDialog(0);
        report->SetShowAutoMemoDlg(0);
        report->SetShowAutoSearchDialog(0);
        report->SetTextFileName(kxrb::Text::fromUtf8(pdfFile).get());
        if (report->Drukuj(kxrb::Text(u"PDF").get(), 0)) {
            std::printf("printed %s: %d page(s)\n", pdfFile.c_str(),
                        report->GetAbsolutePageCount());
            rc = 0;
        } else
            std::fprintf(stderr, "kxrb-sample-host: nothing printed\n");
    } catch (const kxrb::KxException &e) {
        std::fprintf(stderr, "kxrb-sample-host: %s: %s\n", e.className(), e.what());
    }
    freeNotification(static_cast<kxrb::KxObject *>(&form)); // frees the report
    return rc;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: kxrb-sample-host TEMPLATE OUT.pdf [LIBRARY]\n");
        return 2;
    }
    const char *library = argc == 4 ? argv[3] : KXRB_SAMPLE_LIBRARY;
    void *lib = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "kxrb-sample-host: %s\n", dlerror());
        return 2;
    }
    link_map *map = nullptr;
    if (dlinfo(lib, RTLD_DI_LINKMAP, &map) == 0 && map)
        std::printf("loaded %s\n", map->l_name);

    auto defineProc = exported<PFN_kxDefineProc>(lib, "kxDefineProc");
    if (!defineProc) {
        std::fprintf(stderr, "kxrb-sample-host: %s exports no kxDefineProc\n", library);
        dlclose(lib);
        return 2;
    }
    defineProc(&resolver);
    int rc = print(lib, argv[1], argv[2]);
    defineProc(nullptr);
    dlclose(lib);
    return rc;
}
