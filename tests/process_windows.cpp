// Temporary folders and running programs on Windows.

#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace d88test {

const bool kCanLimitFileSize = false;

TempDir::TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // No mkdtemp: try fresh random names until one can be created.
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
        const std::filesystem::path candidate =
            base / ("d88cut-test-" + std::to_string(random() % 100000000u));
        if (std::filesystem::create_directory(candidate)) {
            path = candidate.string();
        }
    }
    if (path.empty()) {
        throw std::runtime_error("cannot make a temporary folder");
    }
}

namespace {

std::wstring Widen(const std::string& text) {
    return std::filesystem::u8path(text).wstring();
}

// One argument as the C runtime splits a command line: quoted when it holds
// a space or a quote, with backslashes doubled only before a quote.
std::wstring Quote(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t ch : arg) {
        if (ch == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(ch == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += ch;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

HANDLE OpenForChild(const std::string& path, DWORD access) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileW(Widen(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

void StartAndWait(const std::string& program, const std::vector<std::string>& argv,
                  const std::string& cwd, const RunOptions& options, const std::string& outPath,
                  const std::string& errPath, RunResult& result) {
    if (options.fileSizeLimit != 0 || !options.environment.empty() || options.pipeInput ||
        options.stopSignal != 0) {
        throw std::runtime_error(
            "no file-size limit, environment, input pipe or signal on Windows");
    }
    std::wstring commandLine;
    for (const std::string& arg : argv) {
        commandLine += (commandLine.empty() ? L"" : L" ") + Quote(Widen(arg));
    }
    // A handle that can only read stands for an output that refuses writes;
    // a pipe whose reading end is closed, for a reader that has gone.
    HANDLE out = INVALID_HANDLE_VALUE;
    if (options.closedOutput) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE reader = INVALID_HANDLE_VALUE;
        if (CreatePipe(&reader, &out, &inherit, 0) == 0) {
            throw std::runtime_error("CreatePipe failed");
        }
        CloseHandle(reader);
    } else {
        out = OpenForChild(outPath, options.unwritableOutput ? GENERIC_READ : GENERIC_WRITE);
    }
    const HANDLE err = options.combineOutput ? out : OpenForChild(errPath, GENERIC_WRITE);
    const HANDLE in = OpenForChild("NUL", GENERIC_READ);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process = {};
    bool started = false;
    DWORD startError = 0;
    // Wine, under load, now and then loses a program as it starts, before
    // it runs a line of its own, and says ERROR_INTERNAL_ERROR: such a
    // start is tried again, twice at most. Windows never says it here.
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        started = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                  CreateProcessW(Widen(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                 options.hiddenConsole ? CREATE_NO_WINDOW : 0, nullptr,
                                 Widen(cwd).c_str(), &startup, &process);
        startError = started ? 0 : GetLastError();
        if (startError != ERROR_INTERNAL_ERROR) {
            break;
        }
    }
    DWORD code = 0;
    if (started) {
        // A program that waits for Enter in a hidden console would never end.
        if (WaitForSingleObject(process.hProcess, options.hiddenConsole ? 20000 : INFINITE) !=
            WAIT_OBJECT_0) {
            TerminateProcess(process.hProcess, 255);
            WaitForSingleObject(process.hProcess, INFINITE);
        }
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (HANDLE handle : {out, options.combineOutput ? INVALID_HANDLE_VALUE : err, in}) {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
    if (!started) {
        throw std::runtime_error(
            "cannot start " + program + ": error " + std::to_string(startError) +
            (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE ? " opening its output"
                                                                        : ""));
    }
    result.status = static_cast<int>(code);
}

std::string VersionResource(const std::string& program) {
    const std::wstring path = Widen(program);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<char> info(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (size == 0 || GetFileVersionInfoW(path.c_str(), 0, size, info.data()) == 0 ||
        VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) == 0 ||
        fixed == nullptr) {
        return "";
    }
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(fixed->dwFileVersionLS));
}

int LowestFreeDescriptor() {
    const int copy = _dup(_fileno(stderr));
    if (copy >= 0) {
        _close(copy);
    }
    return copy;
}

HeldFile::HeldFile(const std::string& path) {
    const HANDLE held = CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot hold " + path);
    }
    handle = held;
}

HeldFile::~HeldFile() {
    CloseHandle(static_cast<HANDLE>(handle));
}

}  // namespace d88test
