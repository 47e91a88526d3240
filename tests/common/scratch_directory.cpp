// SPDX-License-Identifier: Apache-2.0
#include "common/scratch_directory.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace testsupport {

ScratchDirectory::ScratchDirectory(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) {
        m_path = pattern;
    }
}

ScratchDirectory::~ScratchDirectory() {
    for (const std::string& name : Entries()) {
        unlink((*this / name).c_str());
    }
    rmdir(m_path.c_str());
}

std::vector<std::string> ScratchDirectory::Entries() const {
    std::vector<std::string> names;
    DIR* dir = opendir(m_path.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace testsupport
