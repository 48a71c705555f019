// A test fixture whose scratch folders go away when its test passed and
// stay for a look when it failed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device_process.h"

namespace escl_check {

class ScratchTest : public testing::Test {
protected:
    std::string NewDir(const std::string& name) {
        std::string d = ScratchDir(name);
        if (!d.empty()) m_scratch.push_back(d);
        return d;
    }
    // Subclasses stop what writes into the folders first.
    void TearDown() override {
        if (HasFailure()) return;
        std::error_code ec;
        for (const std::string& d : m_scratch) std::filesystem::remove_all(d, ec);
    }

private:
    std::vector<std::string> m_scratch;
};

}  // namespace escl_check
