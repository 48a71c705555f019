/*
 * Starts child programs with fork and exec and limits how long the caller waits for them. Start
 * runs the device with its stdout on a pipe, reads the first line as the URL and takes the port
 * from it; the object then holds the pid until WaitExit reaps it or the destructor stops it. Run
 * handles a single command from start to end, with its output in files. Both rely on WaitFor,
 * which polls waitpid against a monotonic deadline, and on Kill, which ends a child that outlives
 * its time.
 */
#include "device_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace escl_check {

namespace {

long long NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// The pointers lead into the strings of v, so v must stay alive and unchanged until exec. The null
// at the end is the terminator that exec requires.
std::vector<char*> Pointers(std::vector<std::string>& v) {
    std::vector<char*> p;
    for (std::string& s : v) p.push_back(&s[0]);
    p.push_back(nullptr);
    return p;
}

// Waits up to timeoutMs for pid; its exit status, -1 when it did not end
// (or ended by a signal).
int WaitFor(pid_t pid, int timeoutMs, bool* pEnded) {
    long long end = NowMs() + timeoutMs;
    int st = 0;
    while (true) {
        pid_t r = waitpid(pid, &st, WNOHANG);
        if (r == pid) {
            *pEnded = true;
            return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        }
        // Any error but EINTR, such as ECHILD for a child already reaped, counts as ended, since
        // more polling could not yield a status.
        if (r < 0 && errno != EINTR) {
            *pEnded = true;
            return -1;
        }
        if (NowMs() >= end) {
            *pEnded = false;
            return -1;
        }
        usleep(10000);
    }
}

void Kill(pid_t pid) {
    bool ended = false;
    // SIGTERM leaves the child 3 s to end in its own way before SIGKILL forces it; the waits also
    // reap it, so no zombie stays behind.
    kill(pid, SIGTERM);
    WaitFor(pid, 3000, &ended);
    if (!ended) {
        kill(pid, SIGKILL);
        WaitFor(pid, 3000, &ended);
    }
}

}  // namespace

std::string ScratchDir(const std::string& name) {
    std::string base = ESCL_CHECK_SCRATCH;
    mkdir(base.c_str(), 0755);
    std::string tmpl = base + "/" + name + "-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const char* d = mkdtemp(buf.data());
    return d ? std::string(d) : std::string();
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    return static_cast<bool>(f);
}

DeviceProcess::~DeviceProcess() {
    if (m_pid > 0) Kill(m_pid);
}

bool DeviceProcess::Start(const std::vector<std::string>& args, const std::string& logPath,
                          std::string* pError) {
    int out[2];
    if (pipe(out) != 0) {
        *pError = "no pipe";
        return false;
    }
    m_log = logPath;
    std::vector<std::string> argv = {ESCL_DEVICE_PATH, "--port", "0"};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) dup2(log, 2);
        close(out[0]);
        close(out[1]);
        std::vector<char*> p = Pointers(argv);
        execv(p[0], p.data());
        _exit(127);
    }
    // While the parent held a write end itself, read could not report end of file when the device
    // dies early.
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        *pError = "cannot start the device";
        return false;
    }
    // Stored before the URL arrives, so the destructor also stops a device that never reports one.
    m_pid = pid;
    std::string line;
    long long end = NowMs() + 10000;
    while (line.find('\n') == std::string::npos && NowMs() < end) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, n);
    }
    close(out[0]);
    size_t nl = line.find('\n');
    if (nl == std::string::npos) {
        *pError = "the device gave no URL: " + Log();
        return false;
    }
    m_url = line.substr(0, nl);
    size_t colon = m_url.rfind(':');
    m_port = atoi(m_url.c_str() + colon + 1);
    return true;
}

int DeviceProcess::WaitExit(int timeoutMs) {
    if (m_pid <= 0) return -1;
    bool ended = false;
    int st = WaitFor(m_pid, timeoutMs, &ended);
    // A reaped pid may be given to another process, so it is forgotten before the destructor could
    // signal it.
    if (ended) m_pid = -1;
    return ended ? st : -2;
}

RunResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env,
              const std::string& outPath, int timeoutMs) {
    RunResult r;
    std::string errPath = outPath + ".err";
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // putenv keeps the pointer it is given, hence a copy that is left allocated until exec
        // replaces the process.
        for (const std::string& e : env) putenv(strdup(e.c_str()));
        std::vector<std::string> a = args;
        std::vector<char*> p = Pointers(a);
        execvp(p[0], p.data());
        _exit(127);
    }
    if (pid < 0) return r;
    bool ended = false;
    r.status = WaitFor(pid, timeoutMs, &ended);
    if (!ended) {
        r.timedOut = true;
        Kill(pid);
    }
    r.err = ReadFile(errPath);
    return r;
}

}  // namespace escl_check
