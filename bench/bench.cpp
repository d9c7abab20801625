// Measures d88cut and the d88image reader and prints a small table:
//  (a) a whole d88cut run on the sample image against bench/reference.cpp,
//  (b) the reader's throughput on a 64-disk image against one fread,
//  (c) d88cut on hostile images of 1, 8 and 64 MiB, per MiB,
//  (d) the peak memory of a d88cut run,
//  (e) d88put on the sample and on a 64-disk image against cp,
//  (f) d88info surveying 1,000 images in one process, against 1,000 runs,
//      and its peak memory for 10 and for 1,000.
// Usage: d88cut_bench [WORK_FOLDER]  (default: a fresh folder under /tmp)

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "d88image/d88image.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using d88builder::Bytes;

namespace {

[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "d88cut_bench: %s\n", what.c_str());
    std::exit(1);
}

// The program's lines, and on the hostile images its summary of what was
// not cut, would only break up the table.
void StartChild(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& cwd) {
    if (chdir(cwd.c_str()) != 0 || freopen("/dev/null", "w", stdout) == nullptr ||
        freopen("/dev/null", "w", stderr) == nullptr) {
        _exit(127);
    }
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// One argument, or two.
std::vector<std::string> Arguments(const std::string& argument, const std::string& second) {
    return second.empty() ? std::vector<std::string>{argument}
                          : std::vector<std::string>{argument, second};
}

pid_t Fork() {
    // The child would flush a copy of what is still buffered here.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        Die("fork failed");
    }
    return pid;
}

// d88cut ends with status 1 when it cuts nothing, as on most hostile
// images; the sample's files are checked byte for byte on their own.
void CheckExit(int status, const std::string& what) {
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        Die(what + " failed");
    }
}

// Runs a program with one argument in `cwd`, its standard output discarded;
// returns the seconds it took.
double Time(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& cwd) {
    const auto start = Clock::now();
    const pid_t pid = Fork();
    if (pid == 0) {
        StartChild(program, arguments, cwd);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        Die("waitpid failed");
    }
    CheckExit(status, program + " " + arguments.front());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Time(const std::string& program, const std::string& argument, const std::string& cwd,
            const std::string& second = "") {
    return Time(program, Arguments(argument, second), cwd);
}

// The peak resident memory of the program itself. A forked child's
// ru_maxrss also counts the parent's pages it held before exec, so this
// stops the program as it exits and reads VmHWM of its own address space.
long PeakMemoryKiB(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& cwd) {
    const std::string& argument = arguments.front();
    const pid_t pid = Fork();
    if (pid == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        StartChild(program, arguments, cwd);
    }
    int status = 0;
    // Stopped by the exec.
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
        Die("cannot trace " + program);
    }
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));
    long peak = -1;
    int signal = 0;
    for (;;) {
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
        if (waitpid(pid, &status, 0) != pid) {
            Die("waitpid failed");
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            break;
        }
        signal = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            std::ifstream proc("/proc/" + std::to_string(pid) + "/status");
            for (std::string line; std::getline(proc, line);) {
                if (line.rfind("VmHWM:", 0) == 0) {
                    peak = std::strtol(line.c_str() + 6, nullptr, 10);
                }
            }
        } else if (WIFSTOPPED(status) && WSTOPSIG(status) != SIGTRAP) {
            signal = WSTOPSIG(status);
        }
    }
    CheckExit(status, program + " " + argument);
    if (peak < 0) {
        Die("no VmHWM for " + program);
    }
    return peak;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void Write(const std::string& path, const Bytes& bytes) {
    if (!d88builder::SaveFile(path, bytes)) {
        Die("cannot write " + path);
    }
}

Bytes Read(const std::string& path) {
    Bytes bytes(fs::file_size(path));
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr || std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) {
        Die("cannot read " + path);
    }
    std::fclose(in);
    return bytes;
}

void SameFiles(const std::string& a, const std::string& b) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(a)) {
        names.push_back(entry.path().filename().string());
    }
    if (names.size() != 12) {
        Die("d88cut wrote " + std::to_string(names.size()) + " files, not 12");
    }
    for (const std::string& name : names) {
        if (Read(a + "/" + name) != Read(b + "/" + name)) {
            Die("d88cut and the reference differ in " + name);
        }
    }
}

