// A file opened for writing, closed when it goes out of scope. Close says
// whether the last of what was written reached the file.
#pragma once

#include <stdio.h>

#include <string>

namespace demo {

class OutputFile {
public:
    explicit OutputFile(const std::string& strPath) : m_f(fopen(strPath.c_str(), "wb")) {}
    ~OutputFile() { Close(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    FILE* get() const { return m_f; }
    bool Close() {
        if (!m_f) return true;
        const bool ok = fclose(m_f) == 0;
        m_f = nullptr;
        return ok;
    }

private:
    FILE* m_f;
};

}  // namespace demo
