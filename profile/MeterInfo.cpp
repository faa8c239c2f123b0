/*
 * Holds one meter's identity, comment lines and report rows together with its linearization, fluid
 * and temperature parts, and moves them to and from XML and the history database. The report rows
 * come from a fixed table whose base names form both the XML tags and the column names. The report
 * style decides how many rows exist, and loads and saves go through just those rows, so the style
 * has to be set before a load. Loads and saves run inside trapErrors(); xml() uses its result to
 * take back partial output, and saveToDb() to report failure.
 */
#include "profile/MeterInfo.h"

#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/XmlChildIndex.h"
#include "common/modGUID.h"
#include "profile/ErrorTrap.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Linearization.h"
#include "profile/cls_TemperatureInput.h"
#include "profile/enuReportMask.h"

namespace zeq {

namespace {

using P = ProfileParameterID;
using M = enuReportMask;

// A row has its bit in one of the two masks and 0 in the other: rows 0 to 25 use the first mask,
// rows 26 to 38 the second.
struct RowDefinition {
    const char* name;
    P pid;
    int32_t bitMask1;
    int32_t bitMask2;
    const char* xmlBaseName;
};

// Marks the rows that have no parameter ID, which are rows 25 to 38.
constexpr P kNoPID = P{-1};
// Upper bounds are inclusive, so the old style has 25 rows and the new one 39. kNewUpperBound has
// to stay the last index of kRows, as defined() reads the table without a range check.
constexpr int16_t kOldUpperBound = 24;
constexpr int16_t kNewUpperBound = 38;
constexpr int32_t bit(M m) {
    return int32_t(m);
}

// Position matters: the old style is the first 25 entries, so an entry put in among them would
// push FlowDirection out of it. Each base name also needs its pair of columns through
// HistorySchema::meterReportNames().
const RowDefinition kRows[] = {
    {"Temperature", P::pid_Report_Temperature_in, bit(M::repMask_TempIn), 0, "TempIn"},
    {"Frequency In A", P::pid_Report_Frequency_1_in, bit(M::repMask_FI1), 0, "FI1"},
    {"Frequency In B", P::pid_Report_Frequency_2_in, bit(M::repMask_FI2), 0, "FI2"},
    {"Sum of Frequency A & B", P::pid_Report_Sum_F1_F2, bit(M::repMask_SumFAFB), 0, "SumF1F2"},
    {"Strouhal A", P::pid_Report_Strouhal_1, bit(M::repMask_StA), 0, "StrouhalA"},
    {"Roshko A", P::pid_Report_Roshko_1, bit(M::repMask_RoA), 0, "RoshkoA"},
    {"Strouhal B", P::pid_Report_Strouhal_2, bit(M::repMask_StB), 0, "StrouhalB"},
    {"Roshko B", P::pid_Report_Roshko_2, bit(M::repMask_RoB), 0, "RoshkoB"},
    {"Viscosity", P::pid_Report_Kinematic_Viscosity, bit(M::repMask_KV), 0, "Visc"},
    {"Density", P::pid_Report_Specific_Gravity, bit(M::repMask_SG), 0, "Density"},
    {"Flow Rate Volume", P::pid_Report_Flow_Rate_Volume, bit(M::repMask_FlowVol), 0,
     "FlowRateVolume"},
    {"Flow Rate Mass", P::pid_Report_Flow_Rate_Mass, bit(M::repMask_FlowMass), 0, "FlowRateMass"},
    {"KFactor", P::pid_Report_Kfactor, bit(M::repMask_Kfactor), 0, "KFactor"},
    {"Detected A", P::pid_Report_Detected_A, bit(M::repMask_DetA), 0, "DetectedA"},
    {"Filtered A", P::pid_Report_Filtered_A, bit(M::repMask_FiltA), 0, "FilteredA"},
    {"Detected B", P::pid_Report_Detected_B, bit(M::repMask_DetB), 0, "DetectedB"},
    {"Filtered B", P::pid_Report_Filtered_B, bit(M::repMask_FiltB), 0, "FilteredB"},
    {"Detected Q", P::pid_Report_Detected_Q, bit(M::repMask_DetQ), 0, "DetectedQ"},
    {"Filtered Q", P::pid_Report_Filtered_Q, bit(M::repMask_FiltQ), 0, "FilteredQ"},
    {"Roshko Sum Actual", P::pid_Report_Roshko_Sum_Actual, bit(M::repMask_RoSumAct), 0,
     "RoshkoSumActual"},
    {"Roshko Sum Reference", P::pid_Report_Roshko_Sum_Reference, bit(M::repMask_RoSumRef), 0,
     "RoshkoSumReference"},
    {"Strouhal Sum Reference", P::pid_Report_Strouhal_Sum_Reference, bit(M::repMask_StSumRef), 0,
     "StrouhalSumReference"},
    {"Strouhal Sum Actual", P::pid_Report_Struahal_Sum_Actual, bit(M::repMask_StSumAct), 0,
     "StrouhalSumActual"},
    {"Flow Rate Volume Difference", P::pid_Report_Flow_Rate_Volume_Difference,
     bit(M::repMask_FlowVolDiff), 0, "FlowRateVolumeDifference"},
    {"Flow Direction", P::pid_Report_Flow_Direction, bit(M::repMask_FlowDir), 0, "FlowDirection"},
    {"CFactor", kNoPID, bit(M::repMask_CFactor), 0, "CFactor"},
    {"Pressure", kNoPID, 0, bit(M::repMask_Press), "Pressure"},
    {"Pressure Differential", kNoPID, 0, bit(M::repMask_PressDiff), "PressureDifferential"},
    {"Flow Actual", kNoPID, 0, bit(M::repMask_ACFM), "ACFM"},
    {"Flow Standard", kNoPID, 0, bit(M::repMask_SCFM), "SCFM"},
    {"Diagnostic 1", kNoPID, 0, bit(M::repMask_Diag1), "Diag1"},
    {"Diagnostic 2", kNoPID, 0, bit(M::repMask_Diag2), "Diag2"},
    {"Diagnostic 3", kNoPID, 0, bit(M::repMask_Diag3), "Diag3"},
    {"Diagnostic 4", kNoPID, 0, bit(M::repMask_Diag4), "Diag4"},
    {"Meter Accumulation", kNoPID, 0, bit(M::repMask_Meter_Accumulation), "MeterAccumulation"},
    {"Rotor Ratio", kNoPID, 0, bit(M::repMask_RotorRatio), "RotorRatio"},
    {"Frequency Verification", kNoPID, 0, bit(M::repMask_FreqVerification), "FreqVer"},
    {"Meter Accumulation (Reverse)", kNoPID, 0, bit(M::repMask_MeterAccumulation_Reverse),
     "MeterAccumulationReverse"},
    {"Pressure Correction Factor", kNoPID, 0, bit(M::repMask_PressureCorrectionFactor),
     "PressureCorrectionFactor"},
};

// The index must be 0 to 38. Enabled and Value are not set here and keep what a new udtReportItem
// starts with.
udtReportItem defined(int16_t index) {
    const RowDefinition& d = kRows[index];
    udtReportItem row;
    row.Name = QString::fromUtf8(d.name);
    row.PID = d.pid;
    row.BitMask1 = d.bitMask1;
    row.BitMask2 = d.bitMask2;
    row.XMLBaseName = QString::fromUtf8(d.xmlBaseName);
    return row;
}

// `rows` followed by freshly defined rows up to `upperBound`.
QList<udtReportItem> withDefinedRows(QList<udtReportItem> rows, int16_t upperBound) {
    for (int16_t i = int16_t(rows.size()); i <= upperBound; ++i) rows.append(defined(i));
    return rows;
}

QString flagText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

MeterInfo::MeterInfo()
    : ReportRows(ReportTable::MaskOverflow::Skip, QStringLiteral("meter")),
      m_linearization(std::make_shared<cls_Linearization>()),
      m_fluid(std::make_shared<cls_Fluid>()),
      m_temperatureInput(std::make_shared<cls_TemperatureInput>()) {
    // The row table is still empty here, so this call fills it with the 25 old-style rows. It
    // depends on m_oldReportStyle starting as false, since an unchanged value returns at once.
    setOldReportStyle(true);
}

// PadID() changes the text it is given, so a copy is padded and the stored ID stays as it is.
QString MeterInfo::IDinZEQ() const {
    QString id = m_idInZEQ;
    return modGUID::PadID(id);
}

// Stores the ID already padded, because xml(), saveToDb() and toString() read the member directly
// and not through IDinZEQ().
void MeterInfo::setIDinZEQ(const QString& value) {
    m_idInZEQ = value;
    modGUID::PadID(m_idInZEQ);
}

// An index outside 0 to 3 is ignored and the old one stays. Setting 0 restarts rs485Comment()
// after it has run through the four lines.
void MeterInfo::setComment_Index(int16_t value) {
    if (value >= 0 && value <= 3) m_commentIndex = value;
}

QString MeterInfo::Comment_All() const {
    cStringHandler all;
    for (const QString& line : m_comments) all.Append(line);
    return all.Value();
}

void MeterInfo::setComment_All(const QString& text) {
    const QString kept = text.left(CommentLength);
    for (int i = 0; i < 4; ++i) m_comments[size_t(i)] = kept.mid(i * 80, 80);
}

QString MeterInfo::Comment(int16_t index) const {
    if (index < 0 || index > 3) return {};
    return m_comments[size_t(index)];
}

void MeterInfo::setComment(int16_t index, const QString& text) {
    if (index >= 0 && index <= 3) m_comments[size_t(index)] = text.left(80);
}

// Each call gives one line and moves on: from index 0, four calls give the texts starting "0:" to
// "3:" and leave the index at 4. A fifth call raises the subscript error, until setComment_Index()
// sets a valid index again.
QString MeterInfo::rs485Comment() {
    if (m_commentIndex < 0 || m_commentIndex > 3) throw VbError::subscriptOutOfRange();
    const QString text =
        QString::number(m_commentIndex) + u':' + m_comments[size_t(m_commentIndex)];
    ++m_commentIndex;
    return text;
}

// Whether rows are added or cut is told from the present number of rows, not from the value.
// Switching to the new style keeps the first 25 rows with their state and adds 14 fresh ones;
// switching back drops those 14, so their flags and values are lost.
void MeterInfo::setOldReportStyle(bool value) {
    if (value == m_oldReportStyle) return;
    const QList<udtReportItem>& rows = m_report.rows();
    const int16_t upper = m_report.upperBound();
    if (rows.isEmpty()) {
        m_report.setRows(withDefinedRows({}, value ? kOldUpperBound : kNewUpperBound));
    } else if (upper == kOldUpperBound) {
        // withDefinedRows() takes its list by value, so it extends its own copy and not the list
        // in m_report that the reference points to.
        m_report.setRows(withDefinedRows(rows, kNewUpperBound));
    } else if (upper > kOldUpperBound) {
        m_report.setRows(rows.first(kOldUpperBound + 1));
    }
    m_oldReportStyle = value;
}

// Goes over all 39 definitions whatever the report style, so the result is the same for every
// meter.
int32_t MeterInfo::RowBits1() {
    int32_t bits = 0;
    for (const RowDefinition& d : kRows) bits |= d.bitMask1;
    return bits;
}

// The old-style rows add nothing here, as their second mask is 0.
int32_t MeterInfo::RowBits2() {
    int32_t bits = 0;
    for (const RowDefinition& d : kRows) bits |= d.bitMask2;
    return bits;
}

QString MeterInfo::ReportMasks() const {
    return ReportTable::maskText(ReportTable::bits(ReportMask1()),
                                 ReportTable::bits(ReportMask2()));
}

void MeterInfo::xml(XmlWriter& out) {
    const qsizetype start = out.size();
    const bool written = trapErrors(QStringLiteral("MeterInfo:xml"), [&] {
        const auto element = [&out](const QString& value, const QString& tag) {
            out.element(value, tag, modGUID::Tab2);
        };
        out.raw(modGUID::Tab1).raw("<MeterInfo>\r\n");
        element(m_idInZEQ, QStringLiteral("MeterIDinZEQ"));
        element(m_modelNumber, QStringLiteral("MeterModelNumber"));
        element(m_serialNumber, QStringLiteral("MeterSerialNumber"));
        element(Comment_All(), QStringLiteral("Comment"));
        element(ValueText::fromInt(m_meterType), QStringLiteral("MeterType"));
        element(ReportMasks(), QStringLiteral("ReportMask"));
        // Only the rows of the current style are written: 25 tag pairs in the old style, 39 in the
        // new.
        for (const udtReportItem& row : m_report.rows()) {
            element(flagText(row.Enabled), QStringLiteral("Report") + row.XMLBaseName);
            element(row.Value, QStringLiteral("Status") + row.XMLBaseName);
        }
        m_linearization->xml(out);
        m_fluid->xml(out);
        m_temperatureInput->xml(out);
        out.raw(modGUID::Tab1).raw("</MeterInfo>\r\n");
    });
    // After an error the output is cut back to its length on entry, so the caller's document does
    // not keep a half-written MeterInfo element.
    if (!written) out.truncate(start);
}

// An absent tag resets its field: texts become empty, the type 0 and a row's flag off. The
// linearization, temperature and fluid parts differ: without their element they are left as they
// were.
void MeterInfo::LoadXML(const pugi::xml_node& oMI) {
    trapErrors(QStringLiteral("MeterInfo:LoadXML"), [&] {
        const XmlChildIndex children(oMI);
        const auto read = [&children](const QString& name) {
            // The string_view only borrows the bytes, so the UTF-8 text is held in a named local
            // until the look-up returns.
            const QByteArray utf8 = name.toUtf8();
            return children.text(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        };
        setIDinZEQ(read(QStringLiteral("MeterIDinZEQ")).value_or(QString()));
        m_modelNumber = read(QStringLiteral("MeterModelNumber")).value_or(QString());
        m_serialNumber = read(QStringLiteral("MeterSerialNumber")).value_or(QString());
        setComment_All(read(QStringLiteral("Comment")).value_or(QString()));
        const std::optional<QString> type = read(QStringLiteral("MeterType"));
        m_meterType = type ? ValueText::toInt16(*type) : int16_t(0);
        // The masks are applied before the rows, so a row's own Report flag is the last thing
        // applied to it.
        setReportMasks(read(QStringLiteral("ReportMask")).value_or(QString()));
        for (int16_t i = 0; i <= m_report.upperBound(); ++i) {
            const QString base = m_report.rows()[i].XMLBaseName;
            const std::optional<QString> flag = read(QStringLiteral("Report") + base);
            m_report.setEnabledOnly(i, flag && ValueText::toBool(*flag));
            m_report.setValue(i, read(QStringLiteral("Status") + base).value_or(QString()));
        }
        if (const pugi::xml_node lin = children.child("Linearization"))
            m_linearization->LoadXML(lin);
        if (const pugi::xml_node temp = children.child("Temperature"))
            m_temperatureInput->LoadXML(temp);
        if (const pugi::xml_node fluid = children.child("Fluid")) m_fluid->LoadXML(fluid);
    });
}

// Rs must be a row that already has its id, as the meter takes that id as its own. The result is
// true only when no error was raised and all three parts reported success; no transaction is begun
// or ended here.
bool MeterInfo::saveToDb(qint64 iPID, HistoryRow& Rs, QSqlDatabase& conn) {
    bool partsSaved = false;
    const bool saved = trapErrors(QStringLiteral("MeterInfo:saveToDb"), [&] {
        m_iD = Rs.id();
        Rs.setValue(QStringLiteral("profileID"), iPID);
        Rs.setValue(QStringLiteral("meterIDinZEQ"), m_idInZEQ);
        Rs.setValue(QStringLiteral("MeterModelNumber"), m_modelNumber);
        Rs.setValue(QStringLiteral("MeterSerialNumber"), m_serialNumber);
        Rs.setValue(QStringLiteral("Comment"), Comment_All());
        Rs.setValue(QStringLiteral("MeterType"), m_meterType);
        Rs.setValue(QStringLiteral("ReportMask"), ReportMasks());
        for (const udtReportItem& row : m_report.rows()) {
            Rs.setValue(QStringLiteral("Report") + row.XMLBaseName, row.Enabled);
            Rs.setValue(QStringLiteral("Status") + row.XMLBaseName, row.Value);
        }
        // The parts are handed the same Rs to write into, so update() has to come after them. A
        // part that reports failure stops the ones after it, but update() still stores the columns
        // set so far and the method returns false.
        partsSaved = m_linearization->saveToDb(Rs, conn) && m_fluid->saveToDb(Rs, conn) &&
                     m_temperatureInput->saveToDb(Rs, conn);
        Rs.update(conn);
    });
    return saved && partsSaved;
}

// A column without a value leaves its field as it was, unlike LoadXML(), which resets it. Loading
// into an object already in use can therefore keep earlier values.
void MeterInfo::LoadRecordset(qint64, const HistoryRow& Rs, QSqlDatabase& conn) {
    trapErrors(QStringLiteral("MeterInfo:LoadRecordset"), [&] {
        const auto withValue = [&Rs](const QString& column, const auto& store) {
            if (const std::optional<QVariant> v = Rs.value(column)) store(*v);
        };
        withValue(QStringLiteral("MeterModelNumber"),
                  [this](const QVariant& v) { m_modelNumber = v.toString(); });
        withValue(QStringLiteral("MeterSerialNumber"),
                  [this](const QVariant& v) { m_serialNumber = v.toString(); });
        withValue(QStringLiteral("Comment"),
                  [this](const QVariant& v) { setComment_All(v.toString()); });
        // Goes through text so that a stored number is converted by the same ValueText rule as one
        // read from XML.
        withValue(QStringLiteral("MeterType"),
                  [this](const QVariant& v) { m_meterType = ValueText::toInt16(v.toString()); });
        withValue(QStringLiteral("meterIDinZEQ"),
                  [this](const QVariant& v) { setIDinZEQ(v.toString()); });
        withValue(QStringLiteral("ReportMask"),
                  [this](const QVariant& v) { setReportMasks(v.toString()); });
        // Runs over the rows of the current style; in the old style the columns of rows 25 to 38
        // are not read.
        for (int16_t i = 0; i <= m_report.upperBound(); ++i) {
            const QString base = m_report.rows()[i].XMLBaseName;
            withValue(QStringLiteral("Report") + base, [this, i](const QVariant& v) {
                m_report.setEnabledOnly(i, ValueText::toBool(v.toString()));
            });
            withValue(QStringLiteral("Status") + base,
                      [this, i](const QVariant& v) { m_report.setValue(i, v.toString()); });
        }
        m_linearization->LoadRecordset(Rs, conn);
        m_fluid->LoadRecordset(Rs, conn);
        m_temperatureInput->LoadRecordset(Rs, conn);
    });
}

// The builder is a member and keeps its text between calls, so it is cleared first. The number of
// row flags follows the style: 25 or 39.
QString MeterInfo::toString() {
    m_builder.Clear();
    m_builder.Append(m_modelNumber + m_serialNumber + m_idInZEQ);
    for (int i = 0; i < 4; ++i) m_builder.Append(QString::number(i) + u':' + m_comments[size_t(i)]);
    m_builder.Append(ValueText::fromInt(m_meterType));
    for (const udtReportItem& row : m_report.rows()) m_builder.Append(flagText(row.Enabled));
    m_builder.Append(ReportMasks());
    m_builder.Append(m_linearization->toString());
    // The fluid's text is added only for the meter stored as "01". For another meter, a change to
    // the fluid alone does not show in this text.
    if (m_idInZEQ == QStringLiteral("01")) m_builder.Append(m_fluid->toString());
    m_builder.Append(m_temperatureInput->toStringDelimited(QStringLiteral(":"), QString()));
    return m_builder.Value();
}

}  // namespace zeq
