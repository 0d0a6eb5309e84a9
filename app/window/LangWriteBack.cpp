/*
 * Writes the language flag and each present calculator text, box n under "cacl" n, then commits
 * all of it with one UpdateFile.
 */
#include "app/window/LangWriteBack.h"

namespace app {

void WriteBackLangSettings(rtl::TMemIniFile& ini, bool chinese, const CalculatorTexts& calculator) {
  ini.WriteString("common", "lang", chinese ? "1" : "0");
  for (std::size_t n = 0; n < calculator.size(); ++n)
    if (calculator[n]) ini.WriteString("common", "cacl" + std::to_string(n + 1), *calculator[n]);
  ini.UpdateFile();
}

}  // namespace app
