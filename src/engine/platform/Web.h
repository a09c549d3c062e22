#pragma once

#include <memory>
#include <string>

// The browser's side of the engine, in builds for the web only. The page's own part is
// platform/web/tidyshop-pre.js (linked into tidyshop.js) and web/index.html.
namespace engine {

class App;

// The folder the page mounts from the browser's storage (IndexedDB) and loads before the game
// starts.
inline constexpr const char* kBrowserSaveFolder = "/save";

// Saves go to kBrowserSaveFolder; after each whole-file write the page writes the folder back to
// the browser's storage, in one transaction (the last good save survives a tab closed meanwhile).
void UseBrowserStorage();

// Hands the app to the browser: App::Step once per display frame, and the driver commands the
// page sends (window.tidyshop.driver) carried out across those frames. Returns at once; the app
// lives as long as the page.
void RunInBrowser(std::unique_ptr<App> app);

// The page fetches part of the data after the first frame (tidyshop_data_arrived says when it
// is there); later scenes wait for it.
void ExpectLaterData();

// A link in a new tab, without access back to the game's page.
void OpenInNewTab(const std::string& url);
// The text onto the system clipboard through the browser.
void CopyToClipboard(const std::string& text);

}  // namespace engine
