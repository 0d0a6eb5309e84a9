// The HTTP client against a real server on the loopback interface.
#include <glib.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/WebHost.h"
#include "platform/net/XmlDocument.h"
#include "platform/rtl/AtomicFile.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// At one byte every 100 ms the drip outlasts the 700 ms deadline and stays far below the 1000
// bytes per second minimum rate that the trickle test sets.
constexpr std::size_t kDripBytes = 60;  // 6 s
// Six 1000-byte chunks, one every 60 ms: 6000 bytes in roughly 360 ms.
constexpr int kSlowChunks = 6;
constexpr std::size_t kSlowChunkSize = 1000;

// Reads the whole file as bytes through its stream buffer.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The routes the tests ask for.
class LoopbackServer : public test_support::LoopbackHttpServer {
 public:
  // Route gets a reference to this server, so the handlers can reach endlessSent and Released.
  LoopbackServer() : LoopbackHttpServer([this](httplib::Server& server) { Route(server, *this); }) {}

  // Bytes of the endless bodies that went out.
  std::atomic<std::int64_t> endlessSent{0};

 private:
  static void Route(httplib::Server& server, LoopbackServer& self) {
    // ServeEndlessBody is given the shared counter, so the size-limit test can bound how many
    // bytes went out over all its requests.
    server.Get("/endless", [&self](const httplib::Request&, httplib::Response& res) {
      test_support::ServeEndlessBody(res, self, self.endlessSent);
    });
    server.Get("/endless-error", [&self](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      test_support::ServeEndlessBody(res, self, self.endlessSent);
    });
    server.Get("/utf8", [](const httplib::Request&, httplib::Response& res) {
      // The body is sent as-is with a UTF-8 charset, so the client's text must equal these same
      // bytes.
      res.set_content("Gr\xC3\xBC\xC3\x9F" "e", "text/plain; charset=utf-8");
    });
    server.Get("/gbk", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("\xD6\xD0\xCE\xC4", "text/html; charset=\"GBK\"");  // 中文
    });
    server.Get("/bom", [](const httplib::Request&, httplib::Response& res) {
      // A UTF-8 byte order mark before the XML, with no charset named; the client's text leaves
      // the mark out.
      res.set_content("\xEF\xBB\xBF<a/>", "text/xml");
    });
    server.Get("/binary", [](const httplib::Request&, httplib::Response& res) {
      // Holds bytes that are not valid UTF-8, plus a NUL, and names no charset.
      res.set_content(std::string("\xFF\x00\xD6\x01", 4), "application/octet-stream");
    });
    server.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("User-Agent") + "\n" + req.get_header_value("Accept"), "text/plain");
    });
    // The test expects 302 here, so the client must not follow the redirect to /utf8.
    server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/utf8"); });
    server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("server error page", "text/html");
    });
    server.Get("/package.zip", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(1234, 'z'), "application/zip");
    });
    server.Get("/version_control.xml", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<VersionControl><Software><Version>V4.1</Version><VersionCode>41</VersionCode></Software>"
                      "<Database><Version>2020-01-01</Version></Database></VersionControl>",
                      "text/xml; charset=utf-8");
    });
    server.Get("/malformed.xml", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<VersionControl><Software><Version>V4.1</Software>", "text/xml");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
        // Stops once 6000 bytes are out. Before that, each call sleeps 60 ms and writes one chunk.
        if (offset >= kSlowChunks * kSlowChunkSize) {
          sink.done();
          return true;
        }
        std::this_thread::sleep_for(milliseconds(60));
        const std::string chunk(kSlowChunkSize, 's');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    // One byte every 100 ms, never a pause the read time-out would end,
    // for at most kDripBytes bytes.
    server.Get("/drip", [&self](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [&self](size_t offset, httplib::DataSink& sink) {
        // Also stops once Released() is true, so a finished test does not wait out the six
        // seconds.
        if (offset >= kDripBytes || self.Released()) {
          sink.done();
          return true;
        }
        std::this_thread::sleep_for(milliseconds(100));
        return sink.write("d", 1);
      });
    });
    // Answers nothing until the test ends (at most a few seconds).
    server.Get("/stall", [&self](const httplib::Request&, httplib::Response& res) {
      // Polls every 10 ms, up to 300 times (about three seconds), and answers only then or once
      // released.
      for (int i = 0; i < 300 && !self.Released(); ++i) std::this_thread::sleep_for(milliseconds(10));
      res.set_content("late", "text/plain");
    });
  }
};

