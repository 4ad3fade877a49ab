#include "engine/HttpClient.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/CurlLibrary.h"
#include "engine/Format.h"
#include "engine/Log.h"

namespace nomlet {

namespace {

// libcurl, once a request has loaded it: every call below runs after Start found it loaded.
const CurlLibrary& Curl() { return *CurlLibrary::Get(nullptr); }

// RFC 9110 token characters: what a method or a field name may hold.
bool IsToken(std::string_view text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
        return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    });
}

// A field value must not end the line it stands on.
bool IsFieldText(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; }

// Enough of a URL that did not parse to recognise it, without its query.
std::string ClipUrl(std::string_view url) {
    url = url.substr(0, std::min(url.find_first_of("?#"), size_t{200}));
    std::string clipped;
    for (char c : url) clipped += (c >= 0x20 && c < 0x7f) ? c : '?';
    return clipped;
}

struct ParsedUrl {
    std::string scheme;
    std::string shown; // without credentials, query and fragment: fit for messages and logs
};

Result<ParsedUrl> ParseUrl(const std::string& url) {
    if (url.find('\0') != std::string::npos) return MakeError("it holds a NUL byte");
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(Curl().url(), Curl().url_cleanup);
    if (!handle) return MakeError("out of memory");
    if (CURLUcode rc = Curl().url_set(handle.get(), CURLUPART_URL, url.c_str(), 0); rc != CURLUE_OK) {
        return MakeError(Curl().url_strerror(rc));
    }
    ParsedUrl parsed;
    auto take = [&](CURLUPart part, std::string& out) {
        char* text = nullptr;
        if (Curl().url_get(handle.get(), part, &text, 0) == CURLUE_OK && text) out = text;
        Curl().free(text);
    };
    take(CURLUPART_SCHEME, parsed.scheme);
    for (CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS, CURLUPART_QUERY, CURLUPART_FRAGMENT}) {
        Curl().url_set(handle.get(), part, nullptr, 0);
    }
    take(CURLUPART_URL, parsed.shown);
    return parsed;
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

// One exchange in flight. Shared by the client (while curl works on it) and the awaiter (until the
// task has taken the result); libcurl's callbacks point at it, so it never moves.
struct HttpClient::Transfer {
    HttpRequest request;
    std::string what; // "GET https://host/path", for messages
    TaskScheduler::Entry waiter;
    CURL* easy = nullptr;
    bool added = false; // to the multi handle
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    HttpResponse response;
    std::vector<HttpHeaders::Field> fields; // of the answer being received
    bool tooLarge = false;
    bool abandoned = false; // the awaiting frame is gone
    std::optional<Result<HttpResponse>> result;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool Cancelled() const { return abandoned || (waiter.context && waiter.context->cancelled); }

    void Fail(HttpFailure kind, std::string_view reason) {
        result.emplace(MakeError(Format("{0}: {1}", what, reason), static_cast<int>(kind)));
    }

    // Turns curl's verdict into the result.
    void Complete(CURLcode code) {
        if (code == CURLE_OK) {
            long status = 0;
            Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            response.status = static_cast<int>(status);
            for (auto& field : fields) response.headers.Add(std::move(field.name), std::move(field.value));
            result.emplace(std::move(response));
            return;
        }
        HttpFailure kind = HttpFailure::Transport;
        std::string reason = "the exchange failed";
        switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            kind = HttpFailure::BadRequest;
            reason = "bad URL";
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            kind = HttpFailure::Resolve;
            reason = "host not found";
            break;
        case CURLE_COULDNT_CONNECT:
            kind = HttpFailure::Connect;
            reason = "connection refused or host unreachable";
            break;
        case CURLE_OPERATION_TIMEDOUT:
            kind = HttpFailure::Timeout;
            reason = "timed out";
            break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            kind = HttpFailure::Tls;
            reason = "TLS failure";
            break;
        case CURLE_WRITE_ERROR:
            if (tooLarge) {
                kind = HttpFailure::TooLarge;
                reason = Format("response body longer than {0} bytes", request.maxResponseBytes);
            }
            break;
        default:
            break;
        }
        const std::string detail = errorText[0] ? errorText : Curl().easy_strerror(code);
        result.emplace(MakeError(Format("{0}: {1} ({2})", what, reason, detail), static_cast<int>(kind)));
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto& self = *static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (self.response.body.size() + bytes > self.request.maxResponseBytes) {
            self.tooLarge = true;
            return 0; // any short count makes curl stop with a write error
        }
        self.response.body.append(data, bytes);
        return bytes;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto& self = *static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        std::string_view line(data, bytes);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            // A new status line: an interim answer (100 Continue) or a redirect came before, and
            // only the fields of the last answer count.
            self.fields.clear();
        } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            // An obsolete folded line continues the previous field.
            if (!self.fields.empty()) {
                std::string& value = self.fields.back().value;
                value += ' ';
                value += Trim(line);
            }
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            self.fields.push_back({std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
        }
        return bytes;
    }
};

