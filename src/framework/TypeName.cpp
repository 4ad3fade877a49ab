#include "framework/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace nomlet {

namespace {

std::string Shorten(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Only "::" before the first template argument belongs to the outer name.
    const size_t templateStart = name.find('<');
    const std::string_view outer = std::string_view(name).substr(0, templateStart);
    const size_t lastScope = outer.rfind("::");
    return lastScope == std::string_view::npos ? name : name.substr(lastScope + 2);
}

} // namespace

const std::string& ShortTypeName(const std::type_info& type) {
    // Window names are asked for on every tap and frame-driven lookup; demangling is not cheap.
    thread_local std::unordered_map<const std::type_info*, std::string> known;
    auto it = known.find(&type);
    if (it == known.end()) it = known.emplace(&type, Shorten(type)).first;
    return it->second;
}

} // namespace nomlet
