// vela-escl-device: the project's eSCL test device. A scanner on loopback
// that serves the known test page (test_page.h) the way the chosen profile's
// kind of device does, for tests and for trying the project without
// hardware.
#include <httplib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "escl_xml.h"
#include "jobs.h"
#include "page_encode.h"
#include "profiles.h"
#include "scan_request.h"

namespace {

using namespace escl_device;
using Clock = std::chrono::steady_clock;

constexpr int kStallSeconds = 30;
// The most bytes handed to the connection in one call of the page writer.
constexpr size_t kChunk = 64 * 1024;

// The defaults of a run without arguments. An empty cert means plain HTTP, port 0 lets the system
// pick, and negative sheets means the profile's own count.
struct Options {
    std::string profile = "flatbed";
    std::string listen = "127.0.0.1";
    int port = 0;
    std::string cert, key;
    int sheets = -1;
    long maxRequests = 100000;
    int idleExit = 900;
    bool quiet = false;
    int pageDelayMs = 0;  // how long each page takes to scan
};

constexpr long kMaxPageDelayMs = 10000;

void Usage(FILE* f) {
    fprintf(f,
            "usage: vela-escl-device [--profile NAME] [--port N] [--listen 127.0.0.1|::1]\n"
            "                        [--tls CERT KEY] [--sheets N] [--max-requests N]\n"
            "                        [--idle-exit SECONDS] [--page-delay-ms N] [--quiet] [--list-profiles]\n"
            "Serves a test page over eSCL on loopback. The first line on stdout is the\n"
            "device's base URL (--port 0, the default, picks a free port). It ends after\n"
            "--max-requests requests (default 100000) or --idle-exit seconds without one\n"
            "(default 900). --page-delay-ms (up to 10000) holds every page back that long,\n"
            "as a scanner that takes its time over each sheet. GET /test/jobs lists its\n"
            "jobs, open and closed.\n"
            "Profiles:\n%s",
            ProfileList().c_str());
}

// Accepts s only if the whole of it is a decimal number in lo..hi: "12x" and an empty string both
// fail. A number too large for long is clamped by strtol to the type's limit, which the range
// check then refuses for the bounds used here. *pOut is left alone on failure.
bool ParseNumber(const char* s, long lo, long hi, long* pOut) {
    char* end = nullptr;
    long v = strtol(s, &end, 10);
    if (!*s || *end || v < lo || v > hi) return false;
    *pOut = v;
    return true;
}

// 0: run; 1: bad usage; 2: done (help shown).
int ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read it
        // again as an option. Null means the command line ended; the message is already printed.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                fprintf(stderr, "%s needs %s\n", a.c_str(), what);
                return nullptr;
            }
            return argv[++i];
        };
        long n = 0;
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 2;
        } else if (a == "--list-profiles") {
            fputs(ProfileList().c_str(), stdout);
            return 2;
        } else if (a == "--quiet") {
            o->quiet = true;
        } else if (a == "--profile") {
            if (!(v = value("a name"))) return 1;
            o->profile = v;
        } else if (a == "--listen") {
            if (!(v = value("127.0.0.1 or ::1"))) return 1;
            o->listen = v;
            // The text itself is compared, so "localhost" is refused too.
            if (o->listen != "127.0.0.1" && o->listen != "::1") {
                fprintf(stderr, "the device listens on loopback only: 127.0.0.1 or ::1\n");
                return 1;
            }
        } else if (a == "--tls") {
            // This option takes two arguments, so value is called twice and i moves on by two.
            if (!(v = value("a certificate and a key file"))) return 1;
            o->cert = v;
            if (!(v = value("a key file"))) return 1;
            o->key = v;
        } else if (a == "--page-delay-ms") {
            if (!(v = value("a number")) || !ParseNumber(v, 0, kMaxPageDelayMs, &n)) {
                fprintf(stderr, "%s takes a number up to %ld\n", a.c_str(), kMaxPageDelayMs);
                return 1;
            }
            o->pageDelayMs = static_cast<int>(n);
        } else if (a == "--port" || a == "--sheets" || a == "--max-requests" || a == "--idle-exit") {
            // The lower bound passed below is the result of a comparison: 1 for --max-requests and
            // --idle-exit, 0 for --port and --sheets. So --sheets 0 gives an empty feeder, while
            // --idle-exit 0 is refused.
            long hi = a == "--port" ? 65535 : (a == "--sheets" ? 50 : 100000000);
            if (!(v = value("a number")) ||
                !ParseNumber(v, a == "--max-requests" || a == "--idle-exit", hi, &n)) {
                fprintf(stderr, "%s takes a number up to %ld\n", a.c_str(), hi);
                return 1;
            }
            // The casts lose nothing, as the largest bound, 100000000, fits an int.
            if (a == "--port") o->port = static_cast<int>(n);
            if (a == "--sheets") o->sheets = static_cast<int>(n);
            if (a == "--max-requests") o->maxRequests = n;
            if (a == "--idle-exit") o->idleExit = static_cast<int>(n);
        } else {
            fprintf(stderr, "unknown option %s\n", a.c_str());
            Usage(stderr);
            return 1;
        }
    }
    return 0;
}

