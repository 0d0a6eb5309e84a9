/*
 * Implements the Help menu's commands: the local help page, the version history and the about box.
 * Texts and the language come from the main window services, and any address that cannot be opened
 * in the browser is reported in an info box. The history command first probes the web server with
 * a HEAD request. If the server answers, it opens the address held in the "History" text;
 * otherwise it opens the local history page. A program shutdown during the probe ends the command
 * without opening anything.
 */
#include "app/help/HelpCommands.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/help/AboutForm.h"
#include "app/update/UpdateCheck.h"
#include "platform/gui/Shell.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/TextConvert.h"

namespace app {
namespace {

// Used for both the connect and the read timeout, so the probe waits at most about 3 seconds for
// each.
constexpr int kHistoryTimeoutMs = 3000;

bool Chinese(IMainWindowServices& services) { return services.CurrentLanguage() == Language::Chinese; }

// Raises net::EHttpAborted when the program closes meanwhile.
bool WebServerAnswers(IMainWindowServices& services) {
  net::THttpClient http;
  http.Timeouts.ConnectMs = kHistoryTimeoutMs;
  http.Timeouts.ReadMs = kHistoryTimeoutMs;
  http.Pump = services.Pump();
  try {
    http.Head(UpdateHost(services) + kHistoryProbePath);
    return true;
  } catch (const net::EHttpAborted&) {
    throw;
  } catch (const std::exception&) {
    return false;
  }
}

void SayNoBrowser(IMainWindowServices& services, const std::string& address) {
  services.ShowInfo(services.Text("browser_fail", "无法启动网页浏览器打开") + "\n" + address, 1);
}

void OpenInBrowser(IMainWindowServices& services, const std::string& address) {
  if (!gui::Shell().Open(address)) SayNoBrowser(services, address);
}

}  // namespace

void OpenHelpPage(IMainWindowServices& services) {
  const std::string page =
      services.ProgramFolder() + "help/" + (Chinese(services) ? "help_gb.htm" : "help.htm");
  std::error_code error;
  // The error_code overload makes a path that cannot be checked count as missing instead of
  // throwing; with no file, nothing happens.
  if (std::filesystem::is_regular_file(page, error)) OpenInBrowser(services, gui::FileUri(page));
}

void OpenHistory(IMainWindowServices& services) {
  bool online = false;
  try {
    online = WebServerAnswers(services);
  } catch (const net::EHttpAborted&) {
    return;  // the program is closing
  }
  const std::string target =
      online ? services.Text("History", "")
             : gui::FileUri(services.ProgramFolder() + "history/" + (Chinese(services) ? "index_cn.html" : "index_en.html"));
  // An empty "History" text while online opens nothing.
  if (!target.empty()) OpenInBrowser(services, target);
}

void ShowAboutBox(IMainWindowServices& services) {
  // The deleter calls Free, so the form is released when the function leaves, whether ShowModal
  // returns or throws.
  const std::unique_ptr<TfrmAbout, void (*)(TfrmAbout*)> about(new TfrmAbout(services.DialogOwner()),
                                                               [](TfrmAbout* form) { form->Free(); });
  const auto text = [&](const char* key) { return rtl::W(services.Text(key, "")); };
  about->SetCaption(rtl::W(services.Text("About_title", Chinese(services) ? "关于" : "About")));
  about->Text1->SetText(text("About_label1"));
  about->Text2->SetText(text("About_label2"));
  about->Text3->SetText(text("About_label3"));
  about->Button1->SetText(text("About_btncredits"));
  about->Button2->SetText(text("About_btnok"));
  // Capturing services by reference holds only while the form exists, and the form is freed before
  // this function returns.
  about->OnLinkFailed = [&services](const std::string& address) { SayNoBrowser(services, address); };
  about->ShowModal();
}

}  // namespace app
