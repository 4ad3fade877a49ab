#include "engine/CurlLibrary.h"

#include <dlfcn.h>

#include <optional>

namespace nomlet {

namespace {

struct Loaded {
    std::optional<CurlLibrary> library;
    std::string failure;
};

Loaded Load() {
    Loaded loaded;
    void* handle = nullptr;
    // The runtime's soname first; the development link for systems that name it differently.
    for (const char* name : {"libcurl.so.4", "libcurl.so"}) {
        if ((handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    }
    if (!handle) {
        const char* why = ::dlerror();
        loaded.failure = std::string("libcurl could not be loaded: ") + (why ? why : "not found");
        return loaded;
    }
    CurlLibrary api{};
    bool complete = true;
    auto bind = [&](auto& function, const char* symbol) {
        void* address = ::dlsym(handle, symbol);
        if (!address && complete) {
            complete = false;
            loaded.failure = std::string("libcurl lacks ") + symbol;
        }
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(address);
    };
#define NOMLET_CURL_BIND(name) bind(api.name, "curl_" #name)
    NOMLET_CURL_BIND(global_init);
    NOMLET_CURL_BIND(easy_strerror);
    NOMLET_CURL_BIND(easy_init);
    NOMLET_CURL_BIND(easy_setopt);
    NOMLET_CURL_BIND(easy_getinfo);
    NOMLET_CURL_BIND(easy_cleanup);
    NOMLET_CURL_BIND(free);
    NOMLET_CURL_BIND(url);
    NOMLET_CURL_BIND(url_set);
    NOMLET_CURL_BIND(url_get);
    NOMLET_CURL_BIND(url_cleanup);
    NOMLET_CURL_BIND(url_strerror);
    NOMLET_CURL_BIND(mime_init);
    NOMLET_CURL_BIND(mime_addpart);
    NOMLET_CURL_BIND(mime_name);
    NOMLET_CURL_BIND(mime_data);
    NOMLET_CURL_BIND(mime_filename);
    NOMLET_CURL_BIND(mime_type);
    NOMLET_CURL_BIND(mime_free);
    NOMLET_CURL_BIND(slist_append);
    NOMLET_CURL_BIND(slist_free_all);
    NOMLET_CURL_BIND(multi_init);
    NOMLET_CURL_BIND(multi_add_handle);
    NOMLET_CURL_BIND(multi_remove_handle);
    NOMLET_CURL_BIND(multi_perform);
    NOMLET_CURL_BIND(multi_info_read);
    NOMLET_CURL_BIND(multi_poll);
    NOMLET_CURL_BIND(multi_strerror);
    NOMLET_CURL_BIND(multi_cleanup);
#undef NOMLET_CURL_BIND
    // Kept loaded even when incomplete: what it initialised may be in use by nobody, but unloading
    // a library is never worth the risk of a dangling callback.
    if (!complete) return loaded;
    if (CURLcode code = api.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        loaded.failure = std::string("libcurl did not initialise: ") + api.easy_strerror(code);
        return loaded;
    }
    loaded.library = api;
    return loaded;
}

} // namespace

const CurlLibrary* CurlLibrary::Get(std::string* why) {
    // Loaded once per process, on first use; thread-safe through the static's initialisation.
    static const Loaded loaded = Load();
    if (!loaded.library && why) *why = loaded.failure;
    return loaded.library ? &*loaded.library : nullptr;
}

} // namespace nomlet
