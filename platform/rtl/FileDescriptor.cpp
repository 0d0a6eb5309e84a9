#include "platform/rtl/FileDescriptor.h"

#include <unistd.h>

#include <utility>

namespace rtl {

TFileDescriptor::~TFileDescriptor() { Close(); }

TFileDescriptor& TFileDescriptor::operator=(TFileDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool TFileDescriptor::Close() {
  if (fd_ < 0) return true;
  return close(std::exchange(fd_, -1)) == 0;
}

}  // namespace rtl
