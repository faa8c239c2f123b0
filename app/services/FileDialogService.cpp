/*
 * Turns the caller's options into a Request, lets the subclass put it to the user in choose(), and
 * keeps an accepted path as the name offered by the next dialog, open or save alike.
 */
#include "app/services/FileDialogService.h"

#include "app/services/FileFilter.h"

namespace zeq {

std::optional<QString> FileDialogService::ShowOpen(const FileDialogOptions& options) {
    return show(Mode::Open, options);
}

std::optional<QString> FileDialogService::ShowSave(const FileDialogOptions& options) {
    return show(Mode::Save, options);
}

std::optional<QString> FileDialogService::show(Mode mode, const FileDialogOptions& options) {
    Request request;
    request.mode = mode;
    request.options = options;
    request.nameFilters = FileFilter::ToNameFilters(options.Filter);
    // Picks from the converted list, so the conversion has to come first.
    request.selectedNameFilter = FileFilter::Selected(request.nameFilters, options.FilterIndex);
    request.fileName = m_fileName;
    std::optional<QString> chosen = choose(request);
    if (chosen) m_fileName = *chosen;
    return chosen;
}

}  // namespace zeq
