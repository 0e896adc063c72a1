// The platform layer of the page (WebAssembly). Its files are the entries of
// the store the page hands the module (web/seed-store.js: localStorage, one
// character per byte), which every page of the site shares. Each open, read,
// write and cut goes to the store at once, as the native calls go to the
// disk, so that two pages play on one sequence as two games in one folder
// do. There are no directories but the current one.
#include "console/platform.h"

#include <emscripten.h>

#include <array>
#include <cerrno>
#include <cstring>

// Each call finds the file in the store under its name, ASCII bytes read
// from the heap one by one.

// The stored file's length, or -1 when there is none.
EM_JS(double, storedLength, (const char* name), {
    var key = "";
    for (var at = name; HEAPU8[at] !== 0; ++at) key += String.fromCharCode(HEAPU8[at]);
    var text = Module.vintorlaSeedStore.read(key);
    return text === null ? -1 : text.length;
});

// Up to `size` bytes of the stored file from `position` into `buffer`: the
// count (0 at the end or when the file has gone).
EM_JS(int, readStored, (const char* name, double position, char* buffer, int size), {
    var key = "";
    for (var at = name; HEAPU8[at] !== 0; ++at) key += String.fromCharCode(HEAPU8[at]);
    var text = Module.vintorlaSeedStore.read(key);
    if (text === null) return 0;
    var part = text.slice(position, position + size);
    for (var i = 0; i < part.length; ++i) HEAPU8[buffer + i] = part.charCodeAt(i) & 0xff;
    return part.length;
});

// Writes `size` bytes at `position` of the stored file (none: an empty
// one), a gap before them filled with zero bytes as a file's hole reads.
EM_JS(void, writeStored, (const char* name, double position, const char* data, int size), {
    var key = "";
    for (var at = name; HEAPU8[at] !== 0; ++at) key += String.fromCharCode(HEAPU8[at]);
    var text = Module.vintorlaSeedStore.read(key);
    if (text === null) text = "";
    while (text.length < position) text += String.fromCharCode(0);
    var bytes = "";
    for (var i = 0; i < size; ++i) bytes += String.fromCharCode(HEAPU8[data + i]);
    Module.vintorlaSeedStore.write(key, text.slice(0, position) + bytes + text.slice(position + size));
});

// Cuts the stored file to `length` bytes, or lengthens it with zero bytes.
EM_JS(void, cutStored, (const char* name, double length), {
    var key = "";
    for (var at = name; HEAPU8[at] !== 0; ++at) key += String.fromCharCode(HEAPU8[at]);
    var text = Module.vintorlaSeedStore.read(key);
    if (text === null) text = "";
    if (text.length === length) return;
    while (text.length < length) text += String.fromCharCode(0);
    Module.vintorlaSeedStore.write(key, text.slice(0, length));
});

