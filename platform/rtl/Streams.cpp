/*
 * Implements the byte streams. TStream's shared methods (Size, ReadBuffer, WriteBuffer, CopyFrom,
 * ReadRemaining) are built only on the virtual Read, Write and Seek, so each stream supplies just
 * those. The memory and string streams share templates over their container and clamp seeks the
 * same way; the view stream reads borrowed bytes and refuses writes. The file stream works on a
 * raw descriptor and loops through partial transfers. The whole-file readers open a file stream,
 * refuse anything but a regular file and size their buffer from fstat before reading.
 */
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"

namespace rtl {

namespace {

// Resolves a seek against a stream of `size` bytes; a position before the
// start is clamped to 0, one past the end is allowed (writes extend).
std::int64_t SeekTarget(std::int64_t current, std::int64_t size, std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = 0;
  switch (origin) {
    case TSeekOrigin::soBeginning: base = 0; break;
    case TSeekOrigin::soCurrent: base = current; break;
    case TSeekOrigin::soEnd: base = size; break;
  }
  // Size 10, current 4: soCurrent with offset -7 gives 0, soEnd with offset 5 gives 15, a position
  // past the end.
  return std::max<std::int64_t>(0, base + offset);
}

template <typename Container>
std::int64_t ReadFrom(const Container& data, std::int64_t& position, void* buffer, std::int64_t count) {
  const auto size = static_cast<std::int64_t>(data.size());
  // A position past the end, left by Seek, reads nothing.
  if (count <= 0 || position >= size) return 0;
  const std::int64_t n = std::min(count, size - position);
  std::memcpy(buffer, data.data() + position, static_cast<size_t>(n));
  position += n;
  return n;
}

template <typename Container>
std::int64_t WriteTo(Container& data, std::int64_t& position, const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  const std::int64_t end = position + count;
  // Writing past the end grows the container first; from position 15 on 10 bytes, 2 bytes grow it
  // to 17, and resize fills bytes 10 to 14.
  if (end > static_cast<std::int64_t>(data.size())) data.resize(static_cast<size_t>(end));
  std::memcpy(data.data() + position, buffer, static_cast<size_t>(count));
  position = end;
  return count;
}

// Sets the size of `data`; a position beyond the new end moves back to it.
template <typename Container>
void ResizeTo(Container& data, std::int64_t& position, std::int64_t newSize) {
  // A negative size clamps to 0.
  data.resize(static_cast<size_t>(std::max<std::int64_t>(0, newSize)));
  position = std::min(position, static_cast<std::int64_t>(data.size()));
}

// Reads errno as it stands, so callers take it before any other call can change it.
std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

std::int64_t TStream::Size() {
  // Size is found by seeking to the end, then the old position is restored.
  const std::int64_t position = Position();
  const std::int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::SetSize(std::int64_t) { throw EStreamError("Stream size cannot be changed"); }

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  if (count > 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count > 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  // Count 0 rewinds the source and copies all of it; an empty source copies nothing and returns 0.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  std::uint8_t chunk[65536];
  std::int64_t copied = 0;
  while (copied < count) {
    const std::int64_t n = std::min<std::int64_t>(sizeof chunk, count - copied);
    // A short source raises EReadError here, after earlier chunks are already written.
    source.ReadBuffer(chunk, n);
    WriteBuffer(chunk, n);
    copied += n;
  }
  return copied;
}

TBytes TStream::ReadRemaining() {
  // A position past the end gives 0 bytes, not a negative size.
  const std::int64_t remaining = std::max<std::int64_t>(0, Size() - Position());
  TBytes bytes(static_cast<size_t>(remaining));
  ReadBuffer(bytes.data(), remaining);
  return bytes;
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) { return ReadFrom(data_, position_, buffer, count); }
std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) { return WriteTo(data_, position_, buffer, count); }
std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  return position_ = SeekTarget(position_, Size(), offset, origin);
}
void TMemoryStream::SetSize(std::int64_t newSize) { ResizeTo(data_, position_, newSize); }
void TMemoryStream::Clear() {
  data_.clear();
  position_ = 0;
}
void TMemoryStream::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  // The buffer takes the source's size before reading; a source that yields fewer bytes raises
  // EReadError.
  data_.assign(static_cast<size_t>(stream.Size()), 0);
  stream.ReadBuffer(data_.data(), Size());
  position_ = 0;
}
void TMemoryStream::SaveToStream(TStream& stream) { stream.WriteBuffer(data_.data(), Size()); }
void TMemoryStream::LoadFromFile(const std::string& fileName) {
  data_ = ReadFileBytes(fileName);
  position_ = 0;
}
// Whole files the program writes go through WriteFileBytes, as the stream header requires.
void TMemoryStream::SaveToFile(const std::string& fileName) { WriteFileBytes(fileName, data_.data(), data_.size()); }

TBytesViewStream::TBytesViewStream(const void* data, std::int64_t size)
    : data_(static_cast<const std::uint8_t*>(data)), size_(std::max<std::int64_t>(0, size)) {}
std::int64_t TBytesViewStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0 || position_ >= size_) return 0;
  const std::int64_t n = std::min(count, size_ - position_);
  std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}
