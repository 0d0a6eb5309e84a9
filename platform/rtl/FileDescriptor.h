#pragma once
// An owned file descriptor: closed when its holder goes. A close can fail
// (the last word on whether written data reached the file system), so a
// writer closes with Close(), which reports it; the destructor cannot.

namespace rtl {

class TFileDescriptor {
 public:
  TFileDescriptor() = default;
  explicit TFileDescriptor(int fd) : fd_(fd) {}
  ~TFileDescriptor();
  TFileDescriptor(TFileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  TFileDescriptor& operator=(TFileDescriptor&& other) noexcept;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }

  // Closes the descriptor (none is held afterwards, whatever the outcome).
  // False, with errno set, when the system reports a failed close; true when
  // it closed or none was held.
  bool Close();

 private:
  int fd_ = -1;
};

}  // namespace rtl
