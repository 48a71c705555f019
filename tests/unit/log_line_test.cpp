/*
 * Checks how a log line is built from a stamp and a text, and how the log file's path is put
 * together in a buffer of fixed size. The two parts share no state.
 */
#include "log/log_line.h"

#include <gtest/gtest.h>
#include <string.h>

namespace {

using nortw::FormatLogLine;
using nortw::LogStamp;

struct LineCase {
    LogStamp stamp;
    const char* text;
    const char* expected;
};

TEST(LogLine, FormatsStampAndTextByteForByte) {
    // Process and thread numbers are padded to four digits, not cut to four: 7 gives 0007 and
    // 123456 stays whole. A line feed inside the text becomes CR LF, and the line after it carries
    // no stamp.
    const LineCase cases[] = {
        {{2008, 5, 1, 11, 56, 13, 45, 1234, 88}, "+CTwainBaseDlg::ShowDialog()",
         "2008-05-01  11:56:13.045 PID#1234 TID#0088    +CTwainBaseDlg::ShowDialog()\r\n"},
        {{2008, 5, 1, 9, 3, 7, 45, 7, 7}, "x", "2008-05-01  09:03:07.045 PID#0007 TID#0007    x\r\n"},
        {{2026, 12, 31, 23, 59, 59, 999, 123456, 65536}, "CIndicator::UpdateStatus()->JOBSTART",
         "2026-12-31  23:59:59.999 PID#123456 TID#65536    CIndicator::UpdateStatus()->JOBSTART\r\n"},
        {{2008, 5, 1, 0, 0, 0, 0, 1, 2}, "a\nb", "2008-05-01  00:00:00.000 PID#0001 TID#0002    a\r\nb\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatLogLine(c.stamp, c.text), c.expected) << c.text;
}

TEST(LogLine, PathNeedsRoomForTheFileName) {
    char out[260];
    EXPECT_TRUE(nortw::ComposeLogPath("C:\\users\\me\\Temp\\", out, sizeof out));
    EXPECT_STREQ(out, "C:\\users\\me\\Temp\\VelaTwain.log");

    // 246 characters of folder plus 13 of name plus NUL fill 260 exactly.
    std::string fits(246, 'a');
    EXPECT_TRUE(nortw::ComposeLogPath(fits.c_str(), out, sizeof out));
    EXPECT_EQ(strlen(out), 259u);

    // One character more needs 247 + 13 + 1 = 261 bytes. The buffer still holds the path from the
    // call before, so the empty string shows that a refusal clears it.
    std::string tooLong(247, 'a');
    EXPECT_FALSE(nortw::ComposeLogPath(tooLong.c_str(), out, sizeof out));
    EXPECT_STREQ(out, "");
}

}  // namespace
