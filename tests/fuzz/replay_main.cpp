// Stand-alone driver for a fuzz target built with any compiler: feeds every
// file of the given folders to LLVMFuzzerTestOneInput, one call per file.
//
//   replay_<target> [--regressions <folder> --prefix <name>--] [--skip <file>]... <seed folder>...
//
// Seed folders are replayed whole. From the regression folder only files
// whose name begins with the prefix are taken; when that folder is missing
// they are skipped with a message. A file named with --skip is left out with
// a message. Each input is named before it runs, so a hang or a sanitizer
// report points at it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool isFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Regular files of a folder, sorted, with the given name prefix.
std::vector<std::string> filesOf(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            struct stat info;
            if (name.compare(0, prefix.size(), prefix) == 0
                && ::stat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
                names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool readWhole(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bytes.clear();
    std::uint8_t buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// The input goes in a buffer of exactly its size, so that a reader that
// looks one byte too far meets the address sanitizer's red zone.
void replay(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::printf("replay %s (%zu bytes)\n", path.c_str(), bytes.size());
    std::fflush(stdout);
    std::uint8_t* copy = static_cast<std::uint8_t*>(std::malloc(bytes.size() ? bytes.size() : 1));
    if (!bytes.empty())
        std::memcpy(copy, bytes.data(), bytes.size());
    LLVMFuzzerTestOneInput(copy, bytes.size());
    std::free(copy);
}

} // namespace

int main(int argc, char** argv)
{
    // The messages of the readers are part of what a replay shows.
    ::setenv("ORV_FUZZ_TRACE", "1", 0);

    std::string regressions;
    std::string prefix;
    std::vector<std::string> skipped;
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--regressions" || arg == "--prefix" || arg == "--skip") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--regressions")
                regressions = value;
            else if (arg == "--prefix")
                prefix = value;
            else
                skipped.push_back(value);
        } else {
            seeds.push_back(arg);
        }
    }

    int replayed = 0;
    int failures = 0;
    std::vector<std::uint8_t> bytes;
    const auto run = [&](const std::string& folder, const std::string& filter) {
        for (const std::string& name : filesOf(folder, filter)) {
            const std::string path = folder + "/" + name;
            if (std::find(skipped.begin(), skipped.end(), name) != skipped.end()) {
                std::printf("skipped %s: left out of this replay by the build (--skip)\n", path.c_str());
                continue;
            }
            if (!readWhole(path, bytes)) {
                std::printf("cannot read %s\n", path.c_str());
                ++failures;
                continue;
            }
            replay(path, bytes);
            ++replayed;
        }
    };

    for (const std::string& folder : seeds) {
        if (!isFolder(folder)) {
            std::printf("seed folder %s not found\n", folder.c_str());
            ++failures;
            continue;
        }
        run(folder, std::string());
    }
    if (!regressions.empty()) {
        if (isFolder(regressions))
            run(regressions, prefix);
        else
            std::printf("regression inputs skipped: %s not found\n", regressions.c_str());
    }
    std::printf("%d inputs replayed, %d unreadable\n", replayed, failures);
    return failures == 0 ? 0 : 1;
}
