/*
 * One TApplication, reached through Application, runs GLib's default main context on the main
 * thread until Terminate sets terminated_. Exceptions are routed to OnException if set, otherwise
 * to ShowException, which hands the message to ExceptionPresenter or writes it to standard error.
 */
#include "platform/gui/Application.h"

#include <glib.h>

#include <new>

#include "platform/gui/Thread.h"
#include "platform/rtl/Exceptions.h"

namespace gui {
namespace {
TApplication g_application;
}

TApplication* const Application = &g_application;

void TApplication::Run() {
  // Called from any other thread, it returns at once.
  if (!IsMainThread()) return;
  GMainContext* context = g_main_context_default();
  while (!Terminated()) g_main_context_iteration(context, TRUE);
}

void TApplication::Terminate() {
  terminated_ = true;
  // Waking the context lets an iteration blocked in Run return and see the flag; without it, Run
  // would sleep until the next event.
  g_main_context_wakeup(g_main_context_default());
}

void TApplication::ProcessMessages() {
  if (!IsMainThread()) return;  // the loop's sources belong to the UI thread
  GMainContext* context = g_main_context_default();
  while (g_main_context_pending(context)) g_main_context_iteration(context, FALSE);
}

// Only meaningful inside a catch handler; elsewhere the pointer is null and nothing is reported.
void TApplication::HandleException(rtl::TObject* sender) { HandleException(sender, std::current_exception()); }

void TApplication::HandleException(rtl::TObject* sender, std::exception_ptr error) {
  if (!error) return;
  const auto report = [&](const std::exception& e) {
    if (OnException)
      OnException(sender, e);
    else
      ShowException(e);
  };
  try {
    // Rethrowing sorts the error by type: EAbort is dropped unreported, and anything that is not a
    // std::exception is reported as "Unknown exception".
    std::rethrow_exception(error);
  } catch (const rtl::EAbort&) {
  } catch (const std::bad_alloc& e) {  // what() names the C++ class: the user reads the class library's text
    report(rtl::EOutOfMemory(rtl::ExceptionMessage(e)));
  } catch (const std::exception& e) {
    report(e);
  } catch (...) {
    report(rtl::Exception("Unknown exception"));
  }
}

void TApplication::ShowException(const std::exception& error) {
  if (ExceptionPresenter)
    ExceptionPresenter(rtl::ExceptionMessage(error));
  else
    g_printerr("%s\n", rtl::ExceptionMessage(error).c_str());
}

}  // namespace gui