// Counts ProcessMessages calls and runs an optional action on each one; the action is used to free
// the client in the middle of a request.
struct CountingPump : net::IMessagePump {
  int calls = 0;
  std::function<void()> action;
  void ProcessMessages() override {
    ++calls;
    if (action) action();
  }
};

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per process id, cleared first, so files from an earlier run or a parallel process
    // cannot change the file counts the tests check.
    folder_ = fs::path(::testing::TempDir()) / ("net-http-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Declared first, so the variable is set before the server and client are built and stays set
  // until after they are destroyed.
  const test_support::ScopedEnv noProxy_{"no_proxy", "*"};  // every request of these tests stays on this machine
  LoopbackServer server_;
  net::THttpClient client_;
  fs::path folder_;
};

TEST_F(HttpClientTest, GetDecodesTheCharsetOfTheAnswer) {
  struct Case {
    const char* path;
    std::string text;
  };
  const Case cases[] = {
      {"/utf8", "Gr\xC3\xBC\xC3\x9F" "e"},
      {"/gbk", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"/bom", "<a/>"},
      {"/binary", std::string("\xEF\xBF\xBD\x00\xEF\xBF\xBD\x01", 8)},  // no charset: UTF-8, bad bytes replaced
  };
  // Get gives decoded text: the GBK bytes come back in their UTF-8 form and the BOM is dropped.
  // GetBytes below gives the raw body unchanged.
  for (const Case& c : cases) EXPECT_EQ(client_.Get(server_.Url(c.path)), c.text) << c.path;
  EXPECT_EQ(client_.GetBytes(server_.Url("/binary")), std::string("\xFF\x00\xD6\x01", 4));
}

