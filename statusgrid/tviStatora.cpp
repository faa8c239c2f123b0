#include "statusgrid/tviStatora.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/ValueText.h"
#include "common/VbError.h"
#include "widgets/FlexGrid.h"
#include "widgets/VbInput.h"

namespace zeq {

namespace {
constexpr int32_t kItemCol = 0;
constexpr int32_t kValueCol = 1;
constexpr int32_t kEUCol = 2;
constexpr int32_t kCountsCol = 3;

// The number in scientific form with `decimals` decimals, a signed exponent of at least one
// digit: 1.234560E+2.
QString scientific(double value, int decimals) {
    const QString text = QString::number(value, 'e', decimals);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    const int exponent = text.mid(e + 1).toInt();
    return text.left(e) + (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
           QString::number(std::abs(exponent));
}

// Whether the number with up to six significant decimals and trailing zeros dropped has a
// negative exponent and a mantissa of 8 characters or more (sign and point included).
bool longMantissaBelowOne(double value) {
    const QString text = scientific(value, 6);
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    QString mantissa = text.left(e);
    while (mantissa.endsWith(QLatin1Char('0'))) mantissa.chop(1);
    return text.at(e + 1) == QLatin1Char('-') && mantissa.size() >= 8;
}

bool isLatin1(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

bool hasExponent(const QString& text) {
    return text.indexOf(QLatin1Char('e'), 1, Qt::CaseInsensitive) >= 0;
}

// The compact form of negative formats: at most six decimals, a leading zero only where the
// host's text had one, exponents kept as short as the number allows.
QString formatScientific(const QString& text) {
    const auto number = ValueText::tryFiniteDouble(text);
    if (!number) return text;
    const QChar last = text.back();
    if (QStringLiteral(".eE-+").contains(last)) return text;  // still being typed
    QString s = scientific(*number, longMantissaBelowOne(*number) ? 5 : 6);
    if (!hasExponent(text)) {
        s = ValueText::fromDouble(ValueText::toDouble(s));
        if (!hasExponent(s)) {
            if (s.startsWith(QLatin1Char('0')) && !text.startsWith(QLatin1Char('0'))) s.remove(0, 1);
            return s;
        }
    }
    if (s.indexOf(QLatin1Char('.')) <= 0) return s;
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    return ValueText::fromDouble(ValueText::toDouble(s.left(e))) + QLatin1Char('E') + s.mid(e + 1);
}
}  // namespace

tviStatora::tviStatora(QWidget* parent) : QWidget(parent), m_grd(new FlexGrid(this)) {
    // Courier New where it is installed, else the system's fixed-pitch font.
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"),
                      QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    font.setPointSizeF(8.25);
    m_grd->setFont(font);
    m_grd->setFixedCols(0);
    m_grd->setFormatString(QStringLiteral("Item           |Value    |EU       |Counts"));
    m_grd->setRows(1);
    m_grd->move(0, 0);
    connect(m_grd, &FlexGrid::MouseDown, this,
            [this](int16_t button, int16_t shift, float, float) { onGridMouseDown(button, shift); });
}

int16_t tviStatora::Row() const { return static_cast<int16_t>(m_grd->Row()); }
int16_t tviStatora::RowSel() const { return static_cast<int16_t>(m_grd->RowSel()); }
int16_t tviStatora::Rows() const { return static_cast<int16_t>(m_grd->Rows()); }
int16_t tviStatora::Col() const { return static_cast<int16_t>(m_grd->Col()); }
int16_t tviStatora::ColSel() const { return static_cast<int16_t>(m_grd->ColSel()); }
int16_t tviStatora::Cols() const { return static_cast<int16_t>(m_grd->Cols()); }

udtGrdItem tviStatora::Item(int16_t Index) const {
    return isItem(Index) ? m_items[Index] : udtGrdItem{};
}

udtGrdItem tviStatora::ItembyRow(int16_t Index) const {
    if (Index < 1 || Index >= Rows()) return {};
    for (const udtGrdItem& item : m_items)
        if (item.Row == Index) return item;
    udtGrdItem none;
    none.Row = -1;
    return none;
}

void tviStatora::setItem(int16_t Index, const udtGrdItem& uItem) {
    if (!isItem(Index)) return;
    udtGrdItem& item = m_items[Index];
    item.Counts = uItem.Counts;
    item.EU = uItem.EU;
    item.Name = uItem.Name;
    item.Format = uItem.Format;
    item.Value = uItem.Value;
    drawItemValue(item);
    if (item.Row == 0) return;
    showCell(item.Row, kEUCol, item.EU);
    showCell(item.Row, kCountsCol, item.Counts);
}

void tviStatora::setItemValue(int16_t Index, const QString& sValue) {
    if (!isItem(Index)) return;
    m_items[Index].Value = sValue;
    drawItemValue(m_items[Index]);
}

void tviStatora::setItemEU(int16_t Index, const QString& sEU) {
    if (!isItem(Index)) return;
    m_items[Index].EU = sEU;
    if (m_items[Index].Row != 0) showCell(m_items[Index].Row, kEUCol, sEU);
}

void tviStatora::setItemCounts(int16_t Index, const QString& sValue) {
    if (!isItem(Index)) return;
    m_items[Index].Counts = sValue;
    if (m_items[Index].Row != 0) showCell(m_items[Index].Row, kCountsCol, sValue);
}

void tviStatora::setItemFormat(int16_t Index, int16_t iFormat) {
    if (!isItem(Index)) return;
    m_items[Index].Format = iFormat;
    drawItemValue(m_items[Index]);
}

bool tviStatora::setItemList(const QStringList& ItemNames) {
    if (ItemNames.size() > std::numeric_limits<int16_t>::max()) throw VbError::overflow();
    m_items.assign(ItemNames.size(), udtGrdItem{});
    m_grd->setRows(1);
    for (int16_t i = 0; i < static_cast<int16_t>(m_items.size()); ++i) {
        m_items[i].Name = ItemNames[i];
        m_items[i].Row = static_cast<int16_t>(i + 1);
        m_grd->AddItem(ItemNames[i]);
        m_items[i].Index = i;
        widenToFit(kItemCol, ItemNames[i]);
    }
    return true;
}

bool tviStatora::rowIsHidden(int16_t Index) const {
    return isItem(Index) && m_items[Index].Row == 0;
}

void tviStatora::setRowIsHidden(int16_t Index, bool hidden) {
    if (!isItem(Index)) return;
    udtGrdItem& item = m_items[Index];
    if (hidden && item.Row != 0) hideRow(item);
    if (!hidden && item.Row == 0) showRow(item);
}

void tviStatora::ShowAll() {
    m_grd->setRows(1);
    for (udtGrdItem& item : m_items) {
        m_grd->AddItem(item.Name);
        item.Row = static_cast<int16_t>(item.Index + 1);
    }
}

void tviStatora::HideAll() {
    m_grd->setRows(1);
    for (udtGrdItem& item : m_items) item.Row = 0;
}

void tviStatora::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) raiseRightClick();
}

void tviStatora::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_grd->setGeometry(rect());
}

