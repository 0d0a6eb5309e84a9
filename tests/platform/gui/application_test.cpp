/*
 * Checks TApplication's loop on GLib's main context. Run dispatches sources and calls queued
 * through TThread::Synchronize until Terminate, here called from a worker thread. ProcessMessages
 * dispatches what is ready and returns. HandleException, called inside a catch block, passes the
 * current exception to OnException when set, otherwise to ExceptionPresenter as text: EAbort is
 * dropped, non-standard exceptions become Unknown exception and std::bad_alloc becomes Out of
 * memory.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

#include "platform/gui/Application.h"
#include "platform/gui/Thread.h"
#include "platform/rtl/Exceptions.h"

using namespace gui;

TEST(TApplication, RunDispatchesUntilTerminateFromAnyThread) {
  TApplication app;
  std::atomic<int> dispatched{0};
  // The idle source returns TRUE to stay installed until its third call, so Run must have
  // dispatched it exactly three times.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer count) { return ++*static_cast<std::atomic<int>*>(count) < 3 ? TRUE : FALSE; }, &dispatched,
      nullptr);
  bool served = false;
  std::thread worker([&] {
    TThread::Synchronize([&] { served = true; });  // served by Run
    while (dispatched < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    app.Terminate();
  });
  app.Run();
  worker.join();
  EXPECT_TRUE(app.Terminated());
  EXPECT_TRUE(served);
  EXPECT_EQ(dispatched, 3);
  app.Run();  // already terminated: returns at once
}

TEST(TApplication, ProcessMessagesDispatchesWhatIsReadyAndReturns) {
  int dispatched = 0;
  // Runs twice within one ProcessMessages call, so the call keeps dispatching while something is
  // ready.
  g_idle_add([](gpointer count) { return ++*static_cast<int*>(count) < 2 ? TRUE : FALSE; }, &dispatched);
  g_timeout_add_seconds(
      3600, [](gpointer) { return FALSE; }, nullptr);  // not ready: must not block
  Application->ProcessMessages();
  EXPECT_EQ(dispatched, 2);
}

TEST(TApplication, HandleExceptionGoesToTheHookOrThePresenterDropsAbortAndNamesOutOfMemory) {
  TApplication app;
  std::vector<std::string> shown;
  app.ExceptionPresenter = [&](const std::string& message) { shown.push_back("shown: " + message); };
  auto raise = [&](auto error) {
    try {
      throw error;
    } catch (...) {
      app.HandleException(nullptr);
    }
  };
  raise(rtl::EConvertError("'x' is not a valid integer value"));
  raise(rtl::EAbort("silent"));
  raise(42);
  raise(std::bad_alloc());
  app.OnException = [&](rtl::TObject*, const std::exception& e) {
    shown.push_back(std::string("hook: ") + e.what() + (dynamic_cast<const rtl::EOutOfMemory*>(&e) ? " (class)" : ""));
  };
  raise(rtl::EListError("List index out of bounds (5)"));
  // bad_array_new_length derives from bad_alloc, so the hook receives it as an rtl::EOutOfMemory
  // named Out of memory.
  raise(std::bad_array_new_length());
  EXPECT_EQ(shown, (std::vector<std::string>{"shown: 'x' is not a valid integer value", "shown: Unknown exception",
                                             "shown: Out of memory", "hook: List index out of bounds (5)",
                                             "hook: Out of memory (class)"}));
  shown.clear();
  app.ShowException(std::bad_alloc());
  EXPECT_EQ(shown, std::vector<std::string>{"shown: Out of memory"}) << "shown directly, as what escaped the loop is";
}