TEST_F(HttpClientTest, SendsTheProgramsUserAgentAndTheChosenAccept) {
  EXPECT_EQ(client_.Get(server_.Url("/headers")), "Mozilla/3.0 (compatible; esctool)\ntext/html, */*");
  client_.Accept = net::kAcceptBrowser;
  EXPECT_EQ(client_.Get(server_.Url("/headers")),
            "Mozilla/3.0 (compatible; esctool)\ntext/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
}

TEST_F(HttpClientTest, AnyStatusOutside2xxFailsWithItsCode) {
  struct Case {
    const char* path;
    int status;
  };
  // Each path must throw EHttpProtocolError carrying its status, and its message must name the
  // path that failed.
  for (const Case c : {Case{"/nowhere", 404}, Case{"/moved", 302}, Case{"/broken", 500}}) {
    try {
      client_.Get(server_.Url(c.path));
      ADD_FAILURE() << c.path << " succeeded";
    } catch (const net::EHttpProtocolError& error) {
      EXPECT_EQ(error.StatusCode(), c.status) << c.path;
      EXPECT_NE(error.Message().find(c.path), std::string::npos) << error.Message();
    }
  }
  // Head reports a 404 the same way as Get.
  EXPECT_THROW(client_.Head(server_.Url("/nowhere")), net::EHttpProtocolError);
}

TEST_F(HttpClientTest, HeadGivesTheContentLength) {
  const net::THttpHeaders headers = client_.Head(server_.Url("/package.zip"));
  EXPECT_EQ(headers.ContentLength(), 1234);
  EXPECT_EQ(headers.Value("content-type"), "application/zip");
}

TEST(HttpHeadersTest, ContentLengthIsAWholeNonNegativeNumberOrNothing) {
  struct Case {
    const char* value;
    std::optional<std::int64_t> length;
  };
  // Only a plain run of digits that fits in 64 bits is a length. Empty, negative, fractional,
  // trailing-letter and overflowing values all give nullopt, as does a missing header.
  const Case cases[] = {{"0", 0}, {"1234", 1234}, {"", std::nullopt}, {"-5", std::nullopt},
                        {"12a", std::nullopt}, {"1.5", std::nullopt}, {"99999999999999999999", std::nullopt}};
  for (const Case& c : cases) {
    net::THttpHeaders headers;
    headers.Add("Content-Length", c.value);
    EXPECT_EQ(headers.ContentLength(), c.length) << c.value;
  }
  EXPECT_EQ(net::THttpHeaders().ContentLength(), std::nullopt);
}

TEST_F(HttpClientTest, GetToFileReplacesTheFileOnlyOnSuccess) {
  const fs::path target = folder_ / "_dbupdate.zip";
  rtl::WriteFileBytes(target.string(), "old");
  // A 300 ms read time-out makes /stall fail early instead of after its three seconds.
  client_.Timeouts.ReadMs = 300;
  // A 404, a 500 and a time-out must each leave the old file content untouched.
  for (const char* failing : {"/nowhere", "/broken", "/stall"}) {
    EXPECT_THROW(client_.GetToFile(server_.Url(failing), target.string()), net::EHttpError) << failing;
    EXPECT_EQ(ReadFile(target), "old") << failing;
  }
  client_.GetToFile(server_.Url("/package.zip"), target.string());
  EXPECT_EQ(ReadFile(target), std::string(1234, 'z'));
  // After success the folder holds just the target, with no temporary file left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << "a temporary file stayed";
}

// Bytes that keep coming never trip the read time-out: the size limit ends
// such a request, soon after the limit and without keeping the rest.
TEST_F(HttpClientTest, ABodyPastItsLimitEndsTheRequestThere) {
  // 24 << 20 is 25,165,824 bytes: an upper bound for each request that covers the client's limit
  // plus what the sockets hold.
  constexpr std::int64_t kEachSentAtMost = std::int64_t{24} << 20;  // the limit and what the sockets buffer
  const fs::path target = folder_ / "package.zip";
  EXPECT_THROW(client_.Get(server_.Url("/endless")), net::EHttpBodyTooLarge);
  EXPECT_THROW(client_.GetBytes(server_.Url("/endless")), net::EHttpBodyTooLarge);
  // With a 100000-byte limit the file download also stops, and neither the target nor a temporary
  // file is left.
  EXPECT_THROW(client_.GetToFile(server_.Url("/endless"), target.string(), 100000), net::EHttpBodyTooLarge);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::is_empty(folder_)) << "a temporary file stayed";
  try {
    // An endless error page still fails with its status, not with the size limit.
    client_.Get(server_.Url("/endless-error"));
    ADD_FAILURE() << "an error page succeeded";
  } catch (const net::EHttpProtocolError& error) {
    EXPECT_EQ(error.StatusCode(), 500);
  }
  // The bound proves that every one of the four endless requests stopped; a client reading on
  // would never end.
  EXPECT_LT(server_.endlessSent, 4 * kEachSentAtMost);  // four requests

  // A limit equal to the 1234-byte body passes, while 1233 throws.
  EXPECT_EQ(client_.GetBytes(server_.Url("/package.zip"), 1234), std::string(1234, 'z'));
  EXPECT_THROW(client_.GetBytes(server_.Url("/package.zip"), 1233), net::EHttpBodyTooLarge);
  client_.GetToFile(server_.Url("/package.zip"), target.string(), 1234);
  EXPECT_EQ(fs::file_size(target), 1234u);
}

TEST_F(HttpClientTest, ReadTimeOutEndsAStalledRequest) {
  client_.Timeouts.ReadMs = 300;
  const auto start = Clock::now();
  // The stall lasts up to three seconds. The request must end as a plain EHttpError naming the
  // time-out, between 300 ms and 2.5 s, not as a status error.
  try {
    client_.Get(server_.Url("/stall"));
    ADD_FAILURE() << "a stalled request succeeded";
  } catch (const net::EHttpProtocolError&) {
    ADD_FAILURE() << "a time-out is no status";
  } catch (const net::EHttpError& error) {
    EXPECT_NE(error.Message().find("timed out"), std::string::npos) << error.Message();
  }
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, milliseconds(300));
  EXPECT_LT(elapsed, milliseconds(2500));
}

