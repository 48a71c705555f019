// Runs programs for the device's end-to-end tests: the test device itself
// on a free loopback port, and clients such as scanimage, each with a bound
// on how long it may take.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace escl_check {

// A fresh folder under the build tree's scratch folder for one test.
std::string ScratchDir(const std::string& name);
std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& text);

class DeviceProcess {
public:
    DeviceProcess() = default;
    DeviceProcess(const DeviceProcess&) = delete;
    DeviceProcess& operator=(const DeviceProcess&) = delete;
    // Stops the device if it still runs.
    ~DeviceProcess();

    // Starts the device with args (after --port 0) and reads its URL from
    // the first line of its output, waiting 10 s at most. Its log goes to
    // logPath.
    bool Start(const std::vector<std::string>& args, const std::string& logPath, std::string* pError);
    const std::string& Url() const { return m_url; }  // ends in /eSCL
    int Port() const { return m_port; }
    // Waits up to timeoutMs for the device to end by itself; its exit status
    // or -1.
    int WaitExit(int timeoutMs);
    std::string Log() const { return ReadFile(m_log); }

private:
    pid_t m_pid = -1;
    std::string m_url, m_log;
    int m_port = 0;
};

struct RunResult {
    int status = -1;  // exit status; -1 when it was killed or did not start
    bool timedOut = false;
    std::string err;  // what it wrote on stderr
};

// Runs argv with env added to this process's environment, stdout into
// outPath, killing it after timeoutMs.
RunResult Run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
              const std::string& outPath, int timeoutMs);

}  // namespace escl_check
