#pragma once
// A read that meets a FIFO nobody writes to, run so that a read waiting for
// a writer fails the test instead of hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

namespace test_support {

// What `read` gives back, run on a thread of its own. A read still running
// after ten seconds waits for a writer of the FIFO at `fifo`: the test fails,
// and the FIFO's write end is opened once so that the read can end.
template <typename Read>
auto ReadWithoutWaitingForAWriter(const std::string& fifo, Read read) {
  auto reading = std::async(std::launch::async, std::move(read));
  if (reading.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
    ADD_FAILURE() << fifo << ": waits for a writer";
    close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets the waiting open return
  }
  return reading.get();
}

}  // namespace test_support