void tviStatora::hideRow(udtGrdItem& item) {
    m_grd->RemoveItem(item.Row);
    item.Row = 0;
    for (auto it = m_items.begin() + item.Index; it != m_items.end(); ++it)
        if (it->Row != 0) --it->Row;
}

void tviStatora::showRow(udtGrdItem& item) {
    auto next = m_items.begin() + item.Index + 1;
    while (next != m_items.end() && next->Row == 0) ++next;
    if (next == m_items.end()) {
        m_grd->AddItem(item.Name);
        item.Row = static_cast<int16_t>(m_grd->Rows() - 1);
        return;
    }
    item.Row = next->Row;
    m_grd->AddItem(item.Name, item.Row);
    for (; next != m_items.end(); ++next)
        if (next->Row != 0) ++next->Row;
}

void tviStatora::drawItemValue(const udtGrdItem& item) {
    if (item.Row == 0) return;
    if (item.Format < 0) {
        showCell(item.Row, kValueCol, formatScientific(item.Value));
        return;
    }
    if (item.Value.isEmpty()) {
        showCell(item.Row, kValueCol, QString());
        return;
    }
    // A text that is no number leaves the cell as it was.
    if (const auto number = ValueText::tryFiniteDouble(item.Value))
        showCell(item.Row, kValueCol, QString::number(*number, 'f', item.Format));
}

void tviStatora::showCell(int32_t row, int32_t col, const QString& text) {
    m_grd->setTextMatrix(row, col, text);
    widenToFit(col, text);
}

// The format string sets only the initial widths: a column grows, never shrinks, to show a text
// whole (its cell margins and grid line included).
void tviStatora::widenToFit(int32_t col, const QString& text) {
    const int extra =
        2 * (m_grd->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grd) + 1) +
        (m_grd->showGrid() ? 1 : 0);
    const int width = m_grd->columnWidth(col);
    const QFontMetricsF metrics(m_grd->font());
    // Measuring shapes the text, the dearest step of a live value; a Latin-1 text is no wider
    // than as many of the font's widest glyphs, so a column that wide is left unmeasured.
    if (isLatin1(text) && int(std::ceil(metrics.maxWidth() * text.size())) + extra <= width)
        return;
    const int needed = int(std::ceil(metrics.horizontalAdvance(text))) + extra;
    if (needed > width) m_grd->setColumnWidth(col, needed);
}

// A right click selects the row under the mouse; with Shift alone it extends the selection.
void tviStatora::onGridMouseDown(int16_t button, int16_t shift) {
    if (button != VbInput::RightButton) return;
    if (m_grd->Rows() > 1) {
        const int32_t row = m_grd->MouseRow();
        m_grd->setRowSel(row);
        if (shift != VbInput::ShiftAlone) m_grd->setRow(row);
    }
    raiseRightClick();
}

void tviStatora::raiseRightClick() {
    emit RightClick(Row(), RowSel(), Col(), ColSel());
}

}  // namespace zeq
