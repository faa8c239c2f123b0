#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "app/settings/KestrixFile.h"

namespace Ui {
class KestrixReportPage;
}

class QPlainTextEdit;

namespace zeq {

class Profile;
struct Services;

// The "Kestrix Report" page of the options dialog: the report header, body and footer in three
// boxes. Unlike the screens, the texts reach the profile only when the dialog applies them
// (Save); Export Set and Import Set write the boxes to and fill them from ".kxr" files.
class KestrixReportPage : public QWidget {
    Q_OBJECT
public:
    explicit KestrixReportPage(Services& services, QWidget* parent = nullptr);
    ~KestrixReportPage() override;

    // The dialog's fill: the boxes from the profile's report rows.
    void Initialize(const Profile& profile);
    // The dialog's apply: the profile's report rows replaced by the lines of the boxes. False
    // (after the failure was shown) leaves the rows as they were.
    bool Save(Profile& profile);

    // The report set text of the boxes; nothing after its failure was shown.
    std::optional<QString> KestrixReportString();
    // Fills the boxes from a report set text.
    void DisplayKestrixReport(const QString& text);

signals:
    // A box changed: the dialog enables Apply.
    void changed();

private:
    void cmdExportKestrixReport_Click();
    void cmdImportKestrixReport_Click();

    std::unique_ptr<Ui::KestrixReportPage> ui;
    KestrixFile m_file;
};

}  // namespace zeq
