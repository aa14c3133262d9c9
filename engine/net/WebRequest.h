#pragma once
// An HTTP(S) request: GET, or POST with a raw body, with request headers and
// limits. The transfer runs on a worker thread; its completion is delivered on the
// main thread (MainThread::Post, drained at the start of each frame), so results
// change only between frames. HTTPS verifies certificates and host names.
//
//   WebRequest request = WebRequest::Post(url, body, "application/json");
//   request.SetRequestHeader("Accept", "application/json");
//   co_await request.SendWebRequest();
//   if (request.result() == WebRequestResult::Success) Parse(request.downloadHandler().text);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"

namespace fl {

// How a request ended.
enum class WebRequestResult {
  InProgress,           // not sent yet, or still running
  Success,              // an answer with HTTP status below 400
  ConnectionError,      // no answer: name lookup, refused, TLS, timeout, aborted
  ProtocolError,        // the server answered with HTTP status 400 or above
  DataProcessingError,  // the answer arrived but could not be taken in (too large, bad encoding)
};
const char* WebRequestResultName(WebRequestResult r);

// The received body.
struct DownloadHandler {
  std::string text;  // the body bytes as received (not necessarily UTF-8)
};

namespace detail {
struct WebRequestState;
}

// Returned by Send(): tells when the request is done; a routine can co_await it.
class WebRequestOperation {
 public:
  bool isDone() const;
  // Runs `fn` on the main thread once the request is done (at once if it is).
  void OnCompleted(std::function<void()> fn) const;

  bool await_ready() const { return isDone(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}

 private:
  friend class WebRequest;
  explicit WebRequestOperation(std::shared_ptr<detail::WebRequestState> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::WebRequestState> state_;
};

// One request; copies share the same transfer and results.
class WebRequest {
 public:
  static WebRequest Get(std::string url);
  static WebRequest Post(std::string url, std::string rawBody, std::string contentType);

  // Replaces a header of the same name (case-insensitive). Names or values holding
  // line breaks are refused with an error line. Only before Send().
  void SetRequestHeader(std::string_view name, std::string_view value);

  // Limits, so that no server can hold a request for ever (one that never answers,
  // drips a byte at a time, or sends without end). Read by Send().
  static constexpr int kDefaultTimeout = 60;                   // seconds
  static constexpr size_t kDefaultMaxBody = size_t{64} << 20;  // bytes
  int timeout = kDefaultTimeout;          // seconds the whole transfer may take; 0 or less: the default
  float connectTimeout = 10;              // seconds to connect (name lookup, TCP, TLS), at most `timeout`
  int lowSpeedBytes = 16;                 // a transfer slower than this many bytes per second ...
  int lowSpeedSeconds = 15;               // ... for this many seconds in a row ends as a timeout
  size_t maxBodyBytes = kDefaultMaxBody;  // a larger answer ends as a DataProcessingError

  // Starts the transfer. A request is sent once; sending again returns the first operation.
  WebRequestOperation Send();
  WebRequestOperation SendWebRequest() { return Send(); }
  // Stops a running transfer; it ends as a ConnectionError "Request aborted".
  void Abort();

  const std::string& url() const;
  const std::string& method() const;
  bool isDone() const;
  WebRequestResult result() const;
  // Why it failed ("" on success): the transport's message, or the HTTP status line
  // for a protocol error ("HTTP/1.1 500 Internal Server Error").
  const std::string& error() const;
  // HTTP status of the answer; 0 when no answer arrived.
  int64_t responseCode() const;
  const DownloadHandler& downloadHandler() const;
  // A header of the answer (case-insensitive name); "" when absent.
  std::string GetResponseHeader(std::string_view name) const;

 private:
  WebRequest(std::string method, std::string url);
  std::shared_ptr<detail::WebRequestState> state_;
};

}  // namespace fl
