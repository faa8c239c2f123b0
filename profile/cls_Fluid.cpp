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

struct GridNames {
    const char* table;
    const char* xmlName;
};

// Only the specific gravity is named apart in the document and the database.
constexpr GridNames kGridNames[] = {
    {"viscosity", "viscosity"},
    {"specificgravity", "specific_gravity"},
    {"ViscCoeff", "ViscCoeff"},
    {"CompConA", "CompConA"},
    {"CompConB", "CompConB"},
    {"CompConC", "CompConC"},
    {"CompConD", "CompConD"},
    {"PressureCorrectionCoefficient", "PressureCorrectionCoefficient"},
};

const QString kCrLf = QStringLiteral("\r\n");

QString number(double value) { return ValueText::fromDouble(value); }

}  // namespace

cls_Fluid::cls_Fluid() {
    for (int kind = 0; kind < GridKinds; ++kind) m_grids[kind] = newGrid(GridKind(kind));
}

std::shared_ptr<cls_Grid> cls_Fluid::newGrid(GridKind kind) {
    return std::make_shared<cls_Grid>(QString::fromLatin1(kGridNames[kind].table),
                                      QString::fromLatin1(kGridNames[kind].xmlName));
}

QString cls_Fluid::pointsQuery(GridKind kind) {
    return QStringLiteral("Points[@name='%1']").arg(QLatin1String(kGridNames[kind].xmlName));
}

void cls_Fluid::setGrid(GridKind kind, std::shared_ptr<cls_Grid> g) {
    m_grids[kind] = g ? std::move(g) : newGrid(kind);
}

QString cls_Fluid::xml() const {
    using modGUID::Tab2, modGUID::Tab3;
    const auto element = [](const char* tag, double value) {
        return Tab3 + u'<' + QLatin1String(tag) + u'>' + number(value) + QStringLiteral("</") +
               QLatin1String(tag) + u'>' + kCrLf;
    };
    QString text;
    text.append(Tab2 + QStringLiteral("<Fluid name='") + xmlEscapeAttribute(m_name) +
                QStringLiteral("'>") + kCrLf);
    text.append(element("UGC", m_univGasConstant));
    text.append(element("ThroatDiameter", m_throatDiameter));
    text.append(element("UpStreamDiameter", m_upStreamDiameter));
    text.append(element("PressureCoefficient", m_pressureCoefficient));
    text.append(element("ReferencePressure", m_referencePressure));
    for (int kind = ViscosityGrid; kind <= CompConC; ++kind)
        text.append(m_grids[kind]->xml() + kCrLf);
    text.append(m_grids[CompConD]->xml() + Tab2);
    text.append(m_grids[PressureCorrection]->xml() + Tab2);
    text.append(QStringLiteral("</Fluid>") + kCrLf);
    return text;
}

void cls_Fluid::LoadXML(const pugi::xml_node& oF) {
    trapErrors(QStringLiteral("Fluid:LoadXML"), [&] {
        const auto name = modGUID::xmlReadAttribute(oF, QStringLiteral("name"));
        if (!name) throw VbError::objectNotSet();
        m_name = *name;
        m_univGasConstant = XmlValue::toDouble(oF, QStringLiteral("UGC"));
        m_throatDiameter = XmlValue::toDouble(oF, QStringLiteral("ThroatDiameter"));
        m_upStreamDiameter = XmlValue::toDouble(oF, QStringLiteral("UpStreamDiameter"));
        m_pressureCoefficient = XmlValue::toDouble(oF, QStringLiteral("PressureCoefficient"));
        m_referencePressure = XmlValue::toDouble(oF, QStringLiteral("ReferencePressure"));
        for (int kind = 0; kind < GridKinds; ++kind) {
            const QByteArray query = pointsQuery(GridKind(kind)).toUtf8();
            if (const pugi::xml_node points = XmlValue::filledChild(oF, query.constData()))
                m_grids[kind]->LoadXML(points);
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
    for (const auto& g : m_grids)
        if (!g->saveToDb(Rs, conn)) return false;
    return true;
}

QString cls_Fluid::toString() const {
    m_text.Clear();
    m_text.Append(m_name);
    for (double value : {m_univGasConstant, m_throatDiameter, m_upStreamDiameter,
                         m_pressureCoefficient, m_referencePressure})
        m_text.Append(number(value));
    for (const auto& g : m_grids)
        m_text.Append(QString::number(g->Count()) + g->toStringDelimited(":", ""));
    return m_text.Value();
}

}  // namespace zeq
