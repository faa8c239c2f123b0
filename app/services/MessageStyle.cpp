/*
 * Takes a style number apart with bit masks and finds the matching answers. For 292 (4 + 32 + 256)
 * the button set is vbYesNo, the icon vbQuestion, the default position 1 and the default answer
 * vbNo.
 */
#include "app/services/MessageStyle.h"

#include <algorithm>

namespace zeq::MessageStyle {

QList<int32_t> Buttons(int32_t buttonSet) {
    switch (buttonSet) {
        case vbOKOnly:
            return {vbOK};
        case vbOKCancel:
            return {vbOK, vbCancel};
        case vbAbortRetryIgnore:
            return {vbAbort, vbRetry, vbIgnore};
        case vbYesNoCancel:
            return {vbYes, vbNo, vbCancel};
        case vbYesNo:
            return {vbYes, vbNo};
        case vbRetryCancel:
            return {vbRetry, vbCancel};
        default:
            return {};
    }
}

int32_t ButtonSet(int32_t style) {
    // The mask also lets 6 and 7 through, for which Buttons() returns an empty list.
    return style & 0x7;
}

int32_t Icon(int32_t style) {
    return style & 0x70;
}

int32_t DefaultButton(int32_t style) {
    return (style & 0x300) >> 8;
}

int32_t DefaultAnswer(int32_t style) {
    const QList<int32_t> buttons = Buttons(ButtonSet(style));
    if (buttons.isEmpty()) return vbOK;
    // Position 2 in a box with two buttons is cut to index 1, the last one.
    return buttons[std::min<qsizetype>(DefaultButton(style), buttons.size() - 1)];
}

}  // namespace zeq::MessageStyle
