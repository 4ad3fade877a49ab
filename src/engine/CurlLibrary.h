#pragma once
// libcurl, loaded at run time by the first HTTP exchange rather than by the dynamic loader at the
// start of every process: a game that never goes online (headless runs, scripts, the bot) does not
// pay for curl and the TLS, Kerberos and LDAP libraries it pulls in. Only HttpClient uses it.

#include <curl/curl.h>

#include <string>

namespace nomlet {

// The libcurl functions HttpClient calls, under their own names without the "curl_" prefix.
struct CurlLibrary {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_free) free;
    decltype(&curl_url) url;
    decltype(&curl_url_set) url_set;
    decltype(&curl_url_get) url_get;
    decltype(&curl_url_cleanup) url_cleanup;
    decltype(&curl_url_strerror) url_strerror;
    decltype(&curl_mime_init) mime_init;
    decltype(&curl_mime_addpart) mime_addpart;
    decltype(&curl_mime_name) mime_name;
    decltype(&curl_mime_data) mime_data;
    decltype(&curl_mime_filename) mime_filename;
    decltype(&curl_mime_type) mime_type;
    decltype(&curl_mime_free) mime_free;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_strerror) multi_strerror;
    decltype(&curl_multi_cleanup) multi_cleanup;

    // The library, loaded and initialised (curl_global_init) by the first call; null when it cannot
    // be loaded, initialised or lacks a function, with the reason in `*why`. Thread-safe; the
    // library stays loaded for the rest of the process.
    static const CurlLibrary* Get(std::string* why);
};

} // namespace nomlet
