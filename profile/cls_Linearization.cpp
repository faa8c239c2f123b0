/*
 * Holds a meter's linearization: a few scalar settings, two rotor limit pairs and six tables, each
 * behind a shared pointer. The class writes and reads the surrounding XML and columns and leaves
 * the points to the parts. Setters, constructor and XML loading keep every pointer filled, because
 * the other methods use the parts without a null test. XML loading replaces the parts with new
 * objects, whereas database loading fills the ones in place, which matters to anyone holding on to
 * a part.
 */
#include "profile/cls_Linearization.h"

#include <type_traits>

#include "common/ValueText.h"
#include "common/modGUID.h"
#include "profile/ErrorTrap.h"
#include "profile/RowValue.h"
#include "profile/XmlValue.h"

namespace zeq {

namespace {

QString number(double value) {
    return ValueText::fromDouble(value);
}
// The cast lets enum settings and plain counts share one helper; an enum is written as its number.
QString decimal(auto value) {
    return QString::number(static_cast<int32_t>(value));
}

// Inside this function fresh is the factory passed in, not the template further down. It is called
// only when part is null, so no spare object is made for a part that was given.
template <typename T>
std::shared_ptr<T> orFresh(std::shared_ptr<T> part, std::shared_ptr<T> (*fresh)()) {
    return part ? std::move(part) : fresh();
}

// A named function template, so that its address can be handed to orFresh as a factory, just like
// newRotorSum and the other named grids.
template <typename T>
std::shared_ptr<T> fresh() {
    return std::make_shared<T>();
}

// The element's text as a number and its "EU" attribute as an integer: both are required.
template <typename Value, typename Unit>
void readWithUnit(const pugi::xml_node& oL, const QString& query, Value& value, Unit& unit) {
    // eu works both ways: it goes in as the name of the attribute to read and comes back holding
    // that attribute's text, which is then converted to the unit.
    QString eu = QStringLiteral("EU"), none;
    const auto text = modGUID::xmlReadValue(oL, query, eu, none);
    // A double setting such as the alpha keeps its fraction; the other branch reads an integer and
    // casts it to the enum type.
    if constexpr (std::is_same_v<Value, double>)
        value = text ? ValueText::toDouble(*text) : 0.0;
    else
        value = static_cast<Value>(text ? ValueText::toInt32(*text) : 0);
    unit = static_cast<Unit>(ValueText::toInt32(eu));
}

}  // namespace

cls_Linearization::cls_Linearization()
    : m_rotorA(fresh<zeq::RotorA>()),
      m_rotorB(fresh<zeq::RotorB>()),
      m_rotorSum(newRotorSum()),
      m_freqRatio(fresh<zeq::FreqRatio>()),
      m_pressure(fresh<cls_Pressure>()),
      m_pressureDiff(fresh<cls_PressureDiff>()),
      m_cFactor(newCFactor()),
      m_genericGrid(newGenericGrid()) {}

// The first name is the child table in the database, the second the name of the Points fragment.
// They are equal for the three grids made here, but each serves a different store.
std::shared_ptr<cls_Grid> cls_Linearization::newRotorSum() {
    return std::make_shared<cls_Grid>(QStringLiteral("RotorSum"), QStringLiteral("RotorSum"));
}
std::shared_ptr<cls_Grid> cls_Linearization::newCFactor() {
    return std::make_shared<cls_Grid>(QStringLiteral("cfactor"), QStringLiteral("cfactor"));
}
std::shared_ptr<cls_Grid> cls_Linearization::newGenericGrid() {
    return std::make_shared<cls_Grid>(QStringLiteral("GenGrid"), QStringLiteral("GenGrid"));
}

// As in the setters below, passing null resets the part to an empty one, so a getter's result or a
// later save never meets a null pointer. Named grids use their own factory, because a default-made
// cls_Grid would have no table or XML name.
void cls_Linearization::setGenericGrid(std::shared_ptr<cls_Grid> grid) {
    m_genericGrid = orFresh(std::move(grid), &newGenericGrid);
}
void cls_Linearization::setCFactor(std::shared_ptr<cls_Grid> grid) {
    m_cFactor = orFresh(std::move(grid), &newCFactor);
}
void cls_Linearization::setRotorB(std::shared_ptr<zeq::RotorB> rotor) {
    m_rotorB = orFresh(std::move(rotor), &fresh<zeq::RotorB>);
}
void cls_Linearization::setRotorA(std::shared_ptr<zeq::RotorA> rotor) {
    m_rotorA = orFresh(std::move(rotor), &fresh<zeq::RotorA>);
}
void cls_Linearization::setRotorSum(std::shared_ptr<cls_Grid> grid) {
    m_rotorSum = orFresh(std::move(grid), &newRotorSum);
}
void cls_Linearization::setFreqRatio(std::shared_ptr<zeq::FreqRatio> table) {
    m_freqRatio = orFresh(std::move(table), &fresh<zeq::FreqRatio>);
}
void cls_Linearization::setPressure(std::shared_ptr<cls_Pressure> table) {
    m_pressure = orFresh(std::move(table), &fresh<cls_Pressure>);
}
void cls_Linearization::setPressureDiff(std::shared_ptr<cls_PressureDiff> table) {
    m_pressureDiff = orFresh(std::move(table), &fresh<cls_PressureDiff>);
}

void cls_Linearization::xml(XmlWriter& out) const {
    // Remembers where this element starts, so that a failure can cut the output back to that
    // length. If the writer held 500 characters before the call, it holds 500 again after an
    // error, and the document never contains half an element.
    const qsizetype start = out.size();
    if (!trapErrors(QStringLiteral("cls_Linearization : xml"), [&] { writeXml(out); }))
        out.truncate(start);
}

void cls_Linearization::writeXml(XmlWriter& out) const {
    using modGUID::Tab2, modGUID::Tab3, modGUID::Tab4;
    const auto line = [&out](const char16_t* open, const QString& value, const char16_t* close) {
        out.raw(Tab3).raw(open).raw(value).raw(close).raw("\r\n");
    };
    out.raw(Tab2).raw("<Linearization>\r\n");
    line(u"<ReferenceTemperature>", number(m_referenceTemperature), u"</ReferenceTemperature>");
    line(u"<DualRotor>", ValueText::fromBool(m_dualRotor), u"</DualRotor>");
    out.raw(Tab3).raw("<Method EU='").raw(decimal(m_methodEU)).raw("'>");
    out.raw(decimal(m_method)).raw("</Method>\r\n");
    out.raw(Tab3).raw("<Alpha EU='").raw(decimal(m_alphaEU)).raw("'>");
    out.raw(number(m_alpha)).raw("</Alpha>\r\n");
    // Min and Max are written inside the rotor element because loadRotors looks for them there,
    // under the same rotor names A and B.
    const auto rotor = [&](const char16_t* name, const RotorLimits& limits) {
        out.raw(Tab3).raw("<Rotor name='").raw(name).raw("'>\r\n");
        out.raw(limits.xml());
        out.element(number(limits.MinHz()), u"Min", Tab4);
        out.element(number(limits.MaxHz()), u"Max", Tab4);
        out.raw(Tab3).raw("</Rotor>\r\n");
    };
    rotor(u"A", *m_rotorA);
    rotor(u"B", *m_rotorB);
    // The sum grid is wrapped in a rotor element of its own, and loadTables searches for its
    // points only inside that wrapper.
    out.raw(Tab3).raw("<Rotor name='Sum'>\r\n");
    m_rotorSum->xml(out);
    out.raw(Tab3).raw("</Rotor>\r\n");
    out.raw(Tab3).raw("<Rotor name='FreqRatio'>\r\n");
    m_freqRatio->xml(out);
    // The four error settings are siblings of the points, so they are saved even when the ratio
    // table is empty.
    out.element(number(m_freqRatio->ErrorRange()), u"ErrorRange", Tab4);
    out.element(number(m_freqRatio->ErrorTimer()), u"ErrorTimer", Tab4);
    out.element(number(m_freqRatio->ErrorOutputFreq()), u"ErrorOutputFreq", Tab4);
    out.element(number(m_freqRatio->ErrorDisplayPercent()), u"ErrorDisplayPercent", Tab4);
    out.raw(Tab3).raw("</Rotor>\r\n");
    // These four tables stand directly under Linearization, without a rotor element around them.
    // The line break after each is written whether or not the table gave any text.
    m_pressure->xml(out);
    out.raw("\r\n");
    m_pressureDiff->xml(out);
    out.raw("\r\n");
    m_cFactor->xml(out);
    out.raw("\r\n");
    m_genericGrid->xml(out);
    out.raw("\r\n").raw(Tab2).raw("</Linearization>\r\n");
}

// The scalar settings come first. If one of them fails to convert, the trap ends the load before
// any rotor or table is replaced, though settings read up to that point keep their new values.
void cls_Linearization::LoadXML(const pugi::xml_node& oL) {
    trapErrors(QStringLiteral("Linearization:LoadXML"), [&] {
        m_dualRotor = XmlValue::toBool(oL, QStringLiteral("DualRotor"));
        m_referenceTemperature = XmlValue::toDouble(oL, QStringLiteral("ReferenceTemperature"));
        readWithUnit(oL, QStringLiteral("Method"), m_method, m_methodEU);
        readWithUnit(oL, QStringLiteral("Alpha"), m_alpha, m_alphaEU);
        loadRotors(oL);
        loadTables(oL);
    });
}

void cls_Linearization::loadRotors(const pugi::xml_node& oL) {
    const auto limits = [&](RotorLimits& rotor, const char* name) {
        const pugi::xml_node element = XmlValue::namedChild(oL, "Rotor", {name});
        // A missing rotor element leaves the limits of the newly made object. An element that is
        // present but lacks Min or Max sets that limit to 0.
        if (!element) return;
        rotor.setMinHz(XmlValue::toDouble(element, QStringLiteral("Min")));
        rotor.setMaxHz(XmlValue::toDouble(element, QStringLiteral("Max")));
    };
    // A new object takes the place of the old one, so nothing from a previous load can remain.
    // Code that fetched the rotor earlier still holds the old object and must fetch it again.
    m_rotorA = fresh<zeq::RotorA>();
    limits(*m_rotorA, "A");
    m_rotorB = fresh<zeq::RotorB>();
    limits(*m_rotorB, "B");
}

void cls_Linearization::loadTables(const pugi::xml_node& oL) {
    // An absent or empty Points element leaves the grid untouched, and since callers pass a newly
    // made grid, that means a grid without points.
    const auto loadGrid = [](cls_Grid& grid, const pugi::xml_node& node,
                             std::initializer_list<std::string_view> names) {
        if (const pugi::xml_node points =
                XmlValue::filled(XmlValue::namedChild(node, "Points", names)))
            grid.LoadXML(points);
    };
    m_rotorSum = newRotorSum();
    // Both spellings of the name are accepted; xml() writes the second. When there is no Sum rotor
    // the inner search returns a null node, which pugixml allows to be searched and which yields
    // nothing.
    loadGrid(*m_rotorSum, XmlValue::namedChild(oL, "Rotor", {"Sum"}), {"rotorSum", "RotorSum"});

    m_freqRatio = fresh<zeq::FreqRatio>();
    // The settings are read before the points and do not depend on them, so a ratio element
    // without points still gives its error limits.
    if (const pugi::xml_node ratio = XmlValue::namedChild(oL, "Rotor", {"FreqRatio"})) {
        m_freqRatio->setErrorRange(XmlValue::toDouble(ratio, QStringLiteral("ErrorRange")));
        m_freqRatio->setErrorTimer(XmlValue::toDouble(ratio, QStringLiteral("ErrorTimer")));
        m_freqRatio->setErrorOutputFreq(
            XmlValue::toDouble(ratio, QStringLiteral("ErrorOutputFreq")));
        m_freqRatio->setErrorDisplayPercent(
            XmlValue::toDouble(ratio, QStringLiteral("ErrorDisplayPercent")));
        if (const pugi::xml_node points =
                XmlValue::filled(XmlValue::namedChild(ratio, "Points", {"freqRatio"})))
            m_freqRatio->LoadXML(points);
    }

    m_pressure = fresh<cls_Pressure>();
    // The two pressure tables are found by their tag, not by a "name" attribute, and an element
    // without children counts as absent.
    if (const pugi::xml_node table = XmlValue::filled(oL.child("Pressure")))
        m_pressure->LoadXML(table);
    m_pressureDiff = fresh<cls_PressureDiff>();
    if (const pugi::xml_node table = XmlValue::filled(oL.child("PressureDiff")))
        m_pressureDiff->LoadXML(table);

    // Unlike the sum grid, these two are searched for directly under the Linearization element.
    m_cFactor = newCFactor();
    loadGrid(*m_cFactor, oL, {"cfactor"});
    m_genericGrid = newGenericGrid();
    loadGrid(*m_genericGrid, oL, {"GenGrid"});
}

void cls_Linearization::LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn) {
    const bool columnsRead = trapErrors(QStringLiteral("Linearization:LoadRecordset"), [&] {
        RowValue::read(Rs, QStringLiteral("DualRotor"), m_dualRotor);
        // The enum fields go through the overload that reads an int32_t, so a column without a
        // value keeps the current setting.
        RowValue::read(Rs, QStringLiteral("LinMethod"), m_method);
        RowValue::read(Rs, QStringLiteral("LinEU"), m_methodEU);
        RowValue::read(Rs, QStringLiteral("LinAlpha"), m_alpha);
        RowValue::read(Rs, QStringLiteral("LinAlphaEU"), m_alphaEU);
        RowValue::read(Rs, QStringLiteral("LinRefTemp"), m_referenceTemperature);
    });
    // If a column could not be read the parts keep their points, although columns read before the
    // failure have already changed their fields.
    if (!columnsRead) return;
    m_rotorA->LoadRecordset(Rs, conn);
    m_rotorB->LoadRecordset(Rs, conn);
    m_rotorSum->LoadRecordset(Rs, conn);
    m_freqRatio->LoadRecordset(Rs, conn);
    m_pressure->LoadRecordset(Rs, conn);
    m_pressureDiff->LoadRecordset(Rs, conn);
    m_cFactor->LoadRecordset(Rs, conn);
    m_genericGrid->LoadRecordset(Rs, conn);
}

