// The diagnostic log as a data source sees it: the switch under HKLM read by
// every new interface object, lines in VelaTwain.log of the temporary folder.
// Each test loads the DLL afresh, so its tracing state starts as in a new
// process. The last tests call the log code linked into this program.
#include <gtest/gtest.h>
#include <stdio.h>

#include <thread>

#include "harness/harness.h"
#include "log/log.h"

namespace {

using harness::UiInstance;

constexpr char kCtorIn[] = "+CTwainGUIImpl::CTwainGUIImpl()";
constexpr char kCtorOut[] = "-CTwainGUIImpl::CTwainGUIImpl()";
constexpr char kDtorIn[] = "+CTwainGUIImpl::~CTwainGUIImpl()";
constexpr char kDtorOut[] = "-CTwainGUIImpl::~CTwainGUIImpl()";

// The interface object's own lines, in order; the dialogs trace too.
std::vector<std::string> ImplTexts() {
    std::vector<std::string> out;
    for (const std::string& t : harness::LogTexts())
        if (t.find("CTwainGUIImpl::") != std::string::npos) out.push_back(t);
    return out;
}

ULONGLONG Millis(const SYSTEMTIME& st) {
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000;
}

// Checks a line byte for byte: the stamp is rebuilt from its own date and
// time with this process's and thread's ids, and must lie between the two
// clock readings around the call.
void ExpectWellFormed(const std::string& line, DWORD dwThread, const SYSTEMTIME& before,
                      const SYSTEMTIME& after) {
    SYSTEMTIME st{};
    int y, mo, d, h, mi, s, ms, n = 0;
    ASSERT_EQ(sscanf(line.c_str(), "%4d-%2d-%2d  %2d:%2d:%2d.%3d%n", &y, &mo, &d, &h, &mi, &s, &ms, &n), 7) << line;
    char stamp[96];
    snprintf(stamp, sizeof stamp, "%4d-%02d-%02d  %02d:%02d:%02d.%03d PID#%04lu TID#%04lu    ", y, mo, d, h, mi, s, ms,
             GetCurrentProcessId(), dwThread);
    ASSERT_EQ(line.substr(0, strlen(stamp)), stamp);
    st.wYear = y;
    st.wMonth = mo;
    st.wDay = d;
    st.wHour = h;
    st.wMinute = mi;
    st.wSecond = s;
    st.wMilliseconds = ms;
    EXPECT_LE(Millis(before), Millis(st)) << line;
    EXPECT_LE(Millis(st), Millis(after)) << line;
}

class LogTest : public harness::ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        ASSERT_TRUE(module().Fresh()) << "the DLL stayed loaded; its tracing state is not fresh";
    }
    // One interface object created and destroyed.
    void Cycle() { UiInstance ui(module(), false); }
};

TEST_F(LogTest, FirstObjectSwitchesTracingOnAfterItsOpeningLine) {
    harness::SetLogSwitch(1);
    SYSTEMTIME before, after;
    GetLocalTime(&before);
    Cycle();
    Cycle();
    GetLocalTime(&after);

    const std::vector<std::string> expected{kCtorOut, kDtorIn, kDtorOut, kCtorIn, kCtorOut, kDtorIn, kDtorOut};
    EXPECT_EQ(ImplTexts(), expected);

    const std::string all = harness::ReadLog();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.substr(all.size() - 2), "\r\n");
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] != '\n') continue;
        EXPECT_TRUE(i > 0 && all[i - 1] == '\r' && (i < 2 || all[i - 2] != '\r')) << i;
    }
    for (const std::string& line : harness::LogLines()) ExpectWellFormed(line, GetCurrentThreadId(), before, after);
}

TEST_F(LogTest, TracingStaysOffWithoutTheSwitch) {
    struct Case {
        const char* name;
        bool bKey;
        DWORD dwValue;
    };
    for (const Case& c : {Case{"no key", false, 0}, Case{"0", true, 0}, Case{"2", true, 2}}) {
        SCOPED_TRACE(c.name);
        Reload();
        harness::DeleteLoggerKey();
        if (c.bKey) harness::SetLogSwitch(c.dwValue);
        Cycle();
        Cycle();
        EXPECT_FALSE(harness::LogExists());
    }
}

