#pragma once

#include <QList>
#include <QString>
#include <functional>

class QLineEdit;
class QRadioButton;

namespace zeq {

class DialogService;
class FlexGrid;

// The viscosity calculator of the editor's liquid tab ("Fill"): replaces the viscosity table by
// 100 rows of a model's curve through two measured points, from Tmin in hundredths of the range
// towards Tmax (Tmax itself is not shown). Temperatures in degrees Fahrenheit.
class ViscosityCalculator {
public:
    static constexpr int Points = 100;

    struct Controls {
        QLineEdit& txtViscCalcT1;
        QLineEdit& txtViscCalcV1;
        QLineEdit& txtViscCalcT2;
        QLineEdit& txtViscCalcV2;
        QLineEdit& txtViscCalcTmin;
        QLineEdit& txtViscCalcTmax;
        const QRadioButton& astm;  // else the Andrade model
        FlexGrid& grdVisc;
    };

    ViscosityCalculator(Controls controls, DialogService& dialogs,
                        std::function<void(const QString&)> status);

    // The Fill button's checks: every field a number, not all of them "0", Tmin and Tmax not
    // the same text. False after the check's message box.
    bool inputsAccepted();

    // Fills the table. It keeps its rows when Tmin and Tmax are equal in value, or when the
    // model has no curve through the points (said on the status line).
    void fill();

private:
    QList<QLineEdit*> fields() const;
    QString modelName() const;
    void message(const QString& text);
    void unchanged(const QString& why);
    static void fitColumns(FlexGrid& grid);

    Controls m_controls;
    DialogService& m_dialogs;
    std::function<void(const QString&)> m_status;
};

}  // namespace zeq