void WholeRun(const std::string& work, long& sampleRss) {
    const std::string image = work + "/sample.d88";
    if (std::system((std::string(MAKE_SAMPLE_PATH) + " " + image).c_str()) != 0) {
        Die("make_sample failed");
    }
    const std::string tool = work + "/tool";
    const std::string reference = work + "/reference";
    fs::create_directories(tool);
    fs::create_directories(reference);
    Time(D88CUT_PATH, image, tool);
    Time(REFERENCE_PATH, image, reference);
    SameFiles(tool, reference);

    constexpr int kWarmUp = 10;
    constexpr int kPairs = 61;
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int i = 0; i < kWarmUp + kPairs; ++i) {
        // Alternate which goes first, so neither always runs on a warmer cache.
        double a = 0;
        double b = 0;
        if (i % 2 == 0) {
            a = Time(D88CUT_PATH, image, tool);
            b = Time(REFERENCE_PATH, image, reference);
        } else {
            b = Time(REFERENCE_PATH, image, reference);
            a = Time(D88CUT_PATH, image, tool);
        }
        if (i >= kWarmUp) {
            ours.push_back(a);
            theirs.push_back(b);
        }
    }
    sampleRss = PeakMemoryKiB(D88CUT_PATH, {image}, tool);
    const double tool_ms = Median(ours) * 1e3;
    const double reference_ms = Median(theirs) * 1e3;
    std::printf("(a) whole run on the sample image, median of %d interleaved pairs\n", kPairs);
    std::printf("    %-34s %8.2f ms\n", "d88cut", tool_ms);
    std::printf("    %-34s %8.2f ms\n", "reference (image read into memory)", reference_ms);
    std::printf("    %-34s %8.2f    (goal: at most 1.25)\n\n", "ratio", tool_ms / reference_ms);
}