// Each new interface object reads the switch again, in its dialog's
// constructor: its opening line is written under the old state, its closing
// line under the new one.
TEST_F(LogTest, EachNewObjectRereadsTheSwitch) {
    struct Case {
        const char* name;
        DWORD dwType;
        std::vector<BYTE> data;
        bool bDelete;  // delete the value (not the key)
        bool bOn;
    };
    const Case cases[] = {
        {"1", REG_DWORD, {1, 0, 0, 0}, false, true},
        {"0", REG_DWORD, {0, 0, 0, 0}, false, false},
        {"2", REG_DWORD, {2, 0, 0, 0}, false, false},
        {"0x101", REG_DWORD, {1, 1, 0, 0}, false, false},
        {"value missing", REG_DWORD, {}, true, false},
        {"two bytes", REG_BINARY, {1, 0}, false, false},
        {"eight bytes", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reload();
        harness::SetLogSwitch(1);
        Cycle();
        if (c.bDelete)
            harness::DeleteLogSwitchValue();
        else
            harness::SetLogSwitchRaw(c.dwType, c.data.data(), static_cast<DWORD>(c.data.size()));
        harness::DeleteLog();
        {
            UiInstance ui(module(), false);
            if (c.bOn)
                EXPECT_EQ(ImplTexts(), (std::vector<std::string>{kCtorIn, kCtorOut}));
            else
                EXPECT_EQ(ImplTexts(), std::vector<std::string>{kCtorIn});
        }
        EXPECT_EQ(ImplTexts().size(), c.bOn ? 4u : 1u);
    }
}

TEST_F(LogTest, DeletedKeyLeavesTheStateAsItWas) {
    harness::SetLogSwitch(1);
    Cycle();
    harness::DeleteLoggerKey();
    harness::DeleteLog();
    Cycle();
    EXPECT_EQ(ImplTexts(), (std::vector<std::string>{kCtorIn, kCtorOut, kDtorIn, kDtorOut}));

    Reload();
    harness::DeleteLog();
    harness::SetLogSwitch(0);
    Cycle();
    harness::DeleteLoggerKey();
    Cycle();
    EXPECT_FALSE(harness::LogExists());
}

TEST_F(LogTest, DeletedFileIsCreatedAgainAndAnOldOneIsAppendedTo) {
    // Lines of an earlier session stay.
    {
        FILE* f = fopen(harness::LogPath().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("earlier\r\n", f);
        fclose(f);
    }
    harness::SetLogSwitch(1);
    {
        UiInstance ui(module(), false);
        EXPECT_EQ(harness::ReadLog().substr(0, 9), "earlier\r\n");
        harness::DeleteLog();
        ASSERT_FALSE(harness::LogExists());
    }
    EXPECT_EQ(ImplTexts(), (std::vector<std::string>{kDtorIn, kDtorOut}));
}

// ---- the log code itself, as linked into this program ----

class LogCodeTest : public harness::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        m_nSaved = g_bLogEnabled;
    }
    void TearDown() override {
        g_bLogEnabled = m_nSaved;
        InitLog();
        HostTest::TearDown();
    }
    int32_t m_nSaved = 0;
};