// Joins the HTTP server to the job table and decides when the device ends. It keeps references to
// the options, the profile and the server, so all three must outlive it. Call Install first, then
// SetPort once the port is bound, then listen while Watch runs on a thread of its own.
class Device {
public:
    Device(const Options& o, const DeviceProfile& p, httplib::Server& svr)
        : m_o(o), m_p(p), m_svr(svr), m_jobs(p, o.sheets >= 0 ? o.sheets : p.sheets), m_last(Clock::now()) {}

    void Install();
    // Stops the server once its life is over; returns when it has.
    void Watch();
    // Must be called before the server listens: m_port is a plain int that the request handlers
    // read without a lock.
    void SetPort(int port) { m_port = port; }
    // Only raises the flag. Watch, Stall and the page delay poll it and return soon after; the
    // server itself has to be stopped separately.
    void Stop() { m_stopping = true; }

private:
    void Log(const httplib::Request& req, int status, const std::string& note = std::string()) {
        if (m_o.quiet) return;
        fprintf(stderr, "%s %s -> %d%s%s\n", req.method.c_str(), req.path.c_str(), status,
                note.empty() ? "" : ": ", note.c_str());
    }
    bool HostHasPort(const std::string& host) const {
        std::string port = ":" + std::to_string(m_port);
        return host.size() > port.size() && host.compare(host.size() - port.size(), port.size(), port) == 0;
    }
    void Xml(httplib::Response& res, const std::string& body) { res.set_content(body, "text/xml"); }
    void NextDocument(const httplib::Request& req, httplib::Response& res);
    void SendPage(httplib::Response& res, const std::string& uuid, int page,
                  std::shared_ptr<std::string> body, DocumentFormat f);
    // Sleeps until the stall ends or the device stops.
    void Stall() {
        // Sleeping in steps of 50 ms lets a stopping device get its worker thread back without
        // waiting out the full stall.
        auto end = Clock::now() + std::chrono::seconds(kStallSeconds);
        while (!m_stopping && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    const Options& m_o;
    const DeviceProfile& m_p;
    httplib::Server& m_svr;
    JobTable m_jobs;
    int m_port = 0;
    // Guards m_last, which the handlers write and Watch reads from another thread.
    std::mutex m_timeMutex;
    // When the last request came in or the last page transfer ended; Watch measures idleness from
    // here.
    Clock::time_point m_last;
    // Requests received, counting those that are refused.
    std::atomic<long> m_requests{0};
    // Page bodies handed to the server and not yet released. While it is above zero Watch does not
    // end the device.
    std::atomic<int> m_streams{0};
    std::atomic<bool> m_stopping{false};
};

// Registers the limits and the routes. The handlers capture this and run on the server's worker
// threads, so the Device must stay where it is until the server has stopped.
void Device::Install() {
    m_svr.set_keep_alive_timeout(2);
    m_svr.set_read_timeout(5);
    m_svr.set_write_timeout(5);
    m_svr.set_payload_max_length(kMaxSettingsBytes);
    // Runs before routing, so unknown paths count as requests too. Handled sends the response as
    // it stands; Unhandled lets the matching route answer.
    m_svr.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard<std::mutex> lock(m_timeMutex);
            m_last = Clock::now();
        }
        // With a limit of 3, the first three requests are served and a fourth gets 503. The
        // increment and the comparison use one atomic result, so two threads cannot both take the
        // last place.
        if (++m_requests > m_o.maxRequests) {
            res.status = 503;
            Log(req, 503, "the device has answered its last request");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (m_p.hostWithPort && !HostHasPort(req.get_header_value("Host"))) {
            res.status = 400;
            Log(req, 400, "the Host header does not name the port: " + req.get_header_value("Host"));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    m_svr.Get("/eSCL/ScannerCapabilities", [this](const httplib::Request& req, httplib::Response& res) {
        Xml(res, CapabilitiesXml(m_p));
        Log(req, 200);
    });
    m_svr.Get("/eSCL/ScannerStatus", [this](const httplib::Request& req, httplib::Response& res) {
        // The list is taken once, so the busy state and the jobs in the document agree even if a
        // job closes meanwhile.
        std::vector<JobInfo> open = m_jobs.OpenJobs();
        Xml(res, StatusXml(m_p, !open.empty(), m_jobs.AdfState(), open));
        Log(req, 200);
    });
    m_svr.Post("/eSCL/ScanJobs", [this](const httplib::Request& req, httplib::Response& res) {
        // 201 is the one status that means the settings were accepted; with another, the reason
        // becomes the body and no job is made.
        Verdict v = ReadScanSettings(req.body, m_p, m_jobs.Sheets());
        if (v.status != 201) {
            res.status = v.status;
            res.set_content(v.reason + "\n", "text/plain");
            Log(req, v.status, v.reason);
            return;
        }
        // The limit on open jobs is checked inside Create under its lock, so handlers running
        // together cannot exceed it.
        std::string uuid = m_jobs.Create(v.request);
        if (uuid.empty()) {
            res.status = 503;
            Log(req, 503, "too many open jobs");
            return;
        }
        // Without the profile's special case, the Location header holds just this path, with no
        // scheme or host.
        std::string path = "/eSCL/ScanJobs/" + uuid;
        if (m_p.location == LocationStyle::AbsoluteWrongHost) {
            // As a device that names itself by another address than the one
            // it was reached at; still loopback, where nothing listens.
            path = std::string(m_o.cert.empty() ? "http" : "https") +
                   "://127.0.0.2:" + std::to_string(m_port) + path;
        }
        res.status = 201;
        res.set_header("Location", path);
        Log(req, 201, Describe(v.request));
    });
    // The group in the pattern is the uuid that NextDocument reads from req.matches[1]. Other
    // characters in its place match no route.
    m_svr.Get(R"(/eSCL/ScanJobs/([0-9a-f-]{1,64})/NextDocument)",
              [this](const httplib::Request& req, httplib::Response& res) { NextDocument(req, res); });
    m_svr.Delete(R"(/eSCL/ScanJobs/([0-9a-f-]{1,64}))",
                 [this](const httplib::Request& req, httplib::Response& res) {
                     // Deleting a job twice gives 200 and then 404, as the first call closes it.
                     res.status = m_jobs.Delete(req.matches[1]) ? 200 : 404;
                     Log(req, res.status);
                 });
    // This route passes the same pre-routing handler, so polling it uses up requests and keeps the
    // device from going idle.
    m_svr.Get("/test/jobs", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(m_jobs.Listing(), "text/plain");
    });
}

// Answers one request for a page: wait out the scan time, ask the job table what comes next, then
// encode and send. The table does not move on here but when the body's last bytes go out.
void Device::NextDocument(const httplib::Request& req, httplib::Response& res) {
    std::string uuid = req.matches[1];
    // The sheet is being scanned: a client may cancel meanwhile, and a
    // deleted job gets no page after it.
    const auto until = Clock::now() + std::chrono::milliseconds(m_o.pageDelayMs);
    // PageComing takes the lock only for each look, so a delete gets through between polls and
    // ends the wait. For an unknown job, or one with its pages all delivered, it is false at once
    // and the answer is not delayed.
    while (m_o.pageDelayMs > 0 && !m_stopping && Clock::now() < until && m_jobs.PageComing(uuid))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Asked only after the wait, so a job deleted meanwhile comes back as NotFound.
    NextStep step = m_jobs.Next(uuid);
    switch (step.kind) {
        case NextStep::NotFound:
        case NextStep::End:
        case NextStep::Jam: {
            const char* why = step.kind == NextStep::End   ? "the job has no more pages"
                              : step.kind == NextStep::Jam ? "a sheet jammed in the feeder"
                                                           : "no such job";
            res.status = step.status;
            Log(req, res.status, why);
            return;
        }
        case NextStep::Busy:
            res.status = 503;
            res.set_header("Retry-After", "1");
            Log(req, 503, "warming up");
            return;
        case NextStep::Page:
            break;
    }
    // The page is encoded whole before anything is sent: a failure can still become a 500, and the
    // size is known for the Content-Length. The pointer is shared because the server reads the
    // body after this function has returned.
    auto body = std::make_shared<std::string>(EncodePage(step.request, step.page));
    if (body->empty()) {
        // Delivered has not been called, so the job still stands at this page.
        res.status = 500;
        Log(req, 500, "the page could not be encoded");
        return;
    }
    res.status = 200;
    SendPage(res, uuid, step.page, body, step.request.format);
    Log(req, 200, "page " + std::to_string(step.page + 1) + ", " + std::to_string(body->size()) + " bytes");
}

// Sends nothing itself. It sets up the callbacks that the server calls, once the handler has
// returned, to fetch the body piece by piece.
void Device::SendPage(httplib::Response& res, const std::string& uuid, int page,
                      std::shared_ptr<std::string> body, DocumentFormat f) {
    // Counted here rather than at the first write, so Watch already sees the transfer before the
    // body starts. The done callback takes it back.
    ++m_streams;
    // Writes the body from offset on; false ends the connection (a drop, or
    // the end of a stall).
    auto write = [this, body, uuid, page](size_t offset, size_t limit, httplib::DataSink& sink) {
        // With a fault, a body of 200000 bytes goes out as 65536 and then 34464 bytes; the next
        // call starts at 100000, the half, and ends the connection.
        size_t half = body->size() / 2;
        if (m_p.fault != BodyFault::None && offset >= half) {
            if (m_p.fault == BodyFault::Stall) Stall();
            return false;
        }
        size_t end = std::min(body->size(), offset + std::min(limit, kChunk));
        if (m_p.fault != BodyFault::None) end = std::min(end, half);
        // A faulty profile stops at half, which is less than the size of a non-empty body, so last
        // stays false there. The page is then not marked delivered and the next request gets it
        // again.
        bool last = end == body->size();
        if (last) m_jobs.Delivered(uuid, page);
        bool ok = sink.write(body->data() + offset, end - offset);
        if (last && !ok) m_jobs.Undelivered(uuid, page);
        return ok;
    };
    // The server calls this when it lets go of the response, whether or not the transfer
    // succeeded, so the count comes down after a dropped connection too. Renewing m_last makes
    // idle time run from the end of a long transfer.
    auto done = [this](bool) {
        {
            std::lock_guard<std::mutex> lock(m_timeMutex);
            m_last = Clock::now();
        }
        --m_streams;
    };
    const char* mime = MimeType(f);
    if (m_p.chunked) {
        res.set_chunked_content_provider(
            mime,
            [body, write](size_t offset, httplib::DataSink& sink) {
                // A chunked body carries no length, so the end has to be signalled by sink.done()
                // once everything is written.
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                return write(offset, kChunk, sink);
            },
            done);
    } else {
        // Here the length is announced up front, and the server keeps asking until that many bytes
        // are written or write returns false. A body cut short is thus visible to the client as
        // incomplete.
        res.set_content_provider(
            body->size(), mime,
            [write](size_t offset, size_t length, httplib::DataSink& sink) {
                return write(offset, length, sink);
            },
            done);
    }
}

void Device::Watch() {
    while (!m_stopping) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Clock::time_point last;
        {
            std::lock_guard<std::mutex> lock(m_timeMutex);
            last = m_last;
        }
        bool idle = m_streams == 0 && Clock::now() - last > std::chrono::seconds(m_o.idleExit);
        // The 200 ms give the answer to the last allowed request time to go out before the server
        // stops.
        bool spent = m_requests >= m_o.maxRequests && m_streams == 0 &&
                     Clock::now() - last > std::chrono::milliseconds(200);
        if (idle || spent) {
            if (!m_o.quiet)
                fprintf(stderr, "%s; the device stops\n", idle ? "idle" : "request limit reached");
            // Raised before stop() so that handlers in a stall or a page delay return and their
            // worker threads can finish.
            m_stopping = true;
            m_svr.stop();
            return;
        }
    }
}

}  // namespace

