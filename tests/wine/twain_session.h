// NorVela.ds opened through the test prefix's source manager (where the
// twain.install_source fixture installed it) by our TWAIN application, as
// the tests of the source through the manager begin: with its remembered
// settings forgotten, so that each test starts from the defaults.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "identity.h"
#include "twain_client.h"
#include "twain_direct.h"

namespace twsession {

// Opens the manager and our source on pClient.
inline ::testing::AssertionResult OpenOurSource(twapp::TwainClient* pClient) {
    std::string error;
    if (!pClient->OpenManager(&error)) return ::testing::AssertionFailure() << "manager: " << error;
    if (!pClient->OpenSource(norvela::kProductName, &error)) return ::testing::AssertionFailure() << "source: " << error;
    return ::testing::AssertionSuccess();
}

class ManagedSource : public ::testing::Test {
protected:
    void SetUp() override {
        twdirect::ForgetRemembered();
        ASSERT_TRUE(OpenOurSource(&client));
    }
    // Runs the application's loop until the source has sent more than
    // nSeen messages, for dwMs at most.
    ::testing::AssertionResult WaitForMessageAfter(size_t nSeen, DWORD dwMs = 2500) {
        for (DWORD i = 0; i < dwMs / 5 && client.Messages().size() == nSeen; ++i) {
            client.Pump();
            Sleep(5);
        }
        if (client.Messages().size() > nSeen) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no message from the source after " << nSeen;
    }
    // Enables the source without its dialog (*pUi is what MSG_DISABLEDS
    // takes later) and waits for its next message, MSG_XFERREADY.
    ::testing::AssertionResult EnableWithoutDialog(TW_USERINTERFACE* pUi) {
        *pUi = TW_USERINTERFACE{0, 0, client.Window()};
        const size_t seen = client.Messages().size();
        const TW_UINT16 rc = client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, pUi);
        if (rc != TWRC_SUCCESS) return ::testing::AssertionFailure() << "MSG_ENABLEDS returned " << rc;
        return WaitForMessageAfter(seen);
    }

    twapp::TwainClient client;
};

}  // namespace twsession
