/*
 * Runs each HTTP request on its own thread and hands the outcome back to the main thread. Send
 * copies the limits into the shared state and starts a worker, where Transfer drives one blocking
 * curl transfer whose callbacks fill a private Outcome. The worker then posts Finish, which moves
 * the Outcome into the state, marks it done and runs the callbacks. The request fields are frozen
 * by Send and the result fields belong to the main thread, so only the abort flag may change while
 * both threads use it.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <list>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

namespace fl {

namespace detail {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct WebRequestState {
  // Set on the main thread before Send(); read-only afterwards (the worker reads them).
  std::string method;
  std::string url;
  std::string body;
  std::string contentType;
  HeaderList headers;
  int timeout = 0;
  float connectTimeout = 0;
  int lowSpeedBytes = 0;
  int lowSpeedSeconds = 0;
  size_t maxBody = 0;
  bool sent = false;

  std::atomic<bool> abort{false};

  // Main thread only: written by the completion that the worker posts.
  bool done = false;
  WebRequestResult result = WebRequestResult::InProgress;
  std::string error;
  int64_t responseCode = 0;
  DownloadHandler download;
  HeaderList responseHeaders;
  std::vector<std::function<void()>> onCompleted;
};

}  // namespace detail

namespace {

using detail::HeaderList;
using detail::WebRequestState;

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// What the worker found out; moved to the state on the main thread.
struct Outcome {
  // Starts as a failure, so an early return from Transfer, as when curl gives no handle, is never
  // taken for success.
  WebRequestResult result = WebRequestResult::ConnectionError;
  std::string error;
  int64_t responseCode = 0;
  std::string body;
  HeaderList headers;
  std::string statusLine;
  bool tooLarge = false;
  size_t maxBody = 0;
  const std::atomic<bool>* abort = nullptr;
};

// Collects the body. Returning less than the chunk's size makes curl stop with CURLE_WRITE_ERROR,
// and tooLarge lets Transfer tell this cause from others. With maxBody 100 and 90 bytes held, a
// chunk of 10 fits exactly, while one of 11 is refused whole and the 90 bytes stay.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  Outcome& o = *static_cast<Outcome*>(user);
  const size_t n = size * count;
  if (o.body.size() + n > o.maxBody) {
    o.tooLarge = true;
    return 0;
  }
  o.body.append(data, n);
  return n;
}

// Called by curl for each header line. Only the first colon splits, so "Date: 10:30" gives "Date"
// and "10:30"; the blank line that ends the headers has no colon and is skipped.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  Outcome& o = *static_cast<Outcome*>(user);
  const size_t n = size * count;
  std::string_view line = Trim(std::string_view(data, n));
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response (after a redirect or an interim 100): start over.
    o.statusLine = std::string(line);
    o.headers.clear();
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    o.headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
  }
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const Outcome& o = *static_cast<const Outcome*>(user);
  return o.abort->load(std::memory_order_relaxed) ? 1 : 0;
}

std::atomic<bool> g_shuttingDown{false};

// Worker threads of running transfers: joined when done (at the next Send) and at
// exit, after asking every running transfer to stop.
struct Workers {
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
    // Weak, so a finished entry waiting for the next Reap does not hold on to the answer's body.
    std::weak_ptr<WebRequestState> state;
  };
  std::mutex mutex;
  std::list<Worker> list;

  void Reap() {
    std::lock_guard lock(mutex);
    for (auto it = list.begin(); it != list.end();) {
      if (it->finished->load()) {
        it->thread.join();
        it = list.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Raises the abort flags before the first join, so the transfers wind down side by side and exit
  // waits for the slowest one rather than for their sum.
  ~Workers() {
    g_shuttingDown = true;
    std::lock_guard lock(mutex);
    for (Worker& w : list)
      if (auto s = w.state.lock()) s->abort = true;
    for (Worker& w : list) w.thread.join();
  }
};

Workers& AllWorkers() {
  static Workers workers;
  return workers;
}

void Transfer(const WebRequestState& s, Outcome& o) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    o.error = "Cannot start a transfer";
    return;
  }
  char errbuf[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_URL, s.url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Flagline/" FLAGLINE_VERSION);
  const long total = s.timeout > 0 ? s.timeout : WebRequest::kDefaultTimeout;
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, total);
  // The clamp keeps the connect limit within the total and above 0, which curl would read as its
  // own default. So 2.5 s gives 2500 ms, but with a total of 1 s it becomes 1000 ms. total is at
  // least 1, so the range is valid.
  long connectMs = s.connectTimeout > 0 ? static_cast<long>(s.connectTimeout * 1000.0f) : 10000L;
  connectMs = std::clamp(connectMs, 1L, total * 1000L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
  // At least 1 for both, because 0 would switch curl's low speed check off.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(std::max(s.lowSpeedBytes, 1)));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max(s.lowSpeedSeconds, 1)));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &o);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &o);
  // curl calls the progress callback only with this set to 0; without it Abort would have no
  // effect on a running transfer.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &o);

  curl_slist* headers = nullptr;
  bool userContentType = false;
  for (const auto& [name, value] : s.headers) {
    if (SameName(name, "Content-Type")) userContentType = true;
    // curl drops "Name:" with nothing after it; "Name;" sends the empty value.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    headers = curl_slist_append(headers, line.c_str());
  }
  if (s.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The explicit size lets the body hold zero bytes. curl does not copy POSTFIELDS, so s.body
    // must stay unchanged until curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, s.body.data());
    if (!userContentType && !s.contentType.empty())
      headers = curl_slist_append(headers, ("Content-Type: " + s.contentType).c_str());
    // An empty Expect takes out curl's own "Expect: 100-continue", so a large body is not held
    // back waiting for an interim answer.
    headers = curl_slist_append(headers, "Expect:");
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  const CURLcode rc = curl_easy_perform(curl);
  long code = 0;
  // Read whatever rc says: a transfer that broke off in the body still reports the status it
  // received, for instance 200 with a DataProcessingError.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  o.responseCode = code;
  const std::string message = errbuf[0] ? std::string(Trim(errbuf)) : curl_easy_strerror(rc);

  // curl counts a 404 as CURLE_OK, since an answer did arrive, so the status is checked here. Two
  // branches below pair rc with a flag to tell an abort or an oversized answer from other
  // failures.
  if (rc == CURLE_OK) {
    if (code >= 400) {
      o.result = WebRequestResult::ProtocolError;
      o.error = o.statusLine.empty() ? "HTTP/1.1 " + std::to_string(code) : o.statusLine;
    } else {
      o.result = WebRequestResult::Success;
    }
  } else if (rc == CURLE_ABORTED_BY_CALLBACK && o.abort->load()) {
    o.result = WebRequestResult::ConnectionError;
    o.error = "Request aborted";
  } else if (rc == CURLE_WRITE_ERROR && o.tooLarge) {
    o.result = WebRequestResult::DataProcessingError;
    o.error = "The answer is larger than " + std::to_string(o.maxBody) + " bytes";
  } else if (rc == CURLE_BAD_CONTENT_ENCODING) {
    o.result = WebRequestResult::DataProcessingError;
    o.error = message;
  } else if (rc == CURLE_OPERATION_TIMEDOUT) {
    o.result = WebRequestResult::ConnectionError;
    o.error = "Request timeout: " + message;
  } else {
    o.result = WebRequestResult::ConnectionError;
    o.error = message;
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}

void Finish(WebRequestState& s, Outcome&& o) {
  s.result = o.result;
  s.error = std::move(o.error);
  s.responseCode = o.responseCode;
  s.download.text = std::move(o.body);
  s.responseHeaders = std::move(o.headers);
  s.done = true;
  // done is already set, so a callback that calls OnCompleted runs its function at once instead of
  // changing the list under the loop. Moving the list out also frees the callbacks, and what they
  // captured, on return.
  std::vector<std::function<void()>> callbacks = std::move(s.onCompleted);
  s.onCompleted.clear();
  for (auto& fn : callbacks) fn();
}

}  // namespace

const char* WebRequestResultName(WebRequestResult r) {
  switch (r) {
    case WebRequestResult::InProgress:
      return "InProgress";
    case WebRequestResult::Success:
      return "Success";
    case WebRequestResult::ConnectionError:
      return "ConnectionError";
    case WebRequestResult::ProtocolError:
      return "ProtocolError";
    case WebRequestResult::DataProcessingError:
      return "DataProcessingError";
  }
  return "?";
}

bool WebRequestOperation::isDone() const { return state_ && state_->done; }

void WebRequestOperation::OnCompleted(std::function<void()> fn) const {
  if (!state_ || !fn) return;
  if (state_->done)
    fn();
  else
    state_->onCompleted.push_back(std::move(fn));
}

// The lambda holds the state by value, so the wait can outlive both the request and this
// operation.
void WebRequestOperation::await_suspend(Routine::Handle h) const {
  std::shared_ptr<WebRequestState> s = state_;
  SuspendRoutineUntil(h, [s] { return !s || s->done; });
}

WebRequest::WebRequest(std::string method, std::string url) : state_(std::make_shared<WebRequestState>()) {
  state_->method = std::move(method);
  state_->url = std::move(url);
}

WebRequest WebRequest::Get(std::string url) { return WebRequest("GET", std::move(url)); }

WebRequest WebRequest::Post(std::string url, std::string rawBody, std::string contentType) {
  WebRequest r("POST", std::move(url));
  r.state_->body = std::move(rawBody);
  r.state_->contentType = std::move(contentType);
  return r;
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  if (state_->sent) {
    Log::Error("SetRequestHeader '" + std::string(name) + "' after the request was sent; ignored");
    return;
  }
  // A line break in a value would end the header early and start another; a colon in a name would
  // shift where the name ends.
  auto bad = [](std::string_view t) { return t.find_first_of("\r\n") != std::string_view::npos; };
  if (name.empty() || bad(name) || bad(value) || name.find(':') != std::string_view::npos) {
    Log::Error("Refused request header '" + std::string(name) + "': names and values may not hold line breaks");
    return;
  }
  for (auto& [n, v] : state_->headers) {
    if (SameName(n, name)) {
      v = std::string(value);
      return;
    }
  }
  state_->headers.emplace_back(std::string(name), std::string(value));
}

WebRequestOperation WebRequest::Send() {
  std::shared_ptr<WebRequestState> s = state_;
  if (s->sent) return WebRequestOperation(s);
  s->sent = true;
  s->timeout = timeout;
  s->connectTimeout = connectTimeout;
  s->lowSpeedBytes = lowSpeedBytes;
  s->lowSpeedSeconds = lowSpeedSeconds;
  s->maxBody = maxBodyBytes > 0 ? maxBodyBytes : kDefaultMaxBody;
  // curl must be set up once, before the first curl_easy_init on a worker.
  static std::once_flag curlReady;
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  Workers& workers = AllWorkers();
  workers.Reap();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  // The captured s keeps the state alive when the caller drops its copies of the request.
  std::thread t([s, finished] {
    Outcome o;
    o.abort = &s->abort;
    o.maxBody = s->maxBody;
    Transfer(*s, o);
    // During exit the outcome is dropped: done stays false and no callback runs.
    if (!g_shuttingDown) {
      MainThread::Post([s, o = std::move(o)]() mutable { Finish(*s, std::move(o)); });
    }
    // Set last, so that Reap joins only threads with nothing left to do and hardly blocks.
    finished->store(true);
  });
  std::lock_guard lock(workers.mutex);
  workers.list.push_back({std::move(t), finished, s});
  return WebRequestOperation(s);
}

// Only raises a flag: the request is done once the worker has noticed it and Finish has run. Send
// does not clear the flag, so aborting first stops the later transfer as well.
void WebRequest::Abort() { state_->abort = true; }

const std::string& WebRequest::url() const { return state_->url; }
const std::string& WebRequest::method() const { return state_->method; }
bool WebRequest::isDone() const { return state_->done; }
WebRequestResult WebRequest::result() const { return state_->result; }
const std::string& WebRequest::error() const { return state_->error; }
int64_t WebRequest::responseCode() const { return state_->responseCode; }
const DownloadHandler& WebRequest::downloadHandler() const { return state_->download; }

// When the server repeats a header, the first one counts.
std::string WebRequest::GetResponseHeader(std::string_view name) const {
  for (const auto& [n, v] : state_->responseHeaders)
    if (SameName(n, name)) return v;
  return "";
}

}  // namespace fl