// Exit codes: 0 after help or a normal end, 2 for a bad command line, profile or certificate, 1
// when the device cannot listen.
int main(int argc, char** argv) {
    // A client that goes away mid-page is an error on that connection, not
    // the end of the device.
    signal(SIGPIPE, SIG_IGN);
    Options o;
    int rc = ParseOptions(argc, argv, &o);
    // ParseOptions uses 2 for help shown and 1 for bad usage, which become exit codes 0 and 2.
    if (rc) return rc == 2 ? 0 : 2;
    const DeviceProfile* p = FindProfile(o.profile);
    if (!p) {
        fprintf(stderr, "unknown profile %s; the profiles are:\n%s", o.profile.c_str(),
                ProfileList().c_str());
        return 2;
    }
    if (p->requiresTls && o.cert.empty()) {
        fprintf(stderr, "the profile %s needs --tls CERT KEY\n", p->name);
        return 2;
    }
    std::unique_ptr<httplib::Server> svr;
    if (!o.cert.empty()) {
        auto tls = std::make_unique<httplib::SSLServer>(o.cert.c_str(), o.key.c_str());
        // The constructor cannot return an error, so a certificate or key that fails to load shows
        // up only here.
        if (!tls->is_valid()) {
            fprintf(stderr, "cannot use the certificate %s with the key %s\n", o.cert.c_str(), o.key.c_str());
            return 2;
        }
        svr = std::move(tls);
    } else {
        svr = std::make_unique<httplib::Server>();
    }
    // Declared after o and svr, whose references it holds, and so destroyed before them.
    Device device(o, *p, *svr);
    device.Install();
    int port = o.port;
    // For port 0 the call returns the port the system chose, or a negative number on failure. The
    // other branch sets -1, so one check covers both.
    if (port == 0) {
        port = svr->bind_to_any_port(o.listen);
    } else if (!svr->bind_to_port(o.listen, port)) {
        port = -1;
    }
    if (port <= 0) {
        fprintf(stderr, "cannot listen on %s port %d\n", o.listen.c_str(), o.port);
        return 1;
    }
    device.SetPort(port);
    // An IPv6 address needs brackets in a URL, or its colons would run into the port's.
    std::string host = o.listen == "::1" ? "[::1]" : o.listen;
    // Printed only once the port is bound, so whoever started the device can connect on reading
    // it. The flush matters when stdout is a pipe, where the line would otherwise stay in the
    // buffer.
    printf("%s://%s:%d/eSCL\n", o.cert.empty() ? "http" : "https", host.c_str(), port);
    fflush(stdout);
    if (!o.quiet) fprintf(stderr, "profile %s: %s\n", p->name, p->summary);
    // Needs a thread of its own because listen_after_bind blocks until the server stops.
    std::thread watcher([&] { device.Watch(); });
    bool ok = svr->listen_after_bind();
    // If listening ended by itself, Watch is still looping, and join would wait until it found the
    // device idle. The flag ends it within about one 50 ms step.
    device.Stop();
    svr->stop();
    watcher.join();
    return ok ? 0 : 1;
}
