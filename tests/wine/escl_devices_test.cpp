// The configured devices as the source reads them from the registry: the
// longest address is taken whole, one character more is refused, not cut.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "device_config.h"
#include "source_keys.h"
#include "url.h"

namespace {

// Each test starts with an empty devices key, fills it through Add and compares what
// escl::ConfiguredDevices returns. SetUp has to succeed first, as it opens the handle Add writes
// through.
class ConfiguredDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Null removes the variable from this process, so an inherited value is gone before the
        // test body runs.
        SetEnvironmentVariableA("NORVELA_DEVICE", nullptr);
        // Unchecked, since the key may not exist yet.
        RegDeleteTreeA(HKEY_CURRENT_USER, escl::kDevicesKey);
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, escl::kDevicesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                                  nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        RegCloseKey(m_key);
        RegDeleteTreeA(HKEY_CURRENT_USER, escl::kDevicesKey);
    }
    void Add(const std::string& name, const std::string& url) {
        // The size counts the terminating null, which REG_SZ data includes.
        ASSERT_EQ(RegSetValueExA(m_key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(url.c_str()),
                                 static_cast<DWORD>(url.size() + 1)),
                  ERROR_SUCCESS);
    }
    HKEY m_key = nullptr;
};

// An address of exactly n characters.
std::string AddressOf(size_t n) {
    std::string url = "http://scanner.example:8080/";
    // n must be at least 28, the prefix's length, or the unsigned subtraction wraps; 30 appends
    // two letters.
    url += std::string(n - url.size(), 'a');
    return url;
}

TEST_F(ConfiguredDevicesTest, TheLongestAddressIsTakenWholeAndOneMoreIsRefused) {
    Add("longest", AddressOf(escl::kMaxUrlLength));
    Add("too long", AddressOf(escl::kMaxUrlLength + 1));
    Add("usual", "http://192.0.2.7/eSCL");
    const std::vector<escl::ConfiguredDevice> devices = escl::ConfiguredDevices();
    // Stops on a wrong count, before the indexing below; the refused entry leaves no gap.
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].strName, "longest");
    EXPECT_EQ(devices[0].strUrl, AddressOf(escl::kMaxUrlLength));
    EXPECT_EQ(devices[1].strName, "usual");
    EXPECT_EQ(devices[1].strUrl, "http://192.0.2.7/eSCL");
}

}  // namespace
