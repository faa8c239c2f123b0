/*
 * Serves the builder's row reads and writes from Qt line edits and combo boxes. Access by row goes
 * through one bounds-checked lookup, so a row outside its list, or a null entry in it, reads as
 * nothing and ignores a write. The send box belongs to no row and has to be set before its text is
 * read or written.
 */
#include "app/console/CommandRowWidgets.h"

#include <QComboBox>
#include <QLineEdit>

namespace zeq {

namespace {

template <typename Widget>
Widget* row(const QList<Widget*>& widgets, int k) {
    return k >= 0 && k < widgets.size() ? widgets[k] : nullptr;
}

std::optional<QString> textOf(const QLineEdit* box) {
    return box ? std::optional<QString>(box->text()) : std::nullopt;
}

std::optional<int> indexOf(const QComboBox* box) {
    return box ? std::optional<int>(box->currentIndex()) : std::nullopt;
}

}  // namespace

std::optional<QString> CommandRowWidgets::suffixText(int k) const {
    return textOf(row(txtSfx, k));
}

void CommandRowWidgets::setSuffixText(int k, const QString& text) {
    if (QLineEdit* box = row(txtSfx, k)) box->setText(text);
}

bool CommandRowWidgets::suffixTextShown(int k) const {
    const QLineEdit* box = row(txtSfx, k);
    // isHidden is the box's own state: a box that was not hidden itself counts as shown even while
    // the window around it is not visible.
    return box && !box->isHidden();
}

std::optional<QString> CommandRowWidgets::fieldText(int k) const {
    return textOf(row(txtField, k));
}

void CommandRowWidgets::setFieldText(int k, const QString& text) {
    if (QLineEdit* box = row(txtField, k)) box->setText(text);
}

std::optional<int> CommandRowWidgets::suffixIndex(int k) const {
    return indexOf(row(cmbsfx, k));
}

std::optional<int> CommandRowWidgets::fieldIndex(int k) const {
    return indexOf(row(cmbField, k));
}

std::optional<QString> CommandRowWidgets::fieldComboText(int k) const {
    const QComboBox* box = row(cmbField, k);
    return box ? std::optional<QString>(box->currentText()) : std::nullopt;
}

QString CommandRowWidgets::sendText() const {
    return txtSend->text();
}

void CommandRowWidgets::setSendText(const QString& text) {
    txtSend->setText(text);
}

}  // namespace zeq
