#include "platform/quit_signals.h"
#include "platform/web_request.h"
#include "support/http_fixture.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using platform::WebRequestError;
using testsupport::HttpFixture;

namespace {

constexpr qint64 kLimit = 1024 * 1024;

// The body of a request that should succeed; a failure shows as its reason.
QByteArray bodyOf(const platform::WebReply& reply) {
    return reply.ok ? reply.body : "<failed: " + reply.failure.toUtf8() + ">";
}

// The reason of a request that should fail.
QString failureOf(const platform::WebReply& reply) { return reply.ok ? QStringLiteral("<no failure>") : reply.failure; }

HttpFixture::Reply redirect(int status, const QByteArray& location) {
    return {status, "text/plain", "", {{"Location", location}}, false};
}

}  // namespace

TEST(WebRequest, GetAndPostCarryTheirHeadersAndBody) {
    HttpFixture server([](const HttpFixture::Request& r) {
        return HttpFixture::json(r.method == "POST" ? "posted:" + r.body : QByteArray("{\"ok\":1}"));
    });
    const QByteArray got = bodyOf(platform::httpGet(QUrl(server.base() + "/v1/W1AW/json/x"), kLimit,
                                                    {{"Accept", "application/json"}, {"Accept-Charset", "utf-8"}}));
    EXPECT_EQ(got, "{\"ok\":1}");
    const QByteArray posted =
        bodyOf(platform::httpPost(QUrl(server.base() + "/spot"), "{\"a\":2}", "application/json", kLimit));
    EXPECT_EQ(posted, "posted:{\"a\":2}");

    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests[0].method, "GET");
    EXPECT_EQ(server.requests[0].rawPath, "/v1/W1AW/json/x");
    EXPECT_EQ(server.requests[0].headers.value("accept"), "application/json");
    EXPECT_EQ(server.requests[0].headers.value("accept-charset"), "utf-8");
    EXPECT_EQ(server.requests[1].method, "POST");
    EXPECT_EQ(server.requests[1].headers.value("content-type"), "application/json");
}

// Each request goes out exactly once: the next hop is sent only after the last answer is
// complete, so a busy machine cannot make the first request go out twice.
TEST(WebRequest, FollowsARedirectOnTheSameScheme) {
    HttpFixture server([](const HttpFixture::Request& r) {
        if (r.rawPath == "/old") return redirect(302, "/new");
        return HttpFixture::json("moved here");
    });
    EXPECT_EQ(bodyOf(platform::httpGet(QUrl(server.base() + "/old"), kLimit, {{"Accept", "application/json"}})),
              "moved here");
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests[0].rawPath, "/old");
    EXPECT_EQ(server.requests[1].rawPath, "/new");
    EXPECT_EQ(server.requests[1].headers.value("accept"), "application/json") << "the caller's headers go along";
}