// A server that sends a byte now and then never trips the read time-out:
// a body kept in memory has a deadline for the whole, a download a
// minimum rate. Both are libcurl's own.
TEST_F(HttpClientTest, ATricklingAnswerEndsAtTheDeadlineOrBelowTheMinimumRate) {
  const fs::path target = folder_ / "package.zip";
  rtl::WriteFileBytes(target.string(), "old");
  // The 700 ms deadline ends Get and GetBytes. The download to file ends instead on the minimum
  // rate of 1000 bytes per second over one second, since the drip sends about 10 bytes per second.
  client_.Timeouts.TotalMs = 700;
  client_.Timeouts.MinimumRate = 1000;
  client_.Timeouts.MinimumRateSeconds = 1;
  struct Case {
    const char* what;
    std::function<void()> request;
  };
  const Case cases[] = {
      {"Get", [&] { client_.Get(server_.Url("/drip")); }},
      {"GetBytes", [&] { client_.GetBytes(server_.Url("/drip")); }},
      {"GetToFile", [&] { client_.GetToFile(server_.Url("/drip"), target.string()); }},
  };
  // Each request must fail with a message naming the URL, after 650 ms and within 4 s, and the old
  // file must survive untouched.
  for (const Case& c : cases) {
    const auto start = Clock::now();
    try {
      c.request();
      ADD_FAILURE() << c.what << ": a trickling answer was taken whole";
    } catch (const net::EHttpProtocolError&) {
      ADD_FAILURE() << c.what << ": a time-out is no status";
    } catch (const net::EHttpError& error) {
      EXPECT_NE(error.Message().find(server_.Url("/drip")), std::string::npos) << error.Message();
    }
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, milliseconds(650)) << c.what;  // libcurl's timers may fire a moment early
    EXPECT_LT(elapsed, milliseconds(4000)) << c.what;
  }
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << "a temporary file stayed";
}

// The deadline is for answers kept in memory: a download that keeps its
// rate is not cut short by it.
TEST_F(HttpClientTest, ADownloadThatKeepsItsRateOutlivesTheDeadline) {
  // The deadline of 100 ms is far below the roughly 360 ms the slow body takes, yet GetToFile
  // still receives all 6000 bytes.
  client_.Timeouts.TotalMs = 100;
  const fs::path target = folder_ / "slow.bin";
  client_.GetToFile(server_.Url("/slow"), target.string());
  EXPECT_EQ(fs::file_size(target), kSlowChunks * kSlowChunkSize);
}