bool cls_Linearization::saveToDb(HistoryRow& Rs, QSqlDatabase& conn) {
    const bool columnsWritten = trapErrors(QStringLiteral("Linearization:getSQL"), [&] {
        Rs.setValue(QStringLiteral("DualRotor"), m_dualRotor);
        Rs.setValue(QStringLiteral("LinMethod"), static_cast<int32_t>(m_method));
        Rs.setValue(QStringLiteral("LinEU"), static_cast<int32_t>(m_methodEU));
        Rs.setValue(QStringLiteral("LinAlpha"), m_alpha);
        Rs.setValue(QStringLiteral("LinAlphaEU"), static_cast<int32_t>(m_alphaEU));
        Rs.setValue(QStringLiteral("LinRefTemp"), m_referenceTemperature);
    });
    // The chain stops at the first part that fails, and the parts after it are not attempted. What
    // earlier parts wrote is not taken back here, so a false result can mean a partly written
    // record.
    return columnsWritten && m_rotorA->saveToDb(Rs, conn) && m_rotorB->saveToDb(Rs, conn) &&
           m_rotorSum->saveToDb(Rs, conn) && m_freqRatio->saveToDb(Rs, conn) &&
           m_pressure->saveToDb(Rs, conn) && m_pressureDiff->saveToDb(Rs, conn) &&
           m_cFactor->saveToDb(Rs, conn) && m_genericGrid->saveToDb(Rs, conn);
}

