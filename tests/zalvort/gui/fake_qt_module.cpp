// A stand-in for the programs' Qt modules, made as another build would make
// it: of another interface version (FAKE_INTERFACE_SHIFT), of another build
// folder (FAKE_BUILD), or from before the entry carried its build
// (FAKE_OLD_ENTRY). A program must refuse it before it calls anything in it:
// each of its functions says it was called and ends the process with 3.
#include <cstdio>
#include <cstdlib>

#include "lumatag/qt_parts.h"
#include "platform/shell/program_module.h"
#include "zalvort/qt_parts.h"

namespace {

void called() {
    std::fputs("the fake Qt module was called\n", stderr);
    std::_Exit(3);
}

// As many functions as the larger table of the two programs holds.
struct Table {
    void (*functions[3])();
};
const Table table{{called, called, called}};

}  // namespace

#ifdef FAKE_OLD_ENTRY
extern "C" __attribute__((visibility("default"))) const Table* zalvortQtParts() {
    return &table;
}
extern "C" __attribute__((visibility("default"))) const Table* lumatagQtParts() {
    return &table;
}
#else
#ifndef FAKE_BUILD
#define FAKE_BUILD ZV_BUILD_IDENTITY
#endif
#ifndef FAKE_INTERFACE_SHIFT
#define FAKE_INTERFACE_SHIFT 0
#endif
extern "C" __attribute__((visibility("default")))
const platform::shell::ModuleEntry zalvortQtModule{
    FAKE_BUILD, zalvort::qtModule.interfaceVersion + FAKE_INTERFACE_SHIFT, &table};
extern "C" __attribute__((visibility("default")))
const platform::shell::ModuleEntry lumatagQtModule{
    FAKE_BUILD, lumatag::qtModule.interfaceVersion + FAKE_INTERFACE_SHIFT, &table};
#endif
