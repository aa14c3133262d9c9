// Web requests against a local HTTP server on 127.0.0.1: results, bytes on the
// wire, and completion on the main thread only.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/MainThread.h"
#include "engine/net/WebRequest.h"
#include "support/EngineFixture.h"

namespace fl {
namespace {

using namespace std::chrono_literals;

// What the server saw of the last request.
struct Seen {
  // An absent header is stored as an empty string, the same as a header sent empty. X-Custom has
  // the separate flag below, so a test can tell the two apart.
  std::string method, body, contentType, accept, custom, expect, injected;
  bool hasCustom = false;
};

// Routes are registered first, then the accept loop runs on its own thread. Handlers run on the
// server's threads while the test reads from its own, so `seen` sits behind the mutex and the
// flags and counter are atomic. The handlers capture `this`, so the object must stay at one
// address until the thread is joined.
class LocalServer {
 public:
  LocalServer() {
    server.Get("/json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"code":200,"data":{"version":"1.2.3"}})", "application/json");
    });
    server.Get("/fail500", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("server broke", "text/plain");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server.Get("/badjson", [](const httplib::Request&, httplib::Response& res) {
      // The text stops inside the nested object, so a parser meets the end of input with two
      // braces open. The status is still 200.
      res.set_content("{\"code\": 200, \"data\": {", "application/json");
    });
    // Holds the answer for up to 100 x 30 ms = 3 s, well past the 1 s timeout used with it.
    // Checking `stopping` between naps lets the destructor wait about one nap instead of the full
    // 3 s.
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 100 && !stopping; ++i) std::this_thread::sleep_for(30ms);
      res.set_content("late", "text/plain");
    });
    // Bad servers: one byte at a time, an answer without end, a redirect to itself.
    server.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
      // httplib calls the provider again and again until it returns false. The sink is not marked
      // done here, so the body ends when `stopping` is set or the client goes away. One byte per
      // 100 ms is about 10 bytes/s, below the 100 bytes/s limit the test sets.
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        if (stopping) return false;
        std::this_thread::sleep_for(100ms);
        return sink.write("x", 1);
      });
    });
    server.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
        // Built once and reused by later calls. Sixteen of these 64 KiB chunks make exactly 1 MiB,
        // so the seventeenth takes a client past the limit set in BadServersCannotHoldARequest.
        static const std::string chunk(64 * 1024, 'z');
        return !stopping && sink.write(chunk.data(), chunk.size());
      });
    });
    // The answer points back at the same path, so a client that follows redirects stops only by
    // its own limit.
    server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server.Get("/counted", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content("counted", "text/plain");
      // Counts when the handler runs, which is before httplib writes the response. A count of 1
      // therefore means the request arrived, not that the client has its answer.
      ++handled;
    });
    // One recorder serves both methods. It fills `seen` before the answer goes out, so once a
    // request has succeeded, LastSeen() holds that request's data.
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      seen.method = req.method;
      seen.body = req.body;
      seen.contentType = req.get_header_value("Content-Type");
      seen.accept = req.get_header_value("Accept");
      seen.hasCustom = req.has_header("X-Custom");
      seen.custom = req.get_header_value("X-Custom");
      seen.expect = req.get_header_value("Expect");
      seen.injected = req.get_header_value("Injected");
      res.set_content("ok", "text/plain");
    };
    server.Post("/echo", record);
    server.Get("/echo", record);
    // The system picks a free port, and it is known before the thread starts, so Url() works as
    // soon as the constructor returns.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // Connections made before the accept loop runs wait in the listen backlog, but
    // a stop() before the loop starts would be missed: wait for it.
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
  }
  // The order matters: `stopping` releases handlers that are still looping, stop() ends the accept
  // loop, and join() waits for it. Without the join, handlers could touch the mutex and `seen`
  // after they were destroyed.
  ~LocalServer() {
    stopping = true;
    server.stop();
    thread.join();
  }
  // `path` must begin with a slash, since none is added after the port.
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  // Returns a copy made under the lock, so the caller can compare fields without holding it.
  Seen LastSeen() {
    std::lock_guard lock(mutex);
    return seen;
  }

  httplib::Server server;
  int port = 0;
  std::thread thread;
  std::atomic<bool> stopping{false};
  std::atomic<int> handled{0};
  std::mutex mutex;
  Seen seen;
};

// Drains the main-thread queue until the request is done (10 s at most).
bool WaitDone(const WebRequest& request) {
  // Draining is what lets the request finish, because completion is delivered through this queue.
  // The sleep is skipped after a pass that ran something, so queued work is handled without delay,
  // though such a pass still uses up one of the 1000 turns.
  for (int i = 0; i < 1000 && !request.isDone(); ++i) {
    if (MainThread::Drain() == 0) std::this_thread::sleep_for(10ms);
  }
  return request.isDone();
}

