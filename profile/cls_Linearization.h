#pragma once

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <pugixml.hpp>

#include "common/XmlWriter.h"
#include "common/cStringHandler.h"
#include "profile/FreqRatio.h"
#include "profile/HistoryRow.h"
#include "profile/MeterEnums.h"
#include "profile/RotorA.h"
#include "profile/RotorB.h"
#include "profile/cls_Grid.h"
#include "profile/cls_Pressure.h"
#include "profile/cls_PressureDiff.h"

namespace zeq {

// A meter's linearization: method, rotors, alpha and reference temperature, and the parts that
// hold its tables. A part handed out stays valid after the linearization is gone; a set member
// given no part puts a fresh one in its place, so every get returns a part.
class cls_Linearization {
public:
    cls_Linearization();

    bool DualRotor() const { return m_dualRotor; }
    void setDualRotor(bool value) { m_dualRotor = value; }
    Linearization_Method Method() const { return m_method; }
    void setMethod(Linearization_Method value) { m_method = value; }
    Linearization_Method_EU MethodEU() const { return m_methodEU; }
    void setMethodEU(Linearization_Method_EU value) { m_methodEU = value; }
    double Alpha() const { return m_alpha; }
    void setAlpha(double value) { m_alpha = value; }
    Temperature_EU AlphaEU() const { return m_alphaEU; }
    void setAlphaEU(Temperature_EU value) { m_alphaEU = value; }
    double ReferenceTemperature() const { return m_referenceTemperature; }
    void setReferenceTemperature(double value) { m_referenceTemperature = value; }

    std::shared_ptr<cls_Grid> GenericGrid() const { return m_genericGrid; }
    void setGenericGrid(std::shared_ptr<cls_Grid> grid);
    std::shared_ptr<cls_Grid> CFactor() const { return m_cFactor; }
    void setCFactor(std::shared_ptr<cls_Grid> grid);
    std::shared_ptr<zeq::RotorB> RotorB() const { return m_rotorB; }
    void setRotorB(std::shared_ptr<zeq::RotorB> rotor);
    std::shared_ptr<zeq::RotorA> RotorA() const { return m_rotorA; }
    void setRotorA(std::shared_ptr<zeq::RotorA> rotor);
    std::shared_ptr<cls_Grid> RotorSum() const { return m_rotorSum; }
    void setRotorSum(std::shared_ptr<cls_Grid> grid);
    std::shared_ptr<zeq::FreqRatio> FreqRatio() const { return m_freqRatio; }
    void setFreqRatio(std::shared_ptr<zeq::FreqRatio> table);
    std::shared_ptr<cls_Pressure> Pressure() const { return m_pressure; }
    void setPressure(std::shared_ptr<cls_Pressure> table);
    std::shared_ptr<cls_PressureDiff> PressureDiff() const { return m_pressureDiff; }
    void setPressureDiff(std::shared_ptr<cls_PressureDiff> table);

    // The "Linearization" element at two TABs; empty (after the message) on a failure.
    void xml(XmlWriter& out) const;
    QString xml() const { return XmlWriter::textOf(*this); }
    // `oL` is the "Linearization" element; every part is replaced by a fresh one filled from it.
    void LoadXML(const pugi::xml_node& oL);
    // Loads the columns and every part in place.
    void LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn);
    // True when the columns and every part were written; stops at the first failure.
    bool saveToDb(HistoryRow& Rs, QSqlDatabase& conn);
    // The fingerprint; the generic grid takes no part in it.
    QString toString() const;

private:
    static std::shared_ptr<cls_Grid> newRotorSum();
    static std::shared_ptr<cls_Grid> newCFactor();
    static std::shared_ptr<cls_Grid> newGenericGrid();
    void writeXml(XmlWriter& out) const;
    void loadRotors(const pugi::xml_node& oL);
    void loadTables(const pugi::xml_node& oL);

    bool m_dualRotor = true;
    Linearization_Method m_method = Linearization_Method::Sum_Strouhal_Roshko;
    Linearization_Method_EU m_methodEU = Linearization_Method_EU::Pulses_Cubic_Gallon;
    double m_alpha = 0;
    Temperature_EU m_alphaEU{};
    double m_referenceTemperature = 0;

    std::shared_ptr<zeq::RotorA> m_rotorA;
    std::shared_ptr<zeq::RotorB> m_rotorB;
    std::shared_ptr<cls_Grid> m_rotorSum;
    std::shared_ptr<zeq::FreqRatio> m_freqRatio;
    std::shared_ptr<cls_Pressure> m_pressure;
    std::shared_ptr<cls_PressureDiff> m_pressureDiff;
    std::shared_ptr<cls_Grid> m_cFactor;
    std::shared_ptr<cls_Grid> m_genericGrid;

    mutable cStringHandler m_text;
};

}  // namespace zeq
