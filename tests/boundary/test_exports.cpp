// The shipped library's dynamic symbol table and its entry points, through dlopen.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "KeepQtResident.h"
#include "TestHost.h"

using namespace testhost;

namespace
{

std::set<std::string> definedDynamicSymbols(const char *path)
{
    std::set<std::string> out;
    std::string cmd = std::string("nm -D --defined-only ") + path;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char line[1024];
    while (fgets(line, sizeof line, p)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        // "address TYPE name"; a lowercase type other than u, v and w marks a local
        // symbol, which is not exported even though it sits in the dynamic table.
        auto sp = s.rfind(' ');
        if (sp == std::string::npos || sp < 2)
            continue;
        char type = s[sp - 1];
        bool local = type >= 'a' && type <= 'z' && type != 'u' && type != 'v' && type != 'w';
        if (!local)
            out.insert(s.substr(sp + 1));
    }
    pclose(p);
    return out;
}

} // namespace

TEST(Exports, DynamicTableHoldsOnlyTheEntryPoints)
{
    const std::set<std::string> entryPoints = {
        "CreateKxReport",          "CreateDBPipeline",
        "CreateDesigner",          "CreateAutosearchGroups",
        "kxFreeNotification",      "kxDefineProc",
        "SetSearchExpressionRF",   "GetSearchExpressionRF",
        "RunAutoMemoDlg",          "RB_GoServerMode",
        "RB_GoSerwerRaportowMode", "RB_FIX_Redirect",
        "RB_FIX_UndoRedirect",     "TMethodImplementationIntercept"};
    auto symbols = definedDynamicSymbols(libraryPath());
    ASSERT_FALSE(symbols.empty()) << "nm found nothing in " << libraryPath();
    EXPECT_TRUE(symbols.count("kxDefineProc"));
    EXPECT_TRUE(symbols.count("kxFreeNotification"));
    for (const auto &s : symbols) {
        // The boundary exception class keeps default visibility on purpose (its type
        // identity must be the same in host and library); nothing else may leak.
        bool boundaryException = s.find("KxException") != std::string::npos;
        EXPECT_TRUE(entryPoints.count(s) || boundaryException) << "unexpected export " << s;
    }
}

TEST(Exports, LoadsDefinesResolverAndUnloads)
{
    Resolver::instance().reset();
    {
        Library lib(libraryPath());
        auto define = lib.sym<PFN_kxDefineProc>("kxDefineProc");
        auto freeNote = lib.sym<PFN_kxFreeNotification>("kxFreeNotification");
        define(&Resolver::callback);
        int hostObject = 0;
        freeNote(&hostObject); // never used as an owner: nothing happens
        freeNote(nullptr);
        define(nullptr);
    }
    // Loading again after an unload starts from a clean state.
    Library again(libraryPath());
    EXPECT_TRUE(again.has("kxDefineProc"));
}
