// SPDX-License-Identifier: Apache-2.0
#pragma once
// A fresh directory for a test's files, removed with the files in it; and the contents of a file.
#include <string>
#include <vector>

namespace testsupport {

class ScratchDirectory {
public:
    // A new directory /tmp/<prefix>-XXXXXX (mkdtemp).
    explicit ScratchDirectory(const std::string& prefix);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // The path of `name` in the directory.
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    // The names in the directory but . and .., sorted.
    std::vector<std::string> Entries() const;

private:
    std::string m_path;
};

// The bytes of a file (empty when it cannot be read).
std::string FileContents(const std::string& path);

} // namespace testsupport