// What `co_await` in Send waits on: starts the transfer when the task suspends and gives back its
// result when the poll saw it end.
struct HttpClient::Exchange {
    HttpClient* client;
    HttpRequest request;
    std::shared_ptr<Transfer> transfer;

    ~Exchange() {
        // The frame is being destroyed: cancelled before the end, or done and already dropped.
        if (transfer) transfer->abandoned = true;
    }

    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    bool await_suspend(std::coroutine_handle<Promise> handle) {
        transfer = client->Start(std::move(request), {handle, handle.promise().Context()});
        return !transfer->result.has_value(); // a request that could not start goes on at once
    }
    Result<HttpResponse> await_resume() { return std::move(*transfer->result); }
};

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    for (auto& [easy, transfer] : transfers_) Release(*transfer);
    transfers_.clear();
    if (multi_) Curl().multi_cleanup(static_cast<CURLM*>(multi_));
}

Task<Result<HttpResponse>> HttpClient::Send(HttpRequest request) {
    // A named awaiter: GCC 12 miscompiles `co_await Aggregate{...}` whose members own memory (the
    // strings inside end up freed from the wrong address).
    Exchange exchange{this, std::move(request), nullptr};
    co_return co_await exchange;
}

std::shared_ptr<HttpClient::Transfer> HttpClient::Start(HttpRequest request, TaskScheduler::Entry waiter) {
    auto transfer = std::make_shared<Transfer>();
    Transfer& t = *transfer;
    t.waiter = std::move(waiter);
    t.request = std::move(request);
    const HttpRequest& r = t.request;

    std::string unloaded;
    if (!CurlLibrary::Get(&unloaded)) {
        t.what = r.method + " " + ClipUrl(r.url);
        Log::Error("http: {0}", unloaded);
        t.Fail(HttpFailure::Transport, unloaded);
        return transfer;
    }

    if (!IsToken(r.method)) {
        t.what = "HTTP request to " + ClipUrl(r.url);
        t.Fail(HttpFailure::BadRequest, "the method is empty or not a single token");
        return transfer;
    }
    Result<ParsedUrl> url = ParseUrl(r.url);
    if (!url) {
        t.what = r.method + " \"" + ClipUrl(r.url) + "\"";
        t.Fail(HttpFailure::BadRequest, "bad URL: " + url.message());
        return transfer;
    }
    t.what = r.method + " " + url->shown;
    if (url->scheme != "http" && url->scheme != "https") {
        t.Fail(HttpFailure::BadRequest, "bad URL: only http and https are supported");
        return transfer;
    }
    for (const auto& field : r.headers.Fields()) {
        if (!IsToken(field.name) || !IsFieldText(field.value)) {
            t.Fail(HttpFailure::BadRequest, "bad header field \"" + ClipUrl(field.name) + "\": a name must be a token and a value one line");
            return transfer;
        }
    }
    if (!r.form.empty()) {
        if (!r.body.empty()) {
            t.Fail(HttpFailure::BadRequest, "a request has either a raw body or a form, not both");
            return transfer;
        }
        if (r.headers.Has("Content-Type")) {
            t.Fail(HttpFailure::BadRequest, "a form writes its own Content-Type field");
            return transfer;
        }
        for (const auto& part : r.form) {
            const bool ok = IsFieldText(part.name) && (!part.fileName || IsFieldText(*part.fileName)) &&
                            (!part.contentType || IsFieldText(*part.contentType));
            if (!ok) {
                t.Fail(HttpFailure::BadRequest, "bad form part: its name, file name and type must be one line each");
                return transfer;
            }
        }
    }

    if (!multi_) multi_ = Curl().multi_init();
    if (multi_) t.easy = Curl().easy_init();
    if (!t.easy) {
        t.Fail(HttpFailure::Transport, "libcurl could not make a handle");
        return transfer;
    }
    CURL* easy = t.easy;
    Curl().easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Peers are always verified; there is no switch to turn it off.
    Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    Curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    Curl().easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    if (r.timeout.count() > 0) Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeout.count()));
    if (r.connectTimeout.count() > 0) {
        Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectTimeout.count()));
    }
    if (r.followRedirects) {
        Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        Curl().easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }

    bool rawBody = false;
    if (!r.form.empty()) {
        t.mime = Curl().mime_init(easy);
        for (const auto& part : r.form) {
            curl_mimepart* p = Curl().mime_addpart(t.mime);
            Curl().mime_name(p, part.name.c_str());
            Curl().mime_data(p, part.data.data(), part.data.size());
            if (part.fileName) Curl().mime_filename(p, part.fileName->c_str());
            if (part.contentType) Curl().mime_type(p, part.contentType->c_str());
        }
        Curl().easy_setopt(easy, CURLOPT_MIMEPOST, t.mime);
        if (r.method != "POST") Curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    } else if (r.method == "HEAD") {
        Curl().easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (r.method == "GET" && r.body.empty()) {
        Curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (!r.body.empty() || r.method == "POST" || r.method == "PUT" || r.method == "PATCH") {
        rawBody = true;
        Curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        Curl().easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
        if (r.method != "POST") Curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    } else {
        Curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    }

    auto appendField = [&](const std::string& line) { t.headerList = Curl().slist_append(t.headerList, line.c_str()); };
    for (const auto& field : r.headers.Fields()) {
        // "Name:" would tell curl to drop the field; "Name;" sends it with an empty value.
        appendField(field.value.empty() ? field.name + ";" : field.name + ": " + field.value);
    }
    // curl would call a raw body a form ("application/x-www-form-urlencoded"); it is plain bytes.
    if (rawBody && !r.headers.Has("Content-Type")) appendField("Content-Type: application/octet-stream");
    // No "Expect: 100-continue" round trip before larger bodies.
    if (!r.headers.Has("Expect")) appendField("Expect:");
    Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);

    if (CURLMcode rc = Curl().multi_add_handle(static_cast<CURLM*>(multi_), easy); rc != CURLM_OK) {
        t.Fail(HttpFailure::Transport, std::string("libcurl refused the transfer: ") + Curl().multi_strerror(rc));
        Release(t);
        return transfer;
    }
    t.added = true;
    transfers_.emplace(easy, transfer);
    return transfer;
}

