#pragma once

#include <QList>
#include <QWidget>
#include <memory>

#include "app/settings/KestrixFile.h"

namespace Ui {
class KestrixDisplayPage;
}

class QLineEdit;

namespace zeq {

class Profile;
struct Services;

// The "Kestrix Display" page of the options dialog: the profile's display screens one at a time
// in four 20-column boxes, stepped by the scroll bar. Save, New and Delete change the profile at
// once (not subject to Apply); Export Set and Import Set write and read ".kxd" files. The page
// stays disabled until it has a profile.
class KestrixDisplayPage : public QWidget {
    Q_OBJECT
public:
    explicit KestrixDisplayPage(Services& services, QWidget* parent = nullptr);
    ~KestrixDisplayPage() override;

    // The dialog's fill: the page edits `profile` from now on and shows its first screen.
    void Initialize(std::shared_ptr<Profile> profile);

signals:
    // A screen was saved, deleted or imported into the profile.
    void profileChanged();

private:
    void scrlKestrix_Change();
    void cmdKestrixNew_Click();
    void cmdKestrixSave_Click();
    void cmdKestrixDelete_Click();
    void cmdKestrixExport_Click();
    void cmdKestrixImport_Click();
    void UpdateKestrixScreenLabel();

    int position() const;
    // Moves to `position` and shows that screen, also when the position does not change.
    void moveTo(int position);
    void showScreen();
    // The last screen offered (-1: none); while a new screen is open, the profile's count.
    void setMaximum(int maximum);
    void showEditor(bool visible);
    // The profile's screens as stored, 80 columns each.
    QStringList screens() const;

    std::unique_ptr<Ui::KestrixDisplayPage> ui;
    KestrixFile m_file;
    std::shared_ptr<Profile> m_profile;
    QList<QLineEdit*> txtKestrix;
    int m_maximum = -1;
};

}  // namespace zeq
