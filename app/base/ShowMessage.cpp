/*
 * Forwards the prompt, style and caption unchanged to the dialog service and returns its answer.
 */
#include "app/base/ShowMessage.h"

namespace zeq::modTVIcommon {

int32_t ShowMessage(DialogService& dialogs, const QString& prompt, int32_t ButtonStyle,
                    const QString& caption) {
    return dialogs.ShowMessage(prompt, ButtonStyle, caption);
}

}  // namespace zeq::modTVIcommon