// Writing nothing makes WriteBuffer raise EWriteError.
std::int64_t TBytesViewStream::Write(const void*, std::int64_t) { return 0; }
std::int64_t TBytesViewStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  return position_ = SeekTarget(position_, size_, offset, origin);
}

TFileStream::TFileStream(const std::string& fileName, unsigned mode) : fileName_(fileName) {
  // The second test also accepts fmCreate with access bits set, such as 0xFF02.
  if (mode == fmCreate || (mode & fmCreate) == fmCreate) {
    fd_ = TFileDescriptor(open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd_.IsOpen()) throw EFCreateError(Format("Cannot create file \"%s\". %s", fileName.c_str(), ErrnoText().c_str()));
    return;
  }
  // Opening a FIFO would wait for a writer: the open does not block, the
  // reads and writes afterwards do.
  const int access = (mode & 3) == fmOpenRead ? O_RDONLY : O_RDWR;
  fd_ = TFileDescriptor(open(fileName.c_str(), access | O_CLOEXEC | O_NONBLOCK));
  if (!fd_.IsOpen()) throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName.c_str(), ErrnoText().c_str()));
  const int flags = fcntl(fd_.Get(), F_GETFL);
  // Clears O_NONBLOCK once the open is done, so reads and writes block as usual.
  if (flags < 0 || fcntl(fd_.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    // Saved before Format runs, which could change errno.
    const std::string error = ErrnoText();
    throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName.c_str(), error.c_str()));
  }
}
TFileStream::~TFileStream() = default;
void TFileStream::Close() {
  if (!fd_.Close()) throw EWriteError("Stream write error");
}
std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0 || !fd_.IsOpen()) return 0;
  auto* bytes = static_cast<char*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    // Retries after a signal and stops at end of file (0) or an error, returning the partial count
    // so ReadBuffer raises.
    const ssize_t n = read(fd_.Get(), bytes + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}
std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0 || !fd_.IsOpen()) return 0;
  const auto* bytes = static_cast<const char*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    // Same loop as Read: a short count makes WriteBuffer raise EWriteError.
    const ssize_t n = write(fd_.Get(), bytes + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}
std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  const off_t position = lseek(fd_.Get(), offset, whence);
  // A failed seek, such as before the start, moves to 0 and returns 0, matching the memory
  // streams' clamp.
  return position >= 0 ? position : lseek(fd_.Get(), 0, SEEK_SET);
}
void TFileStream::SetSize(std::int64_t newSize) {
  if (ftruncate(fd_.Get(), newSize) != 0)
    throw EStreamError(Format("Cannot resize \"%s\". %s", fileName_.c_str(), ErrnoText().c_str()));
  // A position past the new end moves back to it, as ResizeTo does for memory.
  if (Position() > newSize) Seek(newSize, TSeekOrigin::soBeginning);
}

std::int64_t TStringStream::Read(void* buffer, std::int64_t count) { return ReadFrom(data_, position_, buffer, count); }
std::int64_t TStringStream::Write(const void* buffer, std::int64_t count) { return WriteTo(data_, position_, buffer, count); }
std::int64_t TStringStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  return position_ = SeekTarget(position_, Size(), offset, origin);
}
void TStringStream::SetSize(std::int64_t newSize) { ResizeTo(data_, position_, newSize); }

namespace {

// The size of the file open in `file`, which must be a regular file.
std::uint64_t RegularFileSize(const TFileStream& file) {
  struct stat status {};
  // Folders, FIFOs and devices are refused before any read.
  if (fstat(file.Handle(), &status) != 0 || !S_ISREG(status.st_mode))
    throw EFOpenError(Format("Cannot open file \"%s\". Not a regular file", file.FileName().c_str()));
  return static_cast<std::uint64_t>(status.st_size);
}

template <typename Bytes>
Bytes ReadStart(TFileStream& file, std::uint64_t count) {
  // ReadBuffer raises EReadError if the file gives fewer bytes than its size, e.g. when it shrank.
  Bytes bytes(static_cast<std::size_t>(count), 0);
  file.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  return bytes;
}

template <typename Bytes>
Bytes ReadWhole(const std::string& fileName, std::size_t mostBytes) {
  TFileStream file(fileName, fmOpenRead);
  const std::uint64_t size = RegularFileSize(file);
  // Checked from fstat before reading; ReadStart reads exactly `size`, so bytes appended later are
  // never read.
  if (size > mostBytes)
    throw EFOpenError(Format("Cannot open file \"%s\". It holds more than %zu bytes", fileName.c_str(), mostBytes));
  return ReadStart<Bytes>(file, size);
}

}  // namespace

TBytes ReadFileBytes(const std::string& fileName, std::size_t limit) {
  TFileStream file(fileName, fmOpenRead);
  // A 100-byte file with limit 10 yields its first 10 bytes.
  return ReadStart<TBytes>(file, std::min<std::uint64_t>(RegularFileSize(file), limit));
}

TBytes ReadWholeFile(const std::string& fileName, std::size_t mostBytes) {
  return ReadWhole<TBytes>(fileName, mostBytes);
}

std::string ReadWholeText(const std::string& fileName, std::size_t mostBytes) {
  return ReadWhole<std::string>(fileName, mostBytes);
}

}  // namespace rtl
