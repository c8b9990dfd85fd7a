// version_query FILE [KEY]: prints one value of a program file's version
// resource, read through the platform layer exactly as the About box reads
// it; KEY defaults to the About box's own, the file version. Exits 1 when the
// file has no resource or the resource lacks the key.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/versioninfo.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: version_query FILE [KEY]\n");
        return 2;
    }
    const char* file = argv[1];
    const char* key = argc == 3 ? argv[2] : "\\StringFileInfo\\040904E4\\FileVersion";

    std::uint32_t handle = 0;
    const std::uint32_t size = platform::GetFileVersionInfoSizeA(file, &handle);
    if (size == 0) {
        std::fprintf(stderr, "version_query: %s has no version resource\n", file);
        return 1;
    }
    std::vector<unsigned char> block(size);
    void* value = nullptr;
    std::uint32_t length = 0;
    if (!platform::GetFileVersionInfoA(file, handle, size, block.data()) ||
        !platform::VerQueryValueA(block.data(), key, &value, &length) || value == nullptr) {
        std::fprintf(stderr, "version_query: %s holds no value %s\n", file, key);
        return 1;
    }
    const auto* text = static_cast<const char*>(value);
    std::printf("%.*s\n", static_cast<int>(strnlen(text, length)), text);
    return 0;
}