void HttpClient::Release(Transfer& t) {
    if (t.easy) {
        if (t.added) Curl().multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
        Curl().easy_cleanup(t.easy);
        t.easy = nullptr;
        t.added = false;
    }
    if (t.headerList) Curl().slist_free_all(t.headerList);
    t.headerList = nullptr;
    if (t.mime) Curl().mime_free(t.mime);
    t.mime = nullptr;
}

void HttpClient::DropAbandoned() {
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        if (it->second->Cancelled()) {
            Release(*it->second);
            it = transfers_.erase(it);
        } else {
            ++it;
        }
    }
}

void HttpClient::Poll(TaskScheduler& scheduler, long long frame) {
    DropAbandoned();
    if (transfers_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    if (CURLMcode rc = Curl().multi_perform(multi, &running); rc != CURLM_OK) {
        Log::Error("http: curl_multi_perform: {0}", Curl().multi_strerror(rc));
    }
    // Copy the messages out first: they do not survive the removal of their handle.
    std::vector<std::pair<CURL*, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* message = Curl().multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) finished.emplace_back(message->easy_handle, message->data.result);
    }
    for (auto [easy, code] : finished) {
        auto it = transfers_.find(easy);
        if (it == transfers_.end()) continue;
        std::shared_ptr<Transfer> transfer = std::move(it->second);
        transfers_.erase(it);
        Transfer& t = *transfer;
        t.Complete(code);
        Release(t);
        // Posted as if from the previous frame, so that it resumes in this frame's due tasks, which
        // the engine runs right after this poll.
        if (!t.Cancelled()) scheduler.PostNextFrame(t.waiter, frame - 1);
    }
}

void HttpClient::WaitForActivity(std::chrono::milliseconds limit) {
    if (transfers_.empty() || !multi_) return;
    int ready = 0;
    Curl().multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, static_cast<int>(std::max<long long>(0, limit.count())), &ready);
}

} // namespace nomlet
