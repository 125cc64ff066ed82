/*
 * Gives readable type names and turns weak bindings back into live objects.
 */
#include "engine/core/Container.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    // The demangler mallocs its result; on failure this frees null, which does nothing.
    std::free(demangled);
    return name;
}

Object* Container::LookupObject(const Binding& binding, const std::type_info& type) {
    // Bound as null rather than destroyed since, so no warning.
    if (binding.object.IsNull()) return nullptr;
    if (Object* o = ObjectRegistry::Lookup(binding.object)) return o;
    Log::Warning("The " + TypeName(type) + " bound in this container was destroyed; resolved as empty");
    return nullptr;
}

}  // namespace engine