// A request waiting in the pump ends at once when the pump says that what
// waits for it is going (the program's window or a dialog was closed).
TEST_F(HttpClientTest, APumpThatIsClosingEndsTheRequestAtOnce) {
  struct ClosingPump : net::IMessagePump {
    int calls = 0;
    void ProcessMessages() override { ++calls; }
    // Turns true on the third pump call, so each request must abort right after that call.
    bool Closing() override { return calls >= 3; }
  } pump;
  client_.Pump = &pump;
  client_.Timeouts.ReadMs = 0;
  const fs::path target = folder_ / "package.zip";
  for (const bool toFile : {false, true}) {
    const auto start = Clock::now();
    pump.calls = 0;
    // A stalled download to file and a dripping in-memory Get must each throw EHttpAborted after
    // exactly three pump calls and within a second, leaving no file behind.
    EXPECT_THROW(toFile ? client_.GetToFile(server_.Url("/stall"), target.string())
                        : (void)client_.Get(server_.Url("/drip")),
                 net::EHttpAborted);
    EXPECT_EQ(pump.calls, 3);
    EXPECT_LT(Clock::now() - start, milliseconds(1000));
  }
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(HttpClientTest, AServerThatIsDownFailsAtOnce) {
  std::string url;
  {
    // The server is destroyed at the end of the block, so its URL points at a port nothing listens
    // on and both requests fail.
    LoopbackServer gone;
    url = gone.Url("/utf8");
  }
  CountingPump pump;
  client_.Pump = &pump;
  EXPECT_THROW(client_.Get(url), net::EHttpError);
  EXPECT_THROW(client_.Head(url), net::EHttpError);
}

// A download that takes a while reports its progress and lets the caller's
// main loop run: a GLib timer keeps firing while the caller waits.
TEST_F(HttpClientTest, ASlowDownloadReportsProgressWhileTheMainLoopRuns) {
  struct GLibPump : net::IMessagePump {
    void ProcessMessages() override {
      // Handles every pending GLib event without blocking, so the 20 ms timer keeps ticking during
      // the download.
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
    }
  } pump;
  int ticks = 0;
  const guint timer = g_timeout_add(
      20,
      [](gpointer data) -> gboolean {
        ++*static_cast<int*>(data);
        return G_SOURCE_CONTINUE;
      },
      &ticks);
  std::vector<std::int64_t> counts;
  client_.Pump = &pump;
  // OnWork receives running byte counts. The test expects at least three, each larger than the
  // last and ending at 6000.
  client_.OnWork = [&counts](std::int64_t count) { counts.push_back(count); };
  const fs::path target = folder_ / "slow.bin";
  client_.GetToFile(server_.Url("/slow"), target.string());
  g_source_remove(timer);

  EXPECT_EQ(fs::file_size(target), kSlowChunks * kSlowChunkSize);
  ASSERT_GE(counts.size(), 3u);
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
  EXPECT_EQ(std::adjacent_find(counts.begin(), counts.end()), counts.end()) << "a count was reported twice";
  EXPECT_EQ(counts.back(), static_cast<std::int64_t>(kSlowChunks * kSlowChunkSize));
  // At least five 20 ms ticks during a download of roughly 360 ms show that the pump ran the loop
  // throughout.
  EXPECT_GE(ticks, 5);
}

TEST_F(HttpClientTest, AClientFreedDuringItsPumpAbandonsTheRequest) {
  auto client = std::make_unique<net::THttpClient>();
  CountingPump pump;
  // The pump frees the client on its first call. The request must then throw EHttpAborted without
  // pumping again and well before /stall answers.
  pump.action = [&client] { client.reset(); };
  client->Pump = &pump;
  const auto start = Clock::now();
  EXPECT_THROW(client->GetBytes(server_.Url("/stall")), net::EHttpAborted);
  EXPECT_EQ(pump.calls, 1);
  EXPECT_LT(Clock::now() - start, milliseconds(2000));
}

TEST_F(HttpClientTest, AFetchedDescriptionParsesAndAMalformedOneIsRefused) {
  const fs::path local = folder_ / "_control.tmp";
  net::TXmlDocument document;
  // The fetched text is written to a file and loaded from there.
  rtl::WriteFileBytes(local.string(), client_.Get(server_.Url("/version_control.xml")));
  document.LoadFromFile(local.string());
  const net::TXmlNode software = document.DocumentElement().FindNode("Software");
  EXPECT_EQ(software.FindNode("VersionCode").Text(), "41");
  // Database has no VersionCode node, and reading the text of the node that is not found throws
  // EXmlError.
  EXPECT_THROW(document.DocumentElement().FindNode("Database").FindNode("VersionCode").Text(), net::EXmlError);

  rtl::WriteFileBytes(local.string(), client_.Get(server_.Url("/malformed.xml")));
  // The mismatched closing tag makes loading throw and leaves the document without a root element.
  EXPECT_THROW(document.LoadFromFile(local.string()), net::EXmlError);
  EXPECT_FALSE(document.DocumentElement());
}

TEST(WebHostTest, TheEnvironmentOverridesTheBuiltInAddress) {
  struct Case {
    std::optional<std::string> variable;
    std::string_view address;
  };
  // An unset or empty variable gives the built-in address. A set address is used with its trailing
  // slash removed.
  const Case cases[] = {{std::nullopt, net::kDefaultWebHost},
                        {"", net::kDefaultWebHost},
                        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"}};
  for (const Case& c : cases) {
    const test_support::ScopedEnv host(net::kWebHostVariable, c.variable);
    EXPECT_EQ(net::WebHostAddress(), c.address) << c.variable.value_or("(unset)");
  }
}

}  // namespace
