// ImportDefaultPreset (ordinal 3) as a data source calls it: the given file
// becomes "UserPresets.ini" beside NorTwUI.dll, copied line by line with
// CR LF line ends; the log tells what happened while tracing is on.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"

namespace {

// Calls the module's ImportDefaultPreset on real files and compares its return value, the bytes of
// the destination and, with tracing on, the log texts. The fixture derives the destination from
// the DLL's path and deletes it before and after each test, while the usual source lies in the
// harness's temporary folder. Files are written and read back as raw bytes, and one that cannot be
// opened reads as "<missing>", which tells it apart from an empty one. Later tests put a pipe, a
// second file name, a symbolic link or an open handle in the way and check that a refused import
// returns 0 and leaves the old content alone.
std::string ReadBytes(const std::string& strPath) {
    HANDLE h =
        CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string s;
    // Larger files take several rounds: the copy of 200005 bytes comes in four pieces, and a fifth
    // read that succeeds with no bytes ends the loop.
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n) s.append(buf, n);
    CloseHandle(h);
    return s;
}

// CREATE_ALWAYS empties an existing file first. A failed ASSERT leaves only this helper, so the
// calling test still runs on.
void WriteBytes(const std::string& strPath, const std::string& strBytes) {
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << strPath;
    DWORD n = 0;
    WriteFile(h, strBytes.data(), static_cast<DWORD>(strBytes.size()), &n, nullptr);
    CloseHandle(h);
}

class ImportTest : public harness::ModuleTest {
protected:
    void SetUp() override {
        harness::ModuleTest::SetUp();
        const std::string strModule = module().Path();
        // Keeps everything up to and including the last backslash, so "C:\x\NorTwUI.dll" gives
        // "C:\x\UserPresets.ini". Without a backslash, rfind's npos plus 1 wraps to 0 and the bare
        // file name remains.
        m_strDestination = strModule.substr(0, strModule.rfind('\\') + 1) + "UserPresets.ini";
        DeleteFileA(m_strDestination.c_str());
        m_strSource = harness::TempDir() + "Standard.preset";
    }
    void TearDown() override {
        DeleteFileA(m_strDestination.c_str());
        harness::ModuleTest::TearDown();
    }
    // Tracing as after the first interface object found the switch on.
    void TraceOn() {
        // The switch must be set before the interface object is made, because that is when it is
        // looked up.
        harness::SetLogSwitch(1);
        {
            // The object lives only for this block; the tests rely on tracing staying on after it
            // is gone.
            harness::UiInstance ui(module(), false);
            ASSERT_TRUE(ui);
        }
        // Drops whatever the interface object logged, so the tests can compare the whole log with
        // the lines of the import alone.
        harness::DeleteLog();
    }
    std::string m_strDestination, m_strSource;
};

struct CopyCase {
    const char* what;
    std::string source;
    std::string expected;
};

class ImportCopyTest : public ImportTest, public testing::WithParamInterface<CopyCase> {};

// The expected texts follow one rule: the source is split at each line feed, a CR just before it
// is dropped, and every piece, even an empty last one, is written with CR LF. "a\rb\r\n" gives the
// pieces "a\rb" and "", hence "a\rb\r\n\r\n".
TEST_P(ImportCopyTest, CopiesLineByLineWithCrLf) {
    const CopyCase& c = GetParam();
    WriteBytes(m_strSource, c.source);
    EXPECT_EQ(module().ImportDefaultPreset(m_strSource.c_str()), 1) << c.what;
    EXPECT_EQ(ReadBytes(m_strDestination), c.expected) << c.what;
    EXPECT_EQ(ReadBytes(m_strSource), c.source) << "the source is only read";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportCopyTest,
    testing::Values(
        // A final line end leaves one empty line more in the copy.
        CopyCase{"three lines, final line end", "[Standard]\r\nResolution=300\r\nColorDepth=24\r\n",
                 "[Standard]\r\nResolution=300\r\nColorDepth=24\r\n\r\n"},
        CopyCase{"three lines, no final line end", "[Standard]\r\nResolution=300\r\nColorDepth=24",
                 "[Standard]\r\nResolution=300\r\nColorDepth=24\r\n"},
        CopyCase{"line feeds only", "[Standard]\nResolution=300\nColorDepth=24\n",
                 "[Standard]\r\nResolution=300\r\nColorDepth=24\r\n\r\n"},
        CopyCase{"an empty source", "", "\r\n"}, CopyCase{"a lone CR is text", "a\rb\r\n", "a\rb\r\n\r\n"},
        CopyCase{"one line of 200000 characters", std::string(200000, 'x') + "\n" + "y",
                 std::string(200000, 'x') + "\r\n" + "y\r\n"}));