// Builds one text from the settings and tables for comparison. The order and the grouping are part
// of the result: changing either gives a different text for the same data.
QString cls_Linearization::toString() const {
    m_text.Clear();
    m_text.Append(m_dualRotor ? QStringLiteral("1") : QStringLiteral("0"));
    // The two numbers are joined with nothing between them, so method 1 with unit 2 gives "12".
    m_text.Append(decimal(m_method) + decimal(m_methodEU));
    m_text.Append(number(m_alpha) + decimal(m_alphaEU) + number(m_referenceTemperature));
    m_text.Append(number(m_rotorA->MinHz()) + number(m_rotorA->MaxHz()));
    m_text.Append(number(m_rotorB->MinHz()) + number(m_rotorB->MaxHz()));
    // The sum and ratio tables put their point count in front of the list, while the pressure,
    // pressure difference and cfactor tables below add the list alone.
    m_text.Append(decimal(m_rotorSum->Count()) + m_rotorSum->toStringDelimited(":", ""));
    m_text.Append(number(m_freqRatio->ErrorRange()) + number(m_freqRatio->ErrorTimer()) +
                  number(m_freqRatio->ErrorOutputFreq()) +
                  number(m_freqRatio->ErrorDisplayPercent()));
    m_text.Append(decimal(m_freqRatio->Count()) + m_freqRatio->toStringDelimited(":", ""));
    m_text.Append(m_pressure->toStringDelimited(":", ""));
    m_text.Append(m_pressureDiff->toStringDelimited(":", ""));
    m_text.Append(m_cFactor->toStringDelimited(":", ""));
    return m_text.Value();
}

}  // namespace zeq
