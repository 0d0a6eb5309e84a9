#pragma once
// The update check behind the Help menu's program and database update
// commands: fetch the web server's version description, compare what it
// offers with what is installed, and show the update dialog with the offer
// or the note that nothing newer exists; then act on what the dialog did
// (close the main window after a program install; reload, report and
// restart after a database install).
#include <string>

#include "app/common/MainWindowServices.h"
#include "app/update/VersionControl.h"
#include "platform/net/HttpClient.h"

namespace app {

// Path of the description on the web server.
inline constexpr const char* kVersionFilePath = "/Upload/software/version_control.xml";

// The web server's address: ESCTOOL_WEB_HOST when set, else lang.ini's
// [common] "update_host" when not empty, else the built-in address.
std::string UpdateHost(IMainWindowServices& services);

// The check for `target`. A description that cannot be fetched, read or
// understood (or is longer than any description is, or takes longer than
// the requests' deadline) ends the check with the "network_connect_fail"
// text in a box and a status-log line: no dialog and no claim that the
// installed version is the latest. The fetched description stays in
// "_control.tmp" of the program folder until the next check; when it
// cannot be written there, the box says instead that the program folder
// could not be written ("folderwriteerror" and the folder).
// - While a check runs (its requests, its dialog, the downloads), another
//   does nothing: the two menu items share `state` and "_control.tmp".
// - The program closing during a request ends the check at once, without
//   a box.
// - After a database install, the texts, description and pages are
//   reloaded only when a package went into the program folder; when the
//   install failed, its box comes before that reload, so nothing covers it.
//   A reload that fails once the files are in is said as such
//   ("upgradeloaderror" and the reason), and the program restarts as after
//   a success, to read them afresh.
// `timeouts` bound every request of the check and of its downloads.
void RunUpdateCheck(UpdateState& state, UpdateTarget target, IMainWindowServices& services,
                    const net::THttpTimeouts& timeouts = {});

}  // namespace app