TEST_F(LogCodeTest, EmptyTextAndUnopenableFileWriteNothing) {
    harness::SetLogSwitch(1);
    InitLog();
    ASSERT_EQ(g_bLogEnabled, 1);
    EXPECT_EQ(std::string(g_szLogPath), harness::LogPath());
    WriteLog("");
    WriteLog(nullptr);
    EXPECT_FALSE(harness::LogExists());

    // Locked by someone else: the line is dropped, nobody is told.
    HANDLE h = CreateFileA(harness::LogPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    WriteLog("while locked");
    CloseHandle(h);
    EXPECT_EQ(harness::ReadLog(), "");

    // A folder that does not exist.
    char saved[sizeof g_szLogPath];
    memcpy(saved, g_szLogPath, sizeof saved);
    lstrcpynA(g_szLogPath, (harness::TempDir() + "missing\\VelaTwain.log").c_str(), sizeof g_szLogPath);
    WriteLog("no folder");
    memcpy(g_szLogPath, saved, sizeof saved);
    EXPECT_EQ(GetFileAttributesA((harness::TempDir() + "missing").c_str()), INVALID_FILE_ATTRIBUTES);

    WriteLog("after");
    EXPECT_EQ(harness::LogTexts(), std::vector<std::string>{"after"});
}

// A temporary folder so long that the file name no longer fits: nothing is
// written rather than a cut path somewhere else.
TEST_F(LogCodeTest, TemporaryFolderWithoutRoomForTheName) {
    harness::SetLogSwitch(1);
    const std::string saved = harness::TempDir();
    const std::string longDir = saved + std::string(250 - saved.size(), 'a') + "\\";
    SetEnvironmentVariableA("TMP", longDir.c_str());
    SetEnvironmentVariableA("TEMP", longDir.c_str());
    InitLog();
    SetEnvironmentVariableA("TMP", saved.c_str());
    SetEnvironmentVariableA("TEMP", saved.c_str());
    EXPECT_EQ(g_bLogEnabled, 1);
    EXPECT_STREQ(g_szLogPath, "");
    WriteLog("nowhere");
    EXPECT_FALSE(harness::LogExists());
}

// A line carries the id of the thread that wrote it. Threads take turns
// here: Wine appends by looking up the end of the file and writing there, so
// lines written at the same instant by two threads may overwrite each other
// under Wine, whereas Windows appends atomically to an append-only handle.
TEST_F(LogCodeTest, LineCarriesTheWritingThread) {
    harness::SetLogSwitch(1);
    InitLog();
    SYSTEMTIME before, after;
    GetLocalTime(&before);
    std::vector<DWORD> ids;
    for (int t = 0; t < 3; ++t) {
        std::thread th([t, &ids] {
            ids.push_back(GetCurrentThreadId());
            WriteLog(("worker " + std::to_string(t)).c_str());
        });
        th.join();
    }
    WriteLog("main");
    GetLocalTime(&after);

    const auto lines = harness::LogLines();
    ASSERT_EQ(lines.size(), 4u);
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(harness::LogLineText(lines[t]), "worker " + std::to_string(t));
        ExpectWellFormed(lines[t], ids[t], before, after);
    }
    ExpectWellFormed(lines[3], GetCurrentThreadId(), before, after);
}

}  // namespace

// A link planted under the log's name in the temporary folder: the line goes
// nowhere, and the file it points to is left as it was.
TEST_F(LogCodeTest, AReparsePointUnderTheLogsNameGetsNoLine) {
    harness::SetLogSwitch(1);
    InitLog();
    ASSERT_EQ(g_bLogEnabled, 1);
    const std::string strTarget = harness::TempDir() + "elsewhere.txt";
    HANDLE h = CreateFileA(strTarget.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, "keep", 4, &n, nullptr);
    CloseHandle(h);
    harness::DeleteLog();
    if (!CreateSymbolicLinkA(harness::LogPath().c_str(), strTarget.c_str(), 0) ||
        !harness::IsReparsePoint(harness::LogPath())) {
        DeleteFileA(strTarget.c_str());
        GTEST_SKIP() << "this system makes no symbolic links as reparse points";
    }
    WriteLog("through the link");
    h = CreateFileA(strTarget.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char buf[64] = "";
    ReadFile(h, buf, sizeof buf - 1, &n, nullptr);
    CloseHandle(h);
    EXPECT_EQ(std::string(buf, n), "keep");
    DeleteFileA(harness::LogPath().c_str());
    DeleteFileA(strTarget.c_str());

    // A plain file again: lines are written.
    WriteLog("after");
    EXPECT_EQ(harness::LogTexts(), std::vector<std::string>{"after"});
}

// A second name for the log file (a hard link made elsewhere, to read what
// the module writes or to grow another file): the file gets no line while it
// has two names, and gets lines again once it has one.
TEST_F(LogCodeTest, ALogFileWithASecondNameGetsNoLine) {
    harness::SetLogSwitch(1);
    InitLog();
    ASSERT_EQ(g_bLogEnabled, 1);
    harness::DeleteLog();
    WriteLog("first");
    ASSERT_EQ(harness::LogTexts(), std::vector<std::string>{"first"});
    const std::string strOther = harness::TempDir() + "second-name.txt";
    DeleteFileA(strOther.c_str());
    ASSERT_TRUE(CreateHardLinkA(strOther.c_str(), harness::LogPath().c_str(), nullptr));
    WriteLog("through two names");
    EXPECT_EQ(harness::LogTexts(), std::vector<std::string>{"first"});
    ASSERT_TRUE(DeleteFileA(strOther.c_str()));
    WriteLog("one name again");
    EXPECT_EQ(harness::LogTexts(), (std::vector<std::string>{"first", "one name again"}));
}
