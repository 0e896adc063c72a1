#include "console/seed_channel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/line_reader.h"
#include "console/real_text.h"

namespace vintorla {

namespace {

// The descriptor calls, on the real file or on the one held in memory. A
// memory channel's descriptor only marks it open; it never reaches the
// platform. It counts as no regular file, so that the writes of the real
// one, the game's, test nothing more: its writes take the other branch, and
// its close (releaseMemory) does its own cut.
constexpr int MEMORY_DESCRIPTOR = 0;

// The memory file's write at `at`: past its room a write fails as on a
// full device, and a gap before it reads as zero bytes, as a file's hole.
std::int64_t writeMemory(MemoryFile& memory, std::size_t at, const char* data, std::size_t size) {
    if (at > memory.bytes.size() || size > memory.bytes.size() - at) {
        errno = ENOSPC;
        return -1;
    }
    if (at > memory.length) {
        std::fill(memory.bytes.begin() + static_cast<std::ptrdiff_t>(memory.length),
                  memory.bytes.begin() + static_cast<std::ptrdiff_t>(at), '\0');
    }
    std::memcpy(memory.bytes.data() + at, data, size);
    memory.length = std::max(memory.length, at + size);
    return static_cast<std::int64_t>(size);
}

// The watch's side of each call on the real file, out of line so that an
// unwatched game's calls stay as short as they are.
[[gnu::noinline]] void watchOpen(SeedWatch& watch, bool create, int fd, int error) {
    MemoryFile& expected = watch.expected;
    expected.readOffset = 0;
    if (fd < 0) {
        if (error == ENOENT && expected.exists) watch.changed = true;
        return;
    }
    if (!create && !expected.exists) watch.changed = true;
    expected.exists = true;
}

[[gnu::noinline]] void watchRead(SeedWatch& watch, const char* bytes, std::int64_t got) {
    MemoryFile& expected = watch.expected;
    if (got < 0) return;
    const auto count = static_cast<std::size_t>(got);
    const std::size_t left = expected.length - expected.readOffset;
    if (count == 0 && left > 0) watch.changed = true;  // the file is shorter
    if (count > left || std::memcmp(bytes, expected.bytes.data() + expected.readOffset, count) != 0) {
        watch.changed = true;
        expected.readOffset = expected.length;
        return;
    }
    expected.readOffset += count;
}

[[gnu::noinline]] void watchWrite(SeedWatch& watch, std::int64_t position, const char* data, std::int64_t wrote) {
    if (wrote <= 0) return;
    if (writeMemory(watch.expected, static_cast<std::size_t>(position), data, static_cast<std::size_t>(wrote)) < 0) {
        watch.changed = true;  // longer than a record holds: it could not be replayed
    }
}

[[gnu::noinline]] void watchCut(SeedWatch& watch, std::int64_t length) {
    MemoryFile& expected = watch.expected;
    expected.length = std::min(expected.length, static_cast<std::size_t>(length));
}

bool isPermissionRefusal(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// The open itself: read-write when allowed, else write-only, else read-only
// (the first write then fails). The descriptor, or -1 with errno set.
int openSeedFile(const FileChannel& channel, bool create, bool& canRead, bool& canWrite, FileKind& kind) {
    canRead = true;
    canWrite = true;
    if (MemoryFile* memory = channel.memory) {
        if (!memory->exists && !create) {
            errno = ENOENT;
            return -1;
        }
        memory->exists = true;
        memory->readOffset = 0;
        kind = FileKind::Other;
        return MEMORY_DESCRIPTOR;
    }
    const char* name = channel.name.data();
    int fd = openFile(channel.directory, name, FileAccess::ReadWrite, create);
    if (fd < 0 && isPermissionRefusal(errno)) {
        fd = openFile(channel.directory, name, FileAccess::WriteOnly, create);
        canRead = false;
    }
    if (fd < 0 && isPermissionRefusal(errno)) {
        fd = openFile(channel.directory, name, FileAccess::ReadOnly, create);
        canRead = true;
        canWrite = false;
    }
    if (fd >= 0) kind = fileKind(fd);
    if (channel.watch != nullptr) {
        const int error = errno;
        watchOpen(*channel.watch, create, fd, error);
        errno = error;
    }
    return fd;
}

std::int64_t readSeedFile(FileChannel& channel, char* buffer, std::size_t size) {
    MemoryFile* memory = channel.memory;
    if (memory == nullptr) {
        const std::int64_t got = readFile(channel.fd, buffer, size);
        if (channel.watch != nullptr) watchRead(*channel.watch, buffer, got);
        return got;
    }
    const std::size_t count = std::min(size, memory->length - memory->readOffset);
    std::memcpy(buffer, memory->bytes.data() + memory->readOffset, count);
    memory->readOffset += count;
    return static_cast<std::int64_t>(count);
}

// A regular file is written at the channel's position, past whatever the
// reads took into the buffer; a device just takes the bytes; the memory
// file is written at the position too, and past its room a write fails as
// on a full device.
std::int64_t writeSeedFile(FileChannel& channel, const char* data, std::size_t size) {
    if (channel.regularFile) {
        const std::int64_t wrote = writeFileAt(channel.fd, data, size, channel.position);
        if (channel.watch != nullptr) watchWrite(*channel.watch, channel.position, data, wrote);
        return wrote;
    }
    MemoryFile* memory = channel.memory;
    if (memory == nullptr) return writeFile(channel.fd, data, size);
    return writeMemory(*memory, static_cast<std::size_t>(channel.position), data, size);
}

// The memory file's close, with the cut a regular file gets. Out of line,
// so that the real file's close stays short.
[[gnu::noinline]] void releaseMemory(FileChannel& channel) {
    MemoryFile& memory = *channel.memory;
    if (channel.cutAtClose) memory.length = std::min(memory.length, static_cast<std::size_t>(channel.position));
    channel.fd = -1;
    channel.writing = false;
    channel.cutAtClose = false;
}

std::string_view channelName(const FileChannel& channel) {
    return {channel.name.data(), channel.nameLength};
}

IoOutcome failFile(Console& console, const FileChannel& channel, IoFailure failure,
                   Statement statement) {
    return failStatement(console, failure, channelName(channel), statement);
}

// Fills the read buffer when it is used up. False on a read error.
bool fillBuffer(FileChannel& channel, int& error) {
    if (channel.bufferStart < channel.bufferEnd || channel.atEnd) return true;
    const std::int64_t got = readSeedFile(channel, channel.buffer.data(), channel.buffer.size());
    if (got < 0) {
        error = errno;
        return false;
    }
    channel.bufferStart = 0;
    channel.bufferEnd = static_cast<std::size_t>(got);
    if (got == 0) channel.atEnd = true;
    return true;
}

// Reads one line of the file into channel.line. Stops as soon as the line is
// known to be over the limit, so an endless line (a device) stays bounded.
bool readFileLine(FileChannel& channel, IoFailure& failure) {
    int error = 0;
    const LineRead read = readLine<LongLine::StopAtTheLimit>(channel.line, INPUT_LINE_LIMIT, channel.lineLength, [&] {
        if (!fillBuffer(channel, error)) return BYTE_NOT_READ;
        if (channel.atEnd) return NO_MORE_BYTES;
        const char next = channel.buffer[channel.bufferStart++];
        ++channel.position;
        return static_cast<int>(static_cast<unsigned char>(next));
    });
    switch (read) {
    case LineRead::Read: return true;
    case LineRead::NoLine: failure = END_OF_INPUT; break;
    case LineRead::TooLong: failure = LINE_TOO_LONG; break;
    case LineRead::ByteNotRead: failure = fileSystemFailure(error, OpenMode::Existing); break;
    }
    return false;
}

// Closes the descriptor, cutting the file after the last line written unless
// a write failed.
bool releaseChannel(FileChannel& channel, int& error) {
    if (channel.memory != nullptr) {
        releaseMemory(channel);
        return true;
    }
    bool ok = true;
    if (channel.cutAtClose && channel.regularFile) {
        if (!cutFile(channel.fd, channel.position)) {
            error = errno;
            ok = false;
        } else if (channel.watch != nullptr) {
            watchCut(*channel.watch, channel.position);
        }
    }
    closeFile(channel.fd);
    channel.fd = -1;
    channel.writing = false;
    channel.cutAtClose = false;
    return ok;
}

}  // namespace

IoFailure fileSystemFailure(int error, OpenMode mode) {
    switch (error) {
        case ENOENT:
            return mode == OpenMode::Existing ? FILE_NOT_FOUND : PATH_NOT_FOUND;
        case ENOTDIR:
            return PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return PROTECTED_FILE;
        case EMFILE:
        case ENFILE:
            return TOO_MANY_FILES;
        default:
            if (isDeviceFull(error)) return DEVICE_FULL;
            return {4, 1030 + error};
    }
}

IoOutcome openFileChannel(Console& console, FileChannel& channel, std::string_view name,
                          OpenMode mode) {
    if (channel.fd >= 0) {
        const IoOutcome closed = closeFileChannel(console, channel);
        if (closed != IoOutcome::Done) return closed;
    }
    channel.nameLength = name.copy(channel.name.data(), channel.name.size() - 1);
    channel.name[channel.nameLength] = '\0';

    // No O_TRUNC: an existing file is emptied by the cut after the first
    // write, so that a kill in between leaves the old content, not nothing.
    bool canRead = true;
    bool canWrite = true;
    FileKind kind = FileKind::Other;
    const int fd = openSeedFile(channel, mode == OpenMode::Create, canRead, canWrite, kind);
    if (fd < 0) return failFile(console, channel, fileSystemFailure(errno, mode), Statement::OpenFile);

    if (kind == FileKind::Directory) {
        closeFile(fd);  // never a memory channel's
        return failFile(console, channel, PROTECTED_FILE, Statement::OpenFile);
    }
    channel.fd = fd;
    channel.canRead = canRead;
    channel.canWrite = canWrite;
    channel.regularFile = kind == FileKind::Regular;
    channel.writing = mode == OpenMode::Create;
    channel.cutAtClose = channel.writing;
    channel.position = 0;
    channel.bufferStart = channel.bufferEnd = 0;
    channel.atEnd = false;
    return IoOutcome::Done;
}

IoOutcome readReal(Console& console, FileChannel& channel, float& variable) {
    IoFailure failure{};
    if (channel.fd < 0 || channel.writing || !channel.canRead) {
        // Never in the game: the channel is read only right after OpenMode::Existing.
        return failFile(console, channel, fileSystemFailure(EBADF, OpenMode::Existing),
                        Statement::ReadReal);
    }
    std::size_t position = 0;
    for (;;) {
        if (!readFileLine(channel, failure)) {
            return failFile(console, channel, failure, Statement::ReadReal);
        }
        position = 0;
        while (position < channel.lineLength && isBlank(channel.line[position])) ++position;
        if (position < channel.lineLength) break;
    }
    const char first = channel.line[position];
    if (first != ',' && first != '/') {  // else a null value
        const RealItem item = takeRealItem(
            std::string_view(channel.line.data() + position, channel.lineLength - position));
        if (item.failed) return failFile(console, channel, item.failure, Statement::ReadReal);
        variable = item.value;
    }
    console.resumeArmed = false;
    return IoOutcome::Done;
}

IoOutcome writeReal(Console& console, FileChannel& channel, float value) {
    if (channel.fd < 0) {
        return failFile(console, channel, fileSystemFailure(EBADF, OpenMode::Create), Statement::WriteReal);
    }
    if (!channel.canWrite) return failFile(console, channel, PROTECTED_FILE, Statement::WriteReal);
    // Turning from reading to writing cuts the file at the current position:
    // the cut comes at the close, after the new line is written over the old.
    channel.writing = true;
    RealField field{};
    const std::string_view text = formatRealField(value, field);
    std::array<char, 32> record{};
    std::size_t length = 0;
    record[length++] = ' ';  // carriage control
    record[length++] = ' ';  // separator
    for (char ch : text) record[length++] = ch;
    record[length++] = '\r';
    record[length++] = '\n';

    const std::int64_t wrote = writeSeedFile(channel, record.data(), length);
    if (wrote < 0 || static_cast<std::size_t>(wrote) < length) {
        // No cut at the close: the file keeps its old line.
        channel.cutAtClose = false;
        if (wrote < 0) {
            return failFile(console, channel, fileSystemFailure(errno, OpenMode::Create),
                            Statement::WriteReal);
        }
        channel.position += wrote;
        return failFile(console, channel, DEVICE_FULL, Statement::WriteReal);
    }
    channel.position += wrote;
    channel.cutAtClose = true;
    console.resumeArmed = false;
    return IoOutcome::Done;
}

IoOutcome closeFileChannel(Console& console, FileChannel& channel) {
    if (channel.fd < 0) return IoOutcome::Done;
    int error = 0;
    if (!releaseChannel(channel, error)) {
        return failFile(console, channel, fileSystemFailure(error, OpenMode::Create), Statement::CloseFile);
    }
    return IoOutcome::Done;
}

void closeAtEnd(FileChannel& channel) {
    if (channel.fd < 0) return;
    int error = 0;
    releaseChannel(channel, error);
}

}  // namespace vintorla
