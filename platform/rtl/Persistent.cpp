/*
 * Gives TPersistent its default copying: Assign asks the source to copy itself into the
 * destination through AssignTo, and the base AssignTo refuses by raising a conversion error naming
 * both classes.
 */
#include "platform/rtl/Persistent.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(rtl::TPersistent)

namespace rtl {

void TPersistent::Assign(const TPersistent* source) {
  // AssignError always throws, so a null source never reaches AssignTo.
  if (!source) AssignError(nullptr);
  source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) const { dest->AssignError(this); }

void TPersistent::DefineProperties(TFiler&) {}

void TPersistent::AssignError(const TPersistent* source) const {
  const std::string sourceName = source ? source->ClassName() : "nil";
  throw EConvertError(Format("Cannot assign a %s to a %s", sourceName.c_str(), ClassName().c_str()));
}

}  // namespace rtl