TEST(WebRequest, APostIsRepeatedOnlyBy307And308) {
    struct Case {
        int status;
        const char* methodAfter;
        const char* bodyAfter;
    } cases[] = {{301, "GET", ""}, {302, "GET", ""}, {303, "GET", ""}, {307, "POST", "{\"a\":2}"}, {308, "POST", "{\"a\":2}"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        HttpFixture server([&](const HttpFixture::Request& r) {
            if (r.rawPath == "/spot") return redirect(c.status, "/spot2");
            return HttpFixture::json(r.method + ":" + r.body);
        });
        EXPECT_EQ(bodyOf(platform::httpPost(QUrl(server.base() + "/spot"), "{\"a\":2}", "application/json", kLimit)),
                  QByteArray(c.methodAfter) + ":" + c.bodyAfter);
        EXPECT_EQ(server.requests.size(), 2);
    }
}

// A chain of redirects whose every hop answers well within the time limit still runs out of
// it together: the limit is the whole request's, not each hop's.
TEST(WebRequest, TheTimeLimitCoversTheWholeChainOfRedirects) {
    constexpr int kHopMs = 150, kTimeoutMs = 400, kHops = 5;
    QElapsedTimer clock;
    QList<qint64> arrivals;  // when each hop's request reached the server
    HttpFixture server([&](const HttpFixture::Request& r) {
        arrivals << clock.elapsed();
        const int hop = r.rawPath.mid(1).toInt();
        HttpFixture::Reply reply = hop < kHops ? redirect(302, "/" + QByteArray::number(hop + 1))
                                               : HttpFixture::json("arrived");
        reply.delayMs = kHopMs;
        return reply;
    });
    // A loaded machine may be slow enough for one hop to use up the limit alone, which a limit
    // counted per hop would end as well: such a run shows nothing, and another is made. A run
    // shows the limit is the whole request's when the hop it cut was not the first and had
    // run for clearly less than the limit (by half a hop: the server sees a request a little
    // after it was sent).
    for (int run = 1;; ++run) {
        arrivals.clear();
        clock.start();
        const QString reason = failureOf(platform::httpGet(QUrl(server.base() + "/1"), kLimit, {}, kTimeoutMs));
        const qint64 lastArrival = arrivals.value(arrivals.size() - 1);
        const qint64 cutHop = clock.elapsed() - lastArrival;
        ASSERT_TRUE(reason.startsWith("No answer from " + server.base() + "/") && reason.endsWith("within 0.4 s"))
            << reason.toStdString();
        if (arrivals.size() >= 2 && cutHop < kTimeoutMs - kHopMs / 2) break;
        ASSERT_LT(run, 5) << "no run cut a later hop short; the last one's request arrived at " << lastArrival
                          << " ms and was cut after " << cutHop << " ms";
    }
}

TEST(WebRequest, EveryFailureArrivesAsOneReason) {
    HttpFixture server([](const HttpFixture::Request& r) {
        if (r.rawPath == "/silent") return HttpFixture::Reply{200, "", "", {}, true};
        if (r.rawPath == "/missing") return HttpFixture::Reply{404, "text/html", "<html>gone</html>", {}, false};
        if (r.rawPath == "/to-file") return redirect(302, "file:///etc/passwd");
        if (r.rawPath == "/to-ftp") return redirect(301, "ftp://127.0.0.1/x");
        if (r.rawPath == "/loop") return redirect(302, "/loop?password=s3cret");
        if (r.rawPath == "/nowhere") return HttpFixture::Reply{302, "text/plain", "", {}, false};
        return HttpFixture::Reply{500, "text/html", "<html>oops</html>", {}, false};
    });
    QString tls = server.base();
    tls.replace("http:", "https:");
    struct Case {
        const char* name;
        QString url;
        int timeoutMs;
        const char* reasonStarts;  // empty: any reason
    } cases[] = {
        {"server error", server.base() + "/boom?password=s3cret", 10000, "HTTP 500 Internal Server Error"},
        {"not found", server.base() + "/missing", 10000, "HTTP 404 Not Found"},
        // A server that takes the request and never answers: the time-out ends the wait.
        {"silent", server.base() + "/silent?password=s3cret", 300, "No answer from http://127.0.0.1"},
        {"redirect to a file", server.base() + "/to-file", 10000, "Redirect from http://127.0.0.1"},
        {"redirect to another protocol", server.base() + "/to-ftp", 10000, "Redirect from http://127.0.0.1"},
        {"redirect loop", server.base() + "/loop", 10000, "More than 10 redirects"},
        {"redirect without a target", server.base() + "/nowhere", 10000, "HTTP 302 Found"},
        // Nobody listens on port 1.
        {"refused", QString::fromLatin1(testsupport::kNobodyListens) + "/x?password=s3cret", 10000, ""},
        // A plain-text server spoken to over TLS: the handshake fails and nothing overrides it.
        {"not TLS", tls + "/x", 1000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString reason = failureOf(platform::httpGet(QUrl(c.url), kLimit, {}, c.timeoutMs));
        EXPECT_NE(reason, "<no failure>");
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_TRUE(reason.startsWith(QLatin1String(c.reasonStarts))) << reason.toStdString();
        EXPECT_FALSE(reason.contains("s3cret")) << "a password in the query never reaches a message";
    }
    // A caller whose failure ends its handler raises it with its own words in front.
    try {
        platform::httpGet(QUrl(server.base() + "/missing"), kLimit).bodyOrRaise("Service could not be reached: ");
        ADD_FAILURE() << "no error raised";
    } catch (const WebRequestError& e) {
        EXPECT_STREQ(e.what(), "Service could not be reached: HTTP 404 Not Found");
    }
}

// The redirect policy alone: from the address just asked, the status and the Location to
// the next request or a refusal. No server needed.
TEST(WebRequest, RedirectPolicy) {
    using Action = platform::RedirectStep::Action;
    const QUrl http("http://svc.example/a/b?password=s3cret");
    const QUrl https("https://svc.example/a/b?password=s3cret");
    const struct {
        const char* name;
        QUrl from;
        bool post;
        int redirects;
        int status;
        const char* location;
        const char* phrase;
        Action action;
        const char* next;  // Follow: the next address; Refuse: the refusal
        bool postAfter;
    } cases[] = {
        {"200 is the answer", http, false, 0, 200, "", "OK", Action::Answer, "", false},
        {"200 with a Location is still the answer", http, true, 0, 200, "/x", "OK", Action::Answer, "", false},
        {"an absolute path", http, false, 0, 302, "/new?k=1", "Found", Action::Follow, "http://svc.example/new?k=1",
         false},
        {"a relative path", http, false, 0, 301, "c", "Moved Permanently", Action::Follow, "http://svc.example/a/c",
         false},
        {"up from http to https", http, false, 0, 301, "https://svc.example/", "Moved Permanently", Action::Follow,
         "https://svc.example/", false},
        {"https to https", https, false, 0, 302, "https://other.example/x", "Found", Action::Follow,
         "https://other.example/x", false},
        {"down from https to http", https, false, 0, 302, "http://svc.example/", "Found", Action::Refuse,
         "Redirect from https://svc.example/a/b to http://svc.example/ refused", false},
        {"to a file", http, false, 0, 302, "file:///etc/passwd", "Found", Action::Refuse,
         "Redirect from http://svc.example/a/b to file:///etc/passwd refused", false},
        {"to an address that does not parse", http, false, 0, 302, "http://[::1", "Found", Action::Refuse,
         "Redirect from http://svc.example/a/b to  refused", false},
        {"to another protocol", http, false, 0, 301, "ftp://svc.example/x", "Moved Permanently", Action::Refuse,
         "Redirect from http://svc.example/a/b to ftp://svc.example/x refused", false},
        {"301 fetches the target of a post", http, true, 0, 301, "/done", "Moved Permanently", Action::Follow,
         "http://svc.example/done", false},
        {"302 fetches the target of a post", http, true, 0, 302, "/done", "Found", Action::Follow,
         "http://svc.example/done", false},
        {"303 fetches the target of a post", http, true, 0, 303, "/done", "See Other", Action::Follow,
         "http://svc.example/done", false},
        {"307 repeats the post", http, true, 0, 307, "/again", "Temporary Redirect", Action::Follow,
         "http://svc.example/again", true},
        {"308 repeats the post", http, true, 0, 308, "/again", "Permanent Redirect", Action::Follow,
         "http://svc.example/again", true},
        {"307 of a get stays a get", http, false, 0, 307, "/again", "Temporary Redirect", Action::Follow,
         "http://svc.example/again", false},
        {"the tenth redirect is followed", http, false, 9, 302, "/x", "Found", Action::Follow, "http://svc.example/x",
         false},
        {"the eleventh is not", http, false, 10, 302, "/x", "Found", Action::Refuse,
         "More than 10 redirects from http://svc.example/a/b", false},
        {"a redirect without a Location", http, false, 0, 302, "", "Found", Action::Refuse,
         "HTTP 302 Found from http://svc.example/a/b", false},
        {"300 is not followed", http, false, 0, 300, "/x", "Multiple Choices", Action::Refuse,
         "HTTP 300 Multiple Choices from http://svc.example/a/b", false},
        {"304 is no answer", http, false, 0, 304, "", "Not Modified", Action::Refuse,
         "HTTP 304 Not Modified from http://svc.example/a/b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::RedirectStep step =
            platform::redirectStep({c.from, c.post, c.redirects}, c.status, c.location, QString::fromLatin1(c.phrase));
        ASSERT_EQ(step.action, c.action);
        if (c.action == Action::Follow) {
            EXPECT_EQ(step.next.url.toString(), QString::fromLatin1(c.next));
            EXPECT_EQ(step.next.post, c.postAfter);
            EXPECT_EQ(step.next.redirects, c.redirects + 1);
        } else if (c.action == Action::Refuse) {
            EXPECT_EQ(step.refusal, QString::fromLatin1(c.next));
        }
    }
}

TEST(WebRequest, AReplyOverItsLimitIsRefusedWhileItArrives) {
    const QByteArray big(64 * 1024 * 1024, 'x');
    HttpFixture server([&](const HttpFixture::Request& r) {
        if (r.rawPath == "/exact") return HttpFixture::json(QByteArray(1000, 'a'));
        if (r.rawPath == "/one-more") return HttpFixture::json(QByteArray(1001, 'a'));
        HttpFixture::Reply reply = HttpFixture::json("[{");
        // Only the announced length can tell: the rest never comes, and the connection stays.
        if (r.rawPath == "/announced") reply.announcedLength = big.size();
        // Only the bytes can tell.
        if (r.rawPath == "/streamed") {
            reply.body = big;
            reply.streamed = true;
        }
        return reply;
    });
    EXPECT_EQ(bodyOf(platform::httpGet(QUrl(server.base() + "/exact"), 1000)), QByteArray(1000, 'a'));
    for (const char* path : {"/one-more", "/announced", "/streamed"}) {
        SCOPED_TRACE(path);
        const bool oneMore = QByteArray(path) == "/one-more";
        EXPECT_EQ(failureOf(platform::httpGet(QUrl(server.base() + path), oneMore ? 1000 : kLimit)),
                  "The reply from " + server.base() + path + " is larger than " +
                      (oneMore ? "1000 bytes" : "1 MB") + ", refused");
    }
    // Stopped early: most of the streamed reply never left the server (socket buffers on
    // the way hold a few megabytes).
    EXPECT_LT(server.bytesSent, big.size() / 2);
    EXPECT_EQ(platform::sizeText(1000), "1000 bytes");
    EXPECT_EQ(platform::sizeText(16 * 1024 * 1024), "16 MB");
}

TEST(WebRequest, AQuitSignalEndsTheWaitAtOnceAndNoRequestStartsAfterIt) {
    struct Forget {
        ~Forget() { platform::clearQuitRequest(); }
    } forget;
    // The default 10 s time-out: only the quit can end this wait with its own reason.
    HttpFixture server([](const HttpFixture::Request&) {
        QTimer::singleShot(0, [] { platform::requestQuit(); });
        return HttpFixture::Reply{200, "", "", {}, true};
    });
    EXPECT_EQ(failureOf(platform::httpGet(QUrl(server.base() + "/silent"), kLimit)),
              "Stopped: the program is closing");
    EXPECT_EQ(failureOf(platform::httpGet(QUrl(server.base() + "/after"), kLimit)),
              "Not sent: the program is closing");
    EXPECT_EQ(server.requests.size(), 1);
}

TEST(WebRequest, TimersRunWhileTheHandlerWaits) {
    HttpFixture server([](const HttpFixture::Request&) { return HttpFixture::json("late"); });
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    EXPECT_EQ(bodyOf(platform::httpGet(QUrl(server.base() + "/x"), kLimit)), "late");
    EXPECT_TRUE(ticked) << "the serial port's and the poll's events go on during a request";
}

TEST(WebRequest, ServiceBaseComesFromTheEnvironment) {
    {
        testsupport::EnvOverride env("VEXO_TEST_BASE", "http://127.0.0.1:5000/");
        EXPECT_EQ(platform::serviceBase("VEXO_TEST_BASE", "https://example.org"), "http://127.0.0.1:5000");
    }
    EXPECT_EQ(platform::serviceBase("VEXO_TEST_BASE", "https://example.org"), "https://example.org");
}
