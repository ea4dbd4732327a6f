/*
 * In an address-sanitizer build, pins every named library now loaded so that it stays mapped until
 * exit; otherwise it compiles to an empty function.
 */
#include "LeakCheckSupport.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro, Clang through __has_feature.
#define AFTERBELL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AFTERBELL_LEAK_CHECKED 1
#endif
#endif

#ifdef AFTERBELL_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

void keepLibrariesForTheLeakCheck() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            // The main program is listed with an empty name and needs no pinning.
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    // Only libraries already loaded are touched: RTLD_NOLOAD loads nothing new, RTLD_NODELETE pins it.
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void keepLibrariesForTheLeakCheck() {}
#endif
