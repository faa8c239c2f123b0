#pragma once

#include <QMainWindow>
#include <memory>

#include "common/cStringHandler.h"

namespace Ui {
class frmError;
}

namespace zeq {

class FlexGrid;

// The Errors window: one row per error report of the run (time, description). Closing it drops
// the rows; the window object stays for the next report.
class frmError : public QMainWindow {
    Q_OBJECT
public:
    // `owner` is the main window, whose caption the window's caption follows.
    explicit frmError(QWidget* owner);
    ~frmError() override;

    // Shows the window, running its load step first when it is not shown.
    void showLoaded();
    // Appends the row "time stamp TAB report text".
    void AddRow(const QString& row);
    // The report text of the last row; empty when the list has none.
    QString LastDescription() const;
    // Puts `text` in place of the last row's report text (the list has a row).
    void setLastDescription(const QString& text);

    FlexGrid& grdComm();

    void mnuErase_Click();
    void mnuCopy_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void showCaption();

    std::unique_ptr<Ui::frmError> ui;
    QWidget* m_owner;
    cStringHandler m_copyBuilder;
};

}  // namespace zeq