// A loopback port that was free a moment ago: nothing listens there.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system to choose; getsockname() below reads back the choice. There is no
  // listen() call, so a later connection to that port is refused rather than left waiting.
  addr.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// A loopback port that takes connections (into the listen backlog) and never
// answers them.
class SilentPort {
 public:
  // There is no accept() call: the kernel completes the handshake by itself while the backlog of 8
  // has room. A client therefore connects and sends its request, but receives no bytes, so the
  // connect limit is not the one that ends it.
  SilentPort() {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd, 8);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
  }
  ~SilentPort() { close(fd); }
  int fd = -1;
  int port = 0;
};

// gtest builds a new fixture for each test, so every test gets its own server with `handled` at
// zero and nothing recorded.
class WebRequestTest : public ::testing::Test {
 protected:
  // The test body runs on this same thread, which makes its calls to MainThread::Drain() the ones
  // that deliver completions.
  void SetUp() override { MainThread::MarkCurrentAsMain(); }
  LocalServer server;
};

TEST_F(WebRequestTest, GetWithJsonAnswerSucceeds) {
  WebRequest request = WebRequest::Get(server.Url("/json"));
  request.Send();
  ASSERT_TRUE(WaitDone(request));
  EXPECT_EQ(request.result(), WebRequestResult::Success);
  EXPECT_EQ(request.responseCode(), 200);
  EXPECT_EQ(request.error(), "");
  EXPECT_EQ(request.downloadHandler().text, R"({"code":200,"data":{"version":"1.2.3"}})");
  // The server sent "Content-Type"; the lower-case lookup shows that header names match whatever
  // their case.
  EXPECT_EQ(request.GetResponseHeader("content-type"), "application/json");
  std::string error;
  std::optional<JsonValue> json = JsonValue::Parse(request.downloadHandler().text, &error);
  // An ASSERT rather than an EXPECT, because the next lines dereference the optional.
  ASSERT_TRUE(json) << error;
  // `code` is a JSON number and is compared through its text form, while `version` is a string and
  // is read directly.
  EXPECT_EQ((*json)["code"].ValueAsText(), "200");
  EXPECT_EQ((*json)["data"]["version"].AsString(), "1.2.3");
}

