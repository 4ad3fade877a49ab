#pragma once
// The C interface of korvixd built as a module of its own (libnomlet-korvixd.so), which
// EmbeddedBackend loads when a login first needs the game's own backend: a run without the login
// maps neither it nor the HTTP server, SQLite and TLS libraries it brings. Only C types cross, so
// the game and the module need not share a C++ runtime (the game links its own statically).

#include <stddef.h>
#include <stdint.h>

extern "C" {

struct NomletKorvixdHost {
    // The game's log, for every line the module writes as long as it is loaded (level 0
    // information, 1 warning, 2 error); `logInfo` says whether information lines are wanted.
    void (*log)(int level, const char* line, size_t size);
    int logInfo;
    // During start only: the value of the game's settings' environment variable `name`, given
    // to `answer` (not called when unset).
    void* envContext;
    void (*env)(void* envContext, const char* name, void (*answer)(void* slot, const char* value, size_t size), void* slot);
    // During start only: its reply, JSON text: {"port", "appId", "keyId", "keySecret"} or {"error"}.
    void* replyContext;
    void (*reply)(void* replyContext, const char* json, size_t size);
};

// Starts korvixd from a request (JSON text: "settings", the game's settings file values;
// "folder", its data folder; "platformKeyFile", optional; "offsetMs", the game's clock minus the
// system's). Returns the running server, or null after replying with the error.
typedef void* (*NomletKorvixdStart)(const char* request, size_t size, const NomletKorvixdHost* host);
// The game's clock minus the system's, in milliseconds, from now on.
typedef void (*NomletKorvixdFollowClock)(void* server, int64_t offsetMs);
// Stops serving and frees the server.
typedef void (*NomletKorvixdStop)(void* server);

} // extern "C"

#define NOMLET_KORVIXD_START "nomlet_korvixd_start"
#define NOMLET_KORVIXD_FOLLOW_CLOCK "nomlet_korvixd_follow_clock"
#define NOMLET_KORVIXD_STOP "nomlet_korvixd_stop"