TEST_F(ImportTest, ReplacesAnEarlierFileAndTracesItsCourse) {
    // The earlier file has 5002 bytes and the new one 12, so any rest of the old content would
    // show.
    WriteBytes(m_strDestination, std::string(5000, 'o') + "\r\n");
    WriteBytes(m_strSource, "[Neu]\r\nA=1");
    TraceOn();
    EXPECT_EQ(module().ImportDefaultPreset(m_strSource.c_str()), 1);
    EXPECT_EQ(ReadBytes(m_strDestination), "[Neu]\r\nA=1\r\n");
    EXPECT_EQ(harness::LogTexts(),
              (std::vector<std::string>{"+ImportDefaultPreset()", "-ImportDefaultPreset()"}));
}

TEST_F(ImportTest, AMissingSourceReturnsZeroTracesAndLeavesTheEarlierFile) {
    const std::string strEarlier = "[Alt]\r\nResolution=150\r\n";
    WriteBytes(m_strDestination, strEarlier);
    const std::string strMissing = harness::TempDir() + "gibt es nicht.preset";
    TraceOn();
    EXPECT_EQ(module().ImportDefaultPreset(strMissing.c_str()), 0);
    EXPECT_EQ(ReadBytes(m_strDestination), strEarlier);
    // The message puts a backslash of its own between "FILE " and the path.
    EXPECT_EQ(harness::LogTexts(),
              (std::vector<std::string>{"+ImportDefaultPreset()",
                                        "-ImportDefaultPreset(): Could not open FILE \\" + strMissing}));
}

TEST_F(ImportTest, ADestinationThatCannotBeWrittenReturnsZeroWithTheSameLogLine) {
    // A folder of the destination's name cannot be opened or replaced as a file, which forces the
    // failure.
    ASSERT_TRUE(CreateDirectoryA(m_strDestination.c_str(), nullptr));
    WriteBytes(m_strSource, "[A]\r\n");
    TraceOn();
    const int nResult = module().ImportDefaultPreset(m_strSource.c_str());
    // Removed before the checks, since the DeleteFileA in TearDown does not remove folders and a
    // leftover would block later imports.
    RemoveDirectoryA(m_strDestination.c_str());
    EXPECT_EQ(nResult, 0);
    // The path in the message is the source's, although it is the destination that fails.
    EXPECT_EQ(harness::LogTexts(),
              (std::vector<std::string>{"+ImportDefaultPreset()",
                                        "-ImportDefaultPreset(): Could not open FILE \\" + m_strSource}));
}

TEST_F(ImportTest, WithoutAnyInterfaceObjectNothingIsTraced) {
    // TraceOn is left out on purpose: the switch alone starts no tracing, and the import still
    // succeeds.
    harness::SetLogSwitch(1);
    WriteBytes(m_strSource, "[A]\r\n");
    EXPECT_EQ(module().ImportDefaultPreset(m_strSource.c_str()), 1);
    EXPECT_FALSE(harness::LogExists());
}

