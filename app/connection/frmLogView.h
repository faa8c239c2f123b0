#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <memory>

namespace Ui {
class frmLogView;
}

namespace zeq {

class FlexGrid;

// The Real Time Log: the status log's latest lines as they are written, under the log's header.
// It goes when closed; the editor opens a new one with Watch.
class frmLogView : public QMainWindow {
    Q_OBJECT
public:
    // The most data lines the window holds; older ones are in the log's file.
    static constexpr int32_t kMaxLines = 1000;

    // Centred on `owner`.
    explicit frmLogView(QWidget* owner);
    ~frmLogView() override;

    FlexGrid& grdLog() const;
    // The log's TAB-separated header as the grid's columns, the time stamp's wide enough for it.
    void setHeader(const QString& header);
    // One data line as a new row, brought into view; past kMaxLines the oldest row goes.
    void AddLine(const QString& line);

    // The data rows go, the header stays; the file is not touched.
    void mnuErase_Click();
    // Every row, the header included: cells TAB-separated, rows CR LF-separated.
    void mnuCopy_Click();
    QString CopyText() const;

private:
    std::unique_ptr<Ui::frmLogView> ui;
};

}  // namespace zeq
