#pragma once

#include <QMainWindow>
#include <memory>

#include "app/base/WindowHost.h"
#include "common/cStringHandler.h"

namespace Ui {
class frmCommWatch;
}

namespace zeq {

class FlexGrid;
class TVcomm;

// Comm Watch: the link's raw traffic, one grid row per frame with an optional time stamp, copied
// to the clipboard as TAB text; a raw command can be sent by a logged-in operator. The main
// window creates it on View > Comm Watch; it is deleted when closed.
class frmCommWatch : public QMainWindow {
    Q_OBJECT
public:
    // `mainCaption` is the main window's caption when the window opens.
    frmCommWatch(WindowHost host, TVcomm& comm, const QString& mainCaption,
                 QWidget* parent = nullptr);
    ~frmCommWatch() override;

    // Traffic from the link: joined to the line being built; a CR finishes the line.
    void addTraffic(const QString& sData);
    // "Comm Watch" and the main window's caption without the product word: the port and the
    // profile named are those shown now.
    void showCaption(const QString& mainCaption);

    FlexGrid& grdComm() const;
    // The most lines the grid keeps, besides the line being built.
    static constexpr int kMaxLines = 5000;

    void mnuErase_Click();
    void mnuCopy_Click();
    void mnuSendCommand_Click();

signals:
    void Unloading();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Resize();
    void setColumnWidths();

    std::unique_ptr<Ui::frmCommWatch> ui;
    WindowHost m_host;
    TVcomm& m_comm;
    cStringHandler m_text;
};

}  // namespace zeq
