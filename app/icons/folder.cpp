/*
 * Implements the folders view. Rows come from the inherited application-list helpers, and a tap
 * looks the entry up by row index. The tap then shows the installation path read from the
 * installed-applications cache plist.
 */
#include "icons/folder.h"

#include "foundation/plist.h"
#include "foundation/springboard_services.h"
#include "icons/application_list.h"
#include "icons/folder_cell.h"

namespace togglepane {
namespace plist = foundation::plist;

std::shared_ptr<Folder> Folder::create(ui::Rect frame, AppServices& services) {
    auto view = make(frame, services);
    view->buildTable();
    return view;
}

std::string Folder::installationPathFor(const std::string& displayId) {
    auto read = plist::readDictionary(foundation::InstalledApplications::kCachePath);
    const auto* cache = read.ok() ? read.value.get<plist::Dict>() : nullptr;
    // An unreadable cache file, or a top level that is not a dictionary, gives the same "Unknown"
    // as an identifier that is not listed.
    if (!cache) return "Unknown";
    // The first section that lists the identifier ends the search, even when its entry is not a
    // dictionary or lacks a text Path; that case returns "" rather than trying "User".
    for (const char* section : {"System", "User"}) {
        auto it = cache->find(section);
        const auto* apps = it != cache->end() ? it->second.get<plist::Dict>() : nullptr;
        if (!apps) continue;
        auto app = apps->find(displayId);
        if (app == apps->end()) continue;
        const auto* info = app->second.get<plist::Dict>();
        auto path = info ? info->find("Path") : plist::Dict::const_iterator{};
        const std::string* text = info && path != info->end() ? path->second.get<std::string>() : nullptr;
        return text ? *text : std::string();
    }
    return "Unknown";
}

std::shared_ptr<ui::TableCell> Folder::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    // The factory ignores the entry and makes a cell with an empty frame; the identifier is not
    // passed in here.
    return entryCell<FolderCell>(table, indexPath, [](const std::string&) {
        return FolderCell::create({}, FolderCell::kReuseIdentifier);
    });
}

void Folder::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    const std::string* entry = entryAt(indexPath);
    if (!entry) return;
    // An item without a name is titled by its identifier rather than by "(null)".
    const std::string name = displayNameForIdentifier(*entry).value_or(*entry);
    services_.showMessageWithTitle(installationPathFor(*entry), "Path For " + name);
}

}  // namespace togglepane
