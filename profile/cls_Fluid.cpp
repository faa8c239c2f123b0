/*
 * Keeps a fluid's name, five constants and eight point grids, and moves them between XML, the
 * database row and a fingerprint text. The grids sit in one array indexed by GridKind, so the
 * loops here follow that order. The scalar fields are handled first, under an error trap, and the
 * grids then read or write their own points. Database loading and saving go on to the grids only
 * when the columns succeeded.
 */
#include "profile/cls_Fluid.h"

#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "common/modGUID.h"
#include "profile/ErrorTrap.h"
#include "profile/RowValue.h"
#include "profile/XmlValue.h"

namespace zeq {

namespace {

// The array of these is indexed by GridKind, so its entries must stay in the order of that enum; a
// new kind needs an entry at the same place.
struct GridNames {
    const char* table;
    const char* xmlName;
};

// Only the specific gravity is named apart in the document and the database.
constexpr GridNames kGridNames[] = {
    {"viscosity", "viscosity"}, {"specificgravity", "specific_gravity"},
    {"ViscCoeff", "ViscCoeff"}, {"CompConA", "CompConA"},
    {"CompConB", "CompConB"},   {"CompConC", "CompConC"},
    {"CompConD", "CompConD"},   {"PressureCorrectionCoefficient", "PressureCorrectionCoefficient"},
};

QString number(double value) {
    return ValueText::fromDouble(value);
}

}  // namespace

cls_Fluid::cls_Fluid() {
    // Fills every slot, which lets the rest of the class use the grids without a null test.
    for (int kind = 0; kind < GridKinds; ++kind) m_grids[kind] = newGrid(GridKind(kind));
}

std::shared_ptr<cls_Grid> cls_Fluid::newGrid(GridKind kind) {
    return std::make_shared<cls_Grid>(QString::fromLatin1(kGridNames[kind].table),
                                      QString::fromLatin1(kGridNames[kind].xmlName));
}

void cls_Fluid::setGrid(GridKind kind, std::shared_ptr<cls_Grid> g) {
    // A null argument is replaced by an empty grid carrying the names of this slot. A grid that is
    // passed in keeps whatever names it already has, and those decide its XML name and its child
    // table.
    m_grids[kind] = g ? std::move(g) : newGrid(kind);
}

void cls_Fluid::xml(XmlWriter& out) const {
    using modGUID::Tab2, modGUID::Tab3;
    const auto element = [&out](const char16_t* tag, double value) {
        out.raw(Tab3).raw("<").raw(tag).raw(">").raw(number(value));
        out.raw("</").raw(tag).raw(">\r\n");
    };
    out.raw(Tab2).raw("<Fluid name='").attribute(m_name).raw("'>\r\n");
    element(u"UGC", m_univGasConstant);
    element(u"ThroatDiameter", m_throatDiameter);
    element(u"UpStreamDiameter", m_upStreamDiameter);
    element(u"PressureCoefficient", m_pressureCoefficient);
    element(u"ReferencePressure", m_referencePressure);
    // The first six grids are each followed by a line break, written even when the grid is empty
    // and gives no text. The last two are written apart because an indent, not a line break,
    // stands between them.
    for (int kind = ViscosityGrid; kind <= CompConC; ++kind) {
        m_grids[kind]->xml(out);
        out.raw("\r\n");
    }
    m_grids[CompConD]->xml(out);
    out.raw(Tab2);
    m_grids[PressureCorrection]->xml(out);
    out.raw(Tab2).raw("</Fluid>\r\n");
}

void cls_Fluid::LoadXML(const pugi::xml_node& oF) {
    trapErrors(QStringLiteral("Fluid:LoadXML"), [&] {
        const auto name = modGUID::xmlReadAttribute(oF, QStringLiteral("name"));
        // Raised before any field is assigned, so an element without a name leaves the fluid as it
        // was. A failure in a later number keeps the fields already read.
        if (!name) throw VbError::objectNotSet();
        m_name = *name;
        m_univGasConstant = XmlValue::toDouble(oF, QStringLiteral("UGC"));
        m_throatDiameter = XmlValue::toDouble(oF, QStringLiteral("ThroatDiameter"));
        m_upStreamDiameter = XmlValue::toDouble(oF, QStringLiteral("UpStreamDiameter"));
        m_pressureCoefficient = XmlValue::toDouble(oF, QStringLiteral("PressureCoefficient"));
        m_referencePressure = XmlValue::toDouble(oF, QStringLiteral("ReferencePressure"));
        for (int kind = 0; kind < GridKinds; ++kind) {
            const pugi::xml_node points =
                XmlValue::namedChild(oF, "Points", {kGridNames[kind].xmlName});
            // Loads into the existing grid object, so anyone holding that grid sees the new
            // points.
            if (XmlValue::filled(points)) m_grids[kind]->LoadXML(points);
        }
    });
}

void cls_Fluid::LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn) {
    const bool columnsRead = trapErrors(QStringLiteral("Fluid:LoadRecordset"), [&] {
        RowValue::read(Rs, QStringLiteral("FluidName"), m_name);
        RowValue::read(Rs, QStringLiteral("UnivGasConst"), m_univGasConstant);
        RowValue::read(Rs, QStringLiteral("ThroatDiameter"), m_throatDiameter);
        RowValue::read(Rs, QStringLiteral("UpStreamDiameter"), m_upStreamDiameter);
        RowValue::read(Rs, QStringLiteral("PressureCoefficient"), m_pressureCoefficient);
        RowValue::read(Rs, QStringLiteral("ReferencePressure"), m_referencePressure);
    });
    // Without this return, grids of the new row would be joined to constants of the old one.
    if (!columnsRead) return;
    for (const auto& g : m_grids) g->LoadRecordset(Rs, conn);
}

bool cls_Fluid::saveToDb(HistoryRow& Rs, QSqlDatabase& conn) {
    const bool columnsWritten = trapErrors(QStringLiteral("Fluid:getSQL"), [&] {
        Rs.setValue(QStringLiteral("FluidName"), m_name);
        Rs.setValue(QStringLiteral("UnivGasConst"), m_univGasConstant);
        Rs.setValue(QStringLiteral("ThroatDiameter"), m_throatDiameter);
        Rs.setValue(QStringLiteral("UpStreamDiameter"), m_upStreamDiameter);
        Rs.setValue(QStringLiteral("PressureCoefficient"), m_pressureCoefficient);
        Rs.setValue(QStringLiteral("ReferencePressure"), m_referencePressure);
    });
    if (!columnsWritten) return false;
    // Stops at the first grid that fails; grids already written are not undone here.
    for (const auto& g : m_grids)
        if (!g->saveToDb(Rs, conn)) return false;
    return true;
}

QString cls_Fluid::toString() const {
    // The text handler is a member that outlives the call, so it must be emptied before each
    // build.
    m_text.Clear();
    m_text.Append(m_name);
    for (double value : {m_univGasConstant, m_throatDiameter, m_upStreamDiameter,
                         m_pressureCoefficient, m_referencePressure})
        m_text.Append(number(value));
    // The count goes in front of the point list, so a grid with no points still adds a "0" and
    // keeps its place in the text.
    for (const auto& g : m_grids)
        m_text.Append(QString::number(g->Count()) + g->toStringDelimited(":", ""));
    return m_text.Value();
}

}  // namespace zeq
