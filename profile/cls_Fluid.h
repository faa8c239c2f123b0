#pragma once

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <memory>
#include <pugixml.hpp>

#include "common/XmlWriter.h"
#include "common/cStringHandler.h"
#include "profile/HistoryRow.h"
#include "profile/cls_Grid.h"

namespace zeq {

// The fluid a meter measures: its name, constants and eight named tables. A grid handed out
// stays valid after the fluid is gone; a set member given no grid puts a fresh, named one in its
// place, so every get returns a grid.
class cls_Fluid {
public:
    cls_Fluid();

    double ThroatDiameter() const { return m_throatDiameter; }
    void setThroatDiameter(double value) { m_throatDiameter = value; }
    double UpStreamDiameter() const { return m_upStreamDiameter; }
    void setUpStreamDiameter(double value) { m_upStreamDiameter = value; }
    double UnivGasConstant() const { return m_univGasConstant; }
    void setUnivGasConstant(double value) { m_univGasConstant = value; }
    const QString& Name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }

    std::shared_ptr<cls_Grid> CompressabilityConstantD() const { return grid(CompConD); }
    void setCompressabilityConstantD(std::shared_ptr<cls_Grid> g) {
        setGrid(CompConD, std::move(g));
    }
    std::shared_ptr<cls_Grid> CompressabilityConstantC() const { return grid(CompConC); }
    void setCompressabilityConstantC(std::shared_ptr<cls_Grid> g) {
        setGrid(CompConC, std::move(g));
    }
    std::shared_ptr<cls_Grid> CompressabilityConstantB() const { return grid(CompConB); }
    void setCompressabilityConstantB(std::shared_ptr<cls_Grid> g) {
        setGrid(CompConB, std::move(g));
    }
    std::shared_ptr<cls_Grid> CompressabilityConstantA() const { return grid(CompConA); }
    void setCompressabilityConstantA(std::shared_ptr<cls_Grid> g) {
        setGrid(CompConA, std::move(g));
    }
    std::shared_ptr<cls_Grid> ViscosityCoEfficient() const { return grid(ViscCoeff); }
    void setViscosityCoEfficient(std::shared_ptr<cls_Grid> g) { setGrid(ViscCoeff, std::move(g)); }
    std::shared_ptr<cls_Grid> SpecificGravity() const { return grid(SpecificGravityGrid); }
    void setSpecificGravity(std::shared_ptr<cls_Grid> g) {
        setGrid(SpecificGravityGrid, std::move(g));
    }
    std::shared_ptr<cls_Grid> Viscosity() const { return grid(ViscosityGrid); }
    void setViscosity(std::shared_ptr<cls_Grid> g) { setGrid(ViscosityGrid, std::move(g)); }

    // The "Fluid" element at two TABs.
    void xml(XmlWriter& out) const;
    QString xml() const { return XmlWriter::textOf(*this); }
    // `oF` is the "Fluid" element; the grids are loaded in place, those it lacks keep their points.
    void LoadXML(const pugi::xml_node& oF);
    void LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn);
    // True when the columns and every grid were written; stops at the first failure.
    bool saveToDb(HistoryRow& Rs, QSqlDatabase& conn);
    // The fingerprint: name, constants, then each grid's count and point list.
    QString toString() const;

    double PressureCoefficient() const { return m_pressureCoefficient; }
    void setPressureCoefficient(double value) { m_pressureCoefficient = value; }
    double ReferencePressure() const { return m_referencePressure; }
    void setReferencePressure(double value) { m_referencePressure = value; }
    std::shared_ptr<cls_Grid> PressureCorrectionCoefficient() const {
        return grid(PressureCorrection);
    }
    void setPressureCorrectionCoefficient(std::shared_ptr<cls_Grid> g) {
        setGrid(PressureCorrection, std::move(g));
    }

private:
    // In the order of the document, the database and the fingerprint.
    enum GridKind {
        ViscosityGrid,
        SpecificGravityGrid,
        ViscCoeff,
        CompConA,
        CompConB,
        CompConC,
        CompConD,
        PressureCorrection,
        GridKinds
    };
    static std::shared_ptr<cls_Grid> newGrid(GridKind kind);
    std::shared_ptr<cls_Grid> grid(GridKind kind) const { return m_grids[kind]; }
    void setGrid(GridKind kind, std::shared_ptr<cls_Grid> g);

    double m_throatDiameter = 0;
    double m_upStreamDiameter = 0;
    double m_univGasConstant = 0;
    QString m_name;
    double m_pressureCoefficient = 0;
    double m_referencePressure = 0;
    std::array<std::shared_ptr<cls_Grid>, GridKinds> m_grids;
    mutable cStringHandler m_text;
};

}  // namespace zeq