namespace vintorla {

namespace {

// An open file: its name and, for reads, how far they have come. The
// descriptor is the slot's number past the standard streams'.
struct OpenFile {
    bool open = false;
    std::array<char, 64> name{};
    std::int64_t readPosition = 0;
};

constexpr int FIRST_DESCRIPTOR = 3;
std::array<OpenFile, 8> openFiles{};

OpenFile* fileOf(int fd) {
    const int slot = fd - FIRST_DESCRIPTOR;
    if (slot < 0 || slot >= static_cast<int>(openFiles.size())) return nullptr;
    OpenFile& file = openFiles[static_cast<std::size_t>(slot)];
    return file.open ? &file : nullptr;
}

// The store's calls count in doubles: exact for any length a store holds.
double counted(std::int64_t value) { return static_cast<double>(value); }

}  // namespace

int openFile(DirectoryHandle directory, const char* name, FileAccess, bool create) {
    if (directory != CURRENT_DIRECTORY) {
        errno = EBADF;
        return -1;
    }
    if (std::strlen(name) >= OpenFile{}.name.size()) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::size_t slot = 0;
    while (slot < openFiles.size() && openFiles[slot].open) ++slot;
    if (slot == openFiles.size()) {
        errno = EMFILE;
        return -1;
    }
    if (storedLength(name) < 0) {
        if (!create) {
            errno = ENOENT;
            return -1;
        }
        writeStored(name, 0, "", 0);  // created empty at the open, as on a disk
    }
    OpenFile& file = openFiles[slot];
    file.open = true;
    std::strcpy(file.name.data(), name);
    file.readPosition = 0;
    return static_cast<int>(slot) + FIRST_DESCRIPTOR;
}

FileKind fileKind(int fd) { return fileOf(fd) != nullptr ? FileKind::Regular : FileKind::Other; }

// A stored file is known by its name: the store has no links.
bool fileStatus(int fd, FileStatus& status) {
    const OpenFile* file = fileOf(fd);
    if (file == nullptr) {
        errno = EBADF;
        return false;
    }
    status.kind = FileKind::Regular;
    const double length = storedLength(file->name.data());
    status.size = length < 0 ? 0 : static_cast<std::int64_t>(length);
    status.device = 0;
    status.node = 0;
    for (char ch : file->name) {
        if (ch == '\0') break;
        status.node = status.node * 131 + static_cast<unsigned char>(ch);
    }
    return true;
}

// The store has no pipes: nothing to wait for.
int openFileNoWait(DirectoryHandle directory, const char* name, FileAccess access, bool createNew) {
    if (createNew && directory == CURRENT_DIRECTORY && storedLength(name) >= 0) {
        errno = EEXIST;
        return -1;
    }
    return openFile(directory, name, access, createNew);
}

// The page keeps its records itself and never removes a stored file.
bool removeFile(DirectoryHandle, const char*) {
    errno = ENOTSUP;
    return false;
}

std::int64_t readFileAt(int fd, char* buffer, std::size_t size, std::int64_t position) {
    const OpenFile* file = fileOf(fd);
    if (file == nullptr) {
        errno = EBADF;
        return -1;
    }
    const int room = size < (1U << 30) ? static_cast<int>(size) : (1 << 30);
    return readStored(file->name.data(), counted(position), buffer, room);
}

std::int64_t readFile(int fd, char* buffer, std::size_t size) {
    OpenFile* file = fileOf(fd);
    if (file == nullptr) {
        errno = EBADF;
        return -1;
    }
    const int room = size < (1U << 30) ? static_cast<int>(size) : (1 << 30);
    const int got = readStored(file->name.data(), counted(file->readPosition), buffer, room);
    file->readPosition += got;
    return got;
}

std::int64_t writeFileAt(int fd, const char* data, std::size_t size, std::int64_t position) {
    const OpenFile* file = fileOf(fd);
    if (file == nullptr) {
        errno = EBADF;
        return -1;
    }
    const int count = size < (1U << 30) ? static_cast<int>(size) : (1 << 30);
    writeStored(file->name.data(), counted(position), data, count);
    return count;
}

std::int64_t writeFile(int fd, const char* data, std::size_t size) {
    const OpenFile* file = fileOf(fd);
    if (file == nullptr) {
        errno = EBADF;
        return -1;
    }
    const double end = storedLength(file->name.data());
    return writeFileAt(fd, data, size, end < 0 ? 0 : static_cast<std::int64_t>(end));
}

bool cutFile(int fd, std::int64_t length) {
    const OpenFile* file = fileOf(fd);
    if (file == nullptr) {
        errno = EBADF;
        return false;
    }
    cutStored(file->name.data(), counted(length));
    return true;
}

void closeFile(int fd) {
    if (OpenFile* file = fileOf(fd)) file->open = false;
}

// The store never runs out: where the browser's does, the page keeps the
// file in memory.
bool isDeviceFull(int error) { return error == ENOSPC; }

DirectoryHandle openDirectory(const char*) {
    errno = ENOTSUP;
    return -1;
}

void closeDirectory(DirectoryHandle) {}

// The page's streams are the page's own (web/main.cpp).
void prepareStandardStreams() {}

// The page's terminal draws code page 437 itself.
bool terminalWantsUtf8() { return false; }

}  // namespace vintorla