void Throughput(const std::string& work) {
    const std::string path = work + "/64-disks.d88";
    Write(path,
          d88builder::BuildImage(std::vector<d88builder::Disk>(64, d88builder::Standard2D(true))));
    constexpr std::int32_t kDiskData = 80 * 16 * 256;
    std::vector<std::uint8_t> buffer(kDiskData);
    const double fileBytes = static_cast<double>(fs::file_size(path));

    // Allocated once, so the fread timing is of the read alone.
    Bytes all(static_cast<std::size_t>(fileBytes));
    std::vector<double> reader;
    std::vector<double> whole;
    for (int round = 0; round < 7; ++round) {
        auto start = Clock::now();
        d88image::D88Image image;
        if (!image.Open(path.c_str()) || image.GetDiskCount() != 64) {
            Die("cannot open the 64-disk image");
        }
        for (std::int32_t disk = 0; disk < 64; ++disk) {
            if (!image.SelectDisk(disk) ||
                image.ReadSectors(0, 0, 0, 1, 1, buffer.data(), kDiskData) != kDiskData) {
                Die("short read of the 64-disk image");
            }
        }
        image.Open(nullptr);
        reader.push_back(std::chrono::duration<double>(Clock::now() - start).count());

        start = Clock::now();
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (in == nullptr || std::fread(all.data(), 1, all.size(), in) != all.size()) {
            Die("cannot read the 64-disk image");
        }
        std::fclose(in);
        whole.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    const double data = 64.0 * kDiskData;
    std::printf(
        "(b) every sector of a 64-disk 2D image (%.1f MB of sector data, %.1f MB file), "
        "median of 7\n",
        data / 1e6, fileBytes / 1e6);
    std::printf("    %-34s %8.0f MB/s of sector data\n", "ReadSectors, disk by disk",
                data / Median(reader) / 1e6);
    std::printf("    %-34s %8.0f MB/s of file\n", "one fread of the whole file",
                fileBytes / Median(whole) / 1e6);
    // Both over the file's bytes, so the two walk the same distance.
    const double fraction = Median(whole) / Median(reader);
    std::printf("    %-34s   1/%-5.1f (goal: at least 1/20)\n\n", "ReadSectors as a part of fread",
                1 / fraction);
}

void Hostile(const std::string& work, long& hostileRss) {
    const struct {
        const char* what;
        d88builder::Hostile kind;
    } kinds[] = {
        {"records claiming 65,535 sectors", d88builder::Hostile::kMaxCount},
        {"endless walk, nothing found", d88builder::Hostile::kEndlessWalk},
        {"endless walk, all found at the end", d88builder::Hostile::kEndlessWalkFound},
    };
    const int sizes[3] = {1, 8, 64};
    const std::string cwd = work + "/hostile";
    fs::create_directories(cwd);
    std::printf("(c) d88cut on hostile images, ms per MiB of image (median of 3)\n");
    std::printf("    %-34s %9s %9s %9s\n", "", "1 MiB", "8 MiB", "64 MiB");
    double perMiB[3][3] = {};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& kind = kinds[k];
        std::printf("    %-34s", kind.what);
        for (std::size_t m = 0; m < 3; ++m) {
            const int mib = sizes[m];
            const std::string path = work + "/hostile.d88";
            Write(path, d88builder::HostileImage(static_cast<std::size_t>(mib) << 20, kind.kind));
            std::vector<double> times;
            for (int i = 0; i < 3; ++i) {
                times.push_back(Time(D88CUT_PATH, path, cwd));
            }
            hostileRss = std::max(hostileRss, PeakMemoryKiB(D88CUT_PATH, {path}, cwd));
            perMiB[k][m] = Median(times) * 1e3 / mib;
            std::printf(" %9.2f", perMiB[k][m]);
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    std::printf("    %-34s", "all found / nothing found");
    for (std::size_t m = 0; m < 3; ++m) {
        std::printf(" %9.2f", perMiB[2][m] / perMiB[1][m]);
    }
    std::printf("    (goal: at most 2.5)\n\n");
}

// d88put writing a new image with every item put back, against cp copying
// the image: each a process, medians of 31 interleaved pairs.
void PutAgainstCopy(const std::string& work) {
    std::printf("(e) d88put against cp, median of 31 interleaved pairs\n");
    for (const char* name : {"sample.d88", "64-disks.d88"}) {
        const std::string image = work + "/" + name;
        const std::string items = work + "/items-" + name;
        fs::create_directories(items);
        Time(D88CUT_PATH, image, items);
        // Each replaces its own earlier output, as a user running it again
        // would: replacing the other's file would charge one with the disk
        // writing what the other has just written.
        const std::string putMade = work + "/new-d88put.d88";
        const std::string copyMade = work + "/new-cp.d88";
        std::vector<double> put;
        std::vector<double> copy;
        for (int i = 0; i < 3 + 31; ++i) {
            const double a = Time(D88PUT_PATH, image, items, putMade);
            const double b = Time("/bin/cp", image, items, copyMade);
            if (i >= 3) {
                put.push_back(a);
                copy.push_back(b);
            }
        }
        const double ratio = Median(put) / Median(copy);
        std::printf("    %-34s %8.2f ms  cp %.2f ms  ratio %.2f  (goal: at most 1.1)\n", name,
                    Median(put) * 1e3, Median(copy) * 1e3, ratio);
    }
    std::printf("\n");
}

// A real-sized 2D image (80 tracks of 16 sectors, 349 KB), with damage that
// varies with `index`, as a collection of disks has.
Bytes SurveyImage(int index) {
    d88builder::Disk disk = d88builder::Standard2D(index % 2 == 0);
    disk.name = "DISK " + std::to_string(index);
    switch (index % 5) {
        case 1: d88builder::RemoveSector(disk, 27, 14); break;
        case 2:
            for (d88builder::Sector& sector : disk.tracks[29]) {
                sector.status = 0xB0;
            }
            break;
        case 3: disk.tracks.erase(2); break;
        default: break;
    }
    return d88builder::BuildDisk(disk);
}

// d88info on many images: one process for them all, with --brief and with
// --json, against one process for each; and the peak memory, which must
// not grow with the number of images.
void Survey(const std::string& work) {
    const std::string folder = work + "/survey";
    fs::create_directories(folder);
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        names.push_back("disk-" + std::to_string(i) + ".d88");
        Write(folder + "/" + names.back(), SurveyImage(i));
    }
    std::printf("(f) d88info on 1,000 2D images of 349 KB, median of 5\n");
    for (const char* form : {"--brief", "--json"}) {
        std::vector<std::string> arguments = {form};
        arguments.insert(arguments.end(), names.begin(), names.end());
        std::vector<double> times;
        for (int i = 0; i < 1 + 5; ++i) {
            const double took = Time(D88INFO_PATH, arguments, folder);
            if (i > 0) {
                times.push_back(took);
            }
        }
        std::printf("    one process, %-21s %8.0f ms  (goal: at most 3000)\n", form,
                    Median(times) * 1e3);
    }
    double separate = 0;
    for (const std::string& name : names) {
        separate += Time(D88INFO_PATH, {"--brief", name}, folder);
    }
    std::printf("    1,000 processes, --brief             %8.0f ms\n", separate * 1e3);
    std::vector<std::string> ten = {"--json"};
    ten.insert(ten.end(), names.begin(), names.begin() + 10);
    std::vector<std::string> thousand = {"--json"};
    thousand.insert(thousand.end(), names.begin(), names.end());
    std::printf("    peak memory, --json, 10 images       %8ld KiB\n",
                PeakMemoryKiB(D88INFO_PATH, ten, folder));
    std::printf("    peak memory, --json, 1,000 images    %8ld KiB  (goal: the same)\n\n",
                PeakMemoryKiB(D88INFO_PATH, thousand, folder));
}

}  // namespace

int main(int argc, char* argv[]) {
    std::string work;
    if (argc > 1) {
        work = argv[1];
        fs::create_directories(work);
    } else {
        std::string pattern = (fs::temp_directory_path() / "d88cut-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            Die("mkdtemp failed");
        }
        work = pattern;
    }
    long sampleRss = 0;
    long hostileRss = 0;
    WholeRun(work, sampleRss);
    Throughput(work);
    Hostile(work, hostileRss);
    PutAgainstCopy(work);
    Survey(work);
    std::printf("(d) peak memory (maximum resident set) of a d88cut run\n");
    std::printf("    %-34s %8ld KiB\n", "on the sample image", sampleRss);
    std::printf("    %-34s %8ld KiB\n", "on the hostile images, at most", hostileRss);
    if (argc <= 1) {
        fs::remove_all(work);
    }
    return 0;
}
