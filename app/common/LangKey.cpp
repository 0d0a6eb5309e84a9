/*
 * Builds a language-prefixed lang.ini key; any language other than Chinese takes the "eng" prefix.
 */
#include "app/common/LangKey.h"

namespace app {

std::string LangKey(Language language, std::string_view key) {
  std::string prefixed = language == Language::Chinese ? "chs" : "eng";
  prefixed += key;
  return prefixed;
}

}  // namespace app
