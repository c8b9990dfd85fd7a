// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// Stands in for the help viewer: writes its arguments, each ended by a NUL
// byte, to the file that KESTRUNE_TEST_RECORD names. When KESTRUNE_TEST_RELEASE
// names a file, it first waits (ten seconds at most) until that file exists,
// so a test can tell whether its caller waited for it. What its standard
// input is goes to the same name with ".stdin" added.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

int main(int argc, char** argv)
{
    const char* record = std::getenv("KESTRUNE_TEST_RECORD");
    if (record == nullptr)
        return 2;
    if (const char* release = std::getenv("KESTRUNE_TEST_RELEASE")) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(release) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    {
        std::error_code error;
        std::ofstream(std::string(record) + ".stdin") << std::filesystem::read_symlink("/proc/self/fd/0", error).string();
    }
    const std::string partial = std::string(record) + ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        for (int i = 0; i < argc; ++i)
            out << argv[i] << '\0';
    }
    // Renamed into place so the test never reads a half-written record.
    std::filesystem::rename(partial, record);
    return 0;
}