TEST_F(ImportTest, ANullSourceIsAFileThatCannotBeOpened) {
    EXPECT_EQ(module().ImportDefaultPreset(nullptr), 0);
    EXPECT_EQ(ReadBytes(m_strDestination), "<missing>");
}

// Installing the installed file again must not lose it to the truncation of
// the destination.
TEST_F(ImportTest, TheDestinationItselfAsSourceKeepsItsContent) {
    WriteBytes(m_strDestination, "[Selbst]\nA=1\n");
    EXPECT_EQ(module().ImportDefaultPreset(m_strDestination.c_str()), 1);
    // The changed line ends and the added empty line show that the file was really rewritten, not
    // just left untouched.
    EXPECT_EQ(ReadBytes(m_strDestination), "[Selbst]\r\nA=1\r\n\r\n");
}

// The source may be open in another program that is still writing it.
TEST_F(ImportTest, ASourceOpenForWritingElsewhereIsRead) {
    WriteBytes(m_strSource, "[Offen]\r\n");
    // With this handle open for writing, another open succeeds only if it allows FILE_SHARE_WRITE
    // itself, so the import must share its source that way.
    HANDLE h = CreateFileA(m_strSource.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(module().ImportDefaultPreset(m_strSource.c_str()), 1);
    CloseHandle(h);
    EXPECT_EQ(ReadBytes(m_strDestination), "[Offen]\r\n\r\n");
}

}  // namespace

namespace {

// The files beside the destination whose names end in .tmp.
std::vector<std::string> TempFilesBeside(const std::string& strDestination) {
    const std::string strFolder = strDestination.substr(0, strDestination.rfind('\\') + 1);
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((strFolder + "*.tmp").c_str(), &fd);
    // The search also fails this way when no file matches, so the empty list is a normal answer.
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}

// The argument pair belongs to the caller and must outlive the thread; the import's result travels
// back as the exit code.
DWORD WINAPI ImportOnThread(void* p) {
    auto* args = static_cast<std::pair<const harness::Module*, std::string>*>(p);
    return static_cast<DWORD>(args->first->ImportDefaultPreset(args->second.c_str()));
}

}  // namespace

// A pipe nobody writes to would block the first read for ever: only a file
// on disk is read.
TEST_F(ImportTest, APipeAsSourceIsRefusedAtOnce) {
    // The process id keeps runs at the same time from meeting on one pipe name.
    const std::string strPipe = "\\\\.\\pipe\\nortw-import-" + std::to_string(GetCurrentProcessId());
    // Outbound from the server means that a client may open the pipe for reading, just as the
    // import opens a source.
    HANDLE hServer = CreateNamedPipeA(strPipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                      4096, 0, nullptr);
    ASSERT_NE(hServer, INVALID_HANDLE_VALUE);
    WriteBytes(m_strDestination, "[Alt]\r\n");
    std::pair<const harness::Module*, std::string> args{&module(), strPipe};
    // On a thread of its own, a blocked import becomes a failed wait instead of hanging the whole
    // test program.
    HANDLE hThread = CreateThread(nullptr, 0, &ImportOnThread, &args, 0, nullptr);
    ASSERT_NE(hThread, nullptr);
    const DWORD dwWait = WaitForSingleObject(hThread, 10000);
    // A read that blocks ends when the pipe goes.
    CloseHandle(hServer);
    // Gives an import released by the closed pipe time to finish before args goes out of scope.
    if (dwWait != WAIT_OBJECT_0) WaitForSingleObject(hThread, 10000);
    // 99 is neither result of the import, so a failed query of the exit code cannot pass for a
    // refusal.
    DWORD dwResult = 99;
    GetExitCodeThread(hThread, &dwResult);
    CloseHandle(hThread);
    EXPECT_EQ(dwWait, static_cast<DWORD>(WAIT_OBJECT_0)) << "the import waited on the pipe";
    EXPECT_EQ(dwResult, 0u);
    EXPECT_EQ(ReadBytes(m_strDestination), "[Alt]\r\n");
}

