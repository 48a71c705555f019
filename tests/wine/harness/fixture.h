// Fixtures for Wine tests. HostTest gives every test the private registry and
// temporary folder with the module's keys and the log removed and the
// callback recorder cleared; ModuleTest adds a freshly loaded NorTwUI.dll.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "harness/isolation.h"
#include "harness/module.h"
#include "sim/callbacks.h"

namespace harness {

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        IsolateProcess();
        ResetModuleKeys();
        DeleteLog();
        sim::Callbacks().Clear();
    }
    void TearDown() override {
        sim::Callbacks().Clear();
        ResetModuleKeys();
        DeleteLog();
    }
};

class ModuleTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        m_pModule = std::make_unique<Module>();
        ASSERT_TRUE(m_pModule->Loaded()) << m_pModule->Error();
    }
    void TearDown() override {
        m_pModule.reset();
        HostTest::TearDown();
    }
    const Module& module() const { return *m_pModule; }
    // Unloads and loads the module again: its globals start afresh.
    void Reload() {
        m_pModule.reset();
        m_pModule = std::make_unique<Module>();
        ASSERT_TRUE(m_pModule->Loaded()) << m_pModule->Error();
    }

private:
    std::unique_ptr<Module> m_pModule;
};

}  // namespace harness
