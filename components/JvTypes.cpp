/*
 * Gives a thread class a display name and passes a name to the debugger in UTF-8 or UTF-16.
 */
#include "components/JvTypes.h"

#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(components::TJvCustomThread)

namespace components {

// For example, a name "Worker" in class TFoo gives "Worker {TFoo}", and with no name set it gives
// just "TFoo".
std::string TJvCustomThread::ThreadName() const {
  if (FThreadName.empty()) return ClassName();
  return FThreadName + " {" + ClassName() + "}";
}

void TJvCustomThread::SetThreadName(const std::string& name) { FThreadName = name; }

void TJvCustomThread::NameThread(const std::string& name, pthread_t threadId) {
  NameThreadForDebugging(name, threadId);
}

void TJvCustomThread::NameThread(const rtl::WideString& name, pthread_t threadId) {
  NameThread(rtl::Utf16ToUtf8(name), threadId);
}

}  // namespace components