TEST_F(ImportTest, ADestinationWithASecondNameIsNotWrittenThrough) {
    const std::string strOther = harness::TempDir() + "other.ini";
    WriteBytes(strOther, "[Fremd]\r\n");
    // Both names now lead to the same file, so writing in place through the destination would also
    // change other.ini.
    ASSERT_TRUE(CreateHardLinkA(m_strDestination.c_str(), strOther.c_str(), nullptr));
    WriteBytes(m_strSource, "[Neu]\nA=1");
    EXPECT_EQ(module().ImportDefaultPreset(m_strSource.c_str()), 0);
    EXPECT_EQ(ReadBytes(strOther), "[Fremd]\r\n");
    EXPECT_EQ(ReadBytes(m_strDestination), "[Fremd]\r\n");
    // Deleting one name leaves the file under the other, so both must go.
    DeleteFileA(m_strDestination.c_str());
    DeleteFileA(strOther.c_str());

    // The same name as a file of its own is replaced.
    EXPECT_EQ(module().ImportDefaultPreset(m_strSource.c_str()), 1);
    EXPECT_EQ(ReadBytes(m_strDestination), "[Neu]\r\nA=1\r\n");
}

TEST_F(ImportTest, ADestinationThatIsAReparsePointIsNotWrittenThrough) {
    const std::string strOther = harness::TempDir() + "target.ini";
    WriteBytes(strOther, "[Fremd]\r\n");
    if (!CreateSymbolicLinkA(m_strDestination.c_str(), strOther.c_str(), 0) ||
        !harness::IsReparsePoint(m_strDestination)) {
        // GTEST_SKIP returns from the test, so the files have to be cleared away first.
        DeleteFileA(m_strDestination.c_str());
        DeleteFileA(strOther.c_str());
        GTEST_SKIP() << "this system makes no symbolic links as reparse points";
    }
    WriteBytes(m_strSource, "[Neu]\n");
    EXPECT_EQ(module().ImportDefaultPreset(m_strSource.c_str()), 0);
    EXPECT_EQ(ReadBytes(strOther), "[Fremd]\r\n");
    // This deletes the link, not the file it points to, which needs a deletion of its own.
    DeleteFileA(m_strDestination.c_str());
    DeleteFileA(strOther.c_str());
}

// Written beside the destination and moved over it: nothing is left behind,
// whether the import succeeds or not.
TEST_F(ImportTest, TheNewFileTakesTheOldOnesPlaceAndLeavesNoTemporaryFile) {
    // The folder may already hold .tmp files of others, so the later lists are compared with this
    // one, not with an empty one.
    const std::vector<std::string> before = TempFilesBeside(m_strDestination);
    WriteBytes(m_strDestination, "[Alt]\r\nB=2\r\n");
    WriteBytes(m_strSource, "[Neu]\r\nA=1\r\n");
    EXPECT_EQ(module().ImportDefaultPreset(m_strSource.c_str()), 1);
    EXPECT_EQ(ReadBytes(m_strDestination), "[Neu]\r\nA=1\r\n\r\n");
    EXPECT_EQ(TempFilesBeside(m_strDestination), before);

    // Kept open by a reader that allows no deletion: the old file stays whole.
    HANDLE hReader = CreateFileA(m_strDestination.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hReader, INVALID_HANDLE_VALUE);
    WriteBytes(m_strSource, "[Dritt]\r\n");
    EXPECT_EQ(module().ImportDefaultPreset(m_strSource.c_str()), 0);
    // Must be closed before TearDown, whose deletion of the destination this handle would block.
    CloseHandle(hReader);
    EXPECT_EQ(ReadBytes(m_strDestination), "[Neu]\r\nA=1\r\n\r\n");
    EXPECT_EQ(TempFilesBeside(m_strDestination), before);
}