TEST_F(WebRequestTest, FailuresAreClassified) {
  // The local server already holds its own port, so the system hands out a different one here.
  const int closedPort = FreePort();
  struct Case {
    const char* name;
    std::string url;
    int timeout;
    WebRequestResult result;
    // 0 when no HTTP status was received, as with a refused connection or a timeout.
    int64_t code;
    const char* errorHas;  // part of the error text
    const char* body;      // nullptr: not checked
  };
  // An HTTP status of 404 or 500 is a ProtocolError and keeps its code and body. Failures without
  // a response are ConnectionErrors with code 0. The timeout row allows 1 s against a route that
  // stays quiet for about 3 s.
  const Case cases[] = {
      {"server error", server.Url("/fail500"), 0, WebRequestResult::ProtocolError, 500, "500", "server broke"},
      {"not found", server.Url("/missing"), 0, WebRequestResult::ProtocolError, 404, "404", "not here"},
      {"refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/json", 0, WebRequestResult::ConnectionError, 0,
       "127.0.0.1", nullptr},
      {"timeout", server.Url("/slow"), 1, WebRequestResult::ConnectionError, 0, "timeout", nullptr},
      {"unsupported scheme", "ftp://127.0.0.1/file", 0, WebRequestResult::ConnectionError, 0, "ftp", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebRequest request = WebRequest::Get(c.url);
    request.timeout = c.timeout;
    request.Send();
    ASSERT_TRUE(WaitDone(request));
    EXPECT_EQ(request.result(), c.result) << WebRequestResultName(request.result()) << ": " << request.error();
    EXPECT_EQ(request.responseCode(), c.code);
    EXPECT_NE(request.error().find(c.errorHas), std::string::npos) << request.error();
    if (c.body) {
      EXPECT_EQ(request.downloadHandler().text, c.body);
    }
  }
}

// Checks how the defaults relate, not their exact values. Connecting must fit inside the total,
// and the low-speed window must be strictly shorter than the total, or a stalled transfer would
// run into the total timeout first.
TEST_F(WebRequestTest, EveryRequestHasLimitsByDefault) {
  const WebRequest request = WebRequest::Get(server.Url("/json"));
  EXPECT_GT(request.timeout, 0);
  EXPECT_GT(request.connectTimeout, 0);
  EXPECT_LE(request.connectTimeout, request.timeout);
  EXPECT_GT(request.lowSpeedBytes, 0);
  EXPECT_GT(request.lowSpeedSeconds, 0);
  EXPECT_LT(request.lowSpeedSeconds, request.timeout);
  EXPECT_GT(request.maxBodyBytes, 0u);
}

// Each bad server ends the request with an error; the limits are made short so the
// test is quick, and the total timeout is left long so the right limit is seen to act.
TEST_F(WebRequestTest, BadServersCannotHoldARequest) {
  SilentPort silent;
  struct Case {
    const char* name;
    std::string url;
    WebRequestResult result;
    const char* errorHas;
  };
  const Case cases[] = {
      {"never answers", "http://127.0.0.1:" + std::to_string(silent.port) + "/", WebRequestResult::ConnectionError,
       "timeout"},
      {"drips a byte at a time", server.Url("/drip"), WebRequestResult::ConnectionError, "timeout"},
      {"huge body", server.Url("/endless"), WebRequestResult::DataProcessingError, "larger than 1048576 bytes"},
      {"redirect loop", server.Url("/loop"), WebRequestResult::ConnectionError, "redirect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebRequest request = WebRequest::Get(c.url);
    // Below 100 bytes/s for 1 s counts as stalled. That catches the silent port (0 bytes/s) and
    // /drip (about 10 bytes/s), while /endless is fast enough to reach the size limit instead.
    request.lowSpeedBytes = 100;
    request.lowSpeedSeconds = 1;
    // 1 << 20 is 1048576, the number expected in the error text of the huge body case.
    request.maxBodyBytes = size_t{1} << 20;
    const auto start = std::chrono::steady_clock::now();
    request.Send();
    ASSERT_TRUE(WaitDone(request)) << "the request was still running after 10 s";
    EXPECT_EQ(request.result(), c.result) << WebRequestResultName(request.result()) << ": " << request.error();
    EXPECT_NE(request.error().find(c.errorHas), std::string::npos) << request.error();
    // The low-speed limit and the total timeout both put "timeout" in the error, so the elapsed
    // time is what shows that the shorter limit acted.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(request.timeout));
  }
}

// Success describes the transfer alone. The request does not look into the body, so broken JSON
// shows up when the caller parses it.
TEST_F(WebRequestTest, InvalidJsonIsReadableAsTextButDoesNotParse) {
  WebRequest request = WebRequest::Get(server.Url("/badjson"));
  request.Send();
  ASSERT_TRUE(WaitDone(request));
  EXPECT_EQ(request.result(), WebRequestResult::Success);
  EXPECT_EQ(request.downloadHandler().text, "{\"code\": 200, \"data\": {");
  std::string error;
  EXPECT_FALSE(JsonValue::Parse(request.downloadHandler().text, &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(WebRequestTest, PostBodyAndHeadersArriveByteForByte) {
  std::string binary;
  // Covers all 256 byte values, among them NUL, CR and LF, so a body handled as a C string or as
  // text lines would arrive cut or changed. With the padding it is 5256 bytes long.
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
  binary += std::string(5000, 'z');  // big enough for a client to want "Expect: 100-continue"
  const std::pair<const char*, std::string> bodies[] = {
      {"version check", R"({"app_code": "Tv004","security_key": "com.example.game","type": "1"})"},
      {"binary", binary},
      {"empty", ""},
  };
  for (const auto& [name, body] : bodies) {
    SCOPED_TRACE(name);
    WebRequest request = WebRequest::Post(server.Url("/echo"), body, "application/json");
    request.SetRequestHeader("Accept", "application/json");
    request.SetRequestHeader("X-Custom", "first");
    request.SetRequestHeader("x-custom", "v@l;ue=1");  // same header, other case: replaces
    request.Send();
    ASSERT_TRUE(WaitDone(request));
    ASSERT_EQ(request.result(), WebRequestResult::Success) << request.error();
    // Can be read at once: the server records the request before it answers.
    const Seen seen = server.LastSeen();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, body);
    EXPECT_EQ(seen.contentType, "application/json");
    EXPECT_EQ(seen.accept, "application/json");
    EXPECT_EQ(seen.custom, "v@l;ue=1");
    // Empty means that no Expect header arrived, even with the large body.
    EXPECT_EQ(seen.expect, "");
  }
}

// A line break in a name or value would start a new header line on the wire. Such a header is
// dropped whole instead of being trimmed, and the request is still sent without it.
TEST_F(WebRequestTest, HeaderLinesCannotBeInjected) {
  WebRequest request = WebRequest::Get(server.Url("/echo"));
  request.SetRequestHeader("X-Custom", "a\r\nInjected: 1");
  request.SetRequestHeader("Bad\nName", "x");
  request.Send();
  ASSERT_TRUE(WaitDone(request));
  const Seen seen = server.LastSeen();
  EXPECT_EQ(seen.method, "GET");
  // The flag shows that X-Custom is absent, not merely sent with an empty value.
  EXPECT_FALSE(seen.hasCustom);
  EXPECT_EQ(seen.injected, "");
}

TEST_F(WebRequestTest, CompletionWaitsForTheMainThread) {
  const std::thread::id mainId = std::this_thread::get_id();
  WebRequest request = WebRequest::Get(server.Url("/counted"));
  std::thread::id completedOn;
  bool completedInsideDrain = false;
  bool draining = false;
  WebRequestOperation op = request.Send();
  // Subscribed before the first drain, so the callback is still pending when the checks below run.
  // It copies `draining` to show whether it was called from inside Drain().
  op.OnCompleted([&] {
    completedOn = std::this_thread::get_id();
    completedInsideDrain = draining;
  });
  // The server answers, and the worker has plenty of time to finish: still nothing
  // may change before the main thread drains.
  for (int i = 0; i < 500 && server.handled == 0; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(server.handled, 1);
  // The handler counts before its response is written, so this pause covers the time in which the
  // answer travels back and the worker handles it.
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(op.isDone());
  EXPECT_EQ(request.result(), WebRequestResult::InProgress);
  // The body stays hidden too: text, result and done state appear together on the main thread, not
  // as bytes arrive.
  EXPECT_EQ(request.downloadHandler().text, "");

  // Same loop as WaitDone(), written out so that `draining` is true only while Drain() runs.
  for (int i = 0; i < 1000 && !op.isDone(); ++i) {
    draining = true;
    const int ran = MainThread::Drain();
    draining = false;
    if (ran == 0) std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(op.isDone());
  EXPECT_TRUE(completedInsideDrain);
  EXPECT_EQ(completedOn, mainId);
  EXPECT_EQ(request.downloadHandler().text, "counted");
  // A late subscriber is called at once.
  bool late = false;
  // No drain follows, so `late` can be true on the next line only if the callback ran inside
  // OnCompleted() itself.
  op.OnCompleted([&] { late = true; });
  EXPECT_TRUE(late);
}

TEST_F(WebRequestTest, AbortEndsARunningTransfer) {
  WebRequest request = WebRequest::Get(server.Url("/slow"));
  request.Send();
  // Gives the transfer time to start. /slow holds its answer for about 3 s, so the abort lands
  // while the request is still waiting.
  std::this_thread::sleep_for(100ms);
  request.Abort();
  // An aborted request also finishes through the main-thread queue, so it has to be drained like
  // the others.
  ASSERT_TRUE(WaitDone(request));
  EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
  // The result value is shared with refused connections and timeouts; the text tells an abort
  // apart.
  EXPECT_EQ(request.error(), "Request aborted");
}

TEST_F(WebRequestTest, SendingTwiceSendsOnce) {
  WebRequest request = WebRequest::Get(server.Url("/counted"));
  WebRequestOperation a = request.Send();
  // Returns an operation for the transfer already under way, so both handles report done when that
  // one ends.
  WebRequestOperation b = request.Send();
  ASSERT_TRUE(WaitDone(request));
  EXPECT_TRUE(a.isDone());
  EXPECT_TRUE(b.isDone());
  // A second request, had one been sent, gets time to reach the counter before it is checked.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(server.handled, 1);
}

// A routine awaits the request; the engine's frames deliver the completion.
class Fetcher : public Behaviour {
 public:
  std::string url;
  bool finished = false;
  // -1 until the routine resumes, so it cannot be taken for a real frame number.
  int64_t frameDone = -1;
  WebRequestResult result = WebRequestResult::InProgress;
  std::string text;

  Routine Fetch() {
    // Lives in the coroutine frame, so it survives the suspension at co_await and can still be
    // read after it.
    WebRequest request = WebRequest::Get(url);
    co_await request.SendWebRequest();
    finished = true;
    frameDone = Time::frameCount;
    result = request.result();
    text = request.downloadHandler().text;
  }
};

class WebRequestEngineTest : public test::EngineFixture {
 protected:
  LocalServer server;
};

TEST_F(WebRequestEngineTest, ARoutineAwaitsTheRequestAcrossFrames) {
  Fetcher* f = GameObject::Create("fetcher")->AddComponent<Fetcher>();
  f->url = server.Url("/json");
  f->StartCoroutine(f->Fetch());
  const int64_t started = Time::frameCount;
  EXPECT_FALSE(f->finished) << "the answer cannot arrive within the frame that sent it";
  // The pause between frames leaves the server time to answer; without it, 1000 quick frames could
  // pass first.
  for (int i = 0; i < 1000 && !f->finished; ++i) {
    Step();
    if (!f->finished) std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(f->finished);
  // Strictly greater: the routine resumed in a later frame than the one that started it.
  EXPECT_GT(f->frameDone, started);
  EXPECT_EQ(f->result, WebRequestResult::Success);
  EXPECT_EQ(f->text, R"({"code":200,"data":{"version":"1.2.3"}})");
}

}  // namespace
}  // namespace fl
