/*
 * Fills in LauncherService's protected openUrl step with the desktop's URL handling.
 */
#pragma once

#include "app/services/LauncherService.h"

namespace zeq {

class QtLauncherService : public LauncherService {
protected:
    bool openUrl(const QUrl& url) override;
};

}  // namespace zeq
