/*
 * Keeps named fluids in an XML file and moves them between that file and the editor's boxes and
 * tables. Loading, saving and deleting go through open(), which turns a missing store into an
 * empty document in memory, while listing the fluids creates the missing file from the seed. Edits
 * change the parsed document first and reach the disk only in saveStore(). Failures take two
 * routes: a file or text that does not parse is shown in a message box, and an exception inside
 * trapped() is logged and becomes false.
 */
#include "app/fluids/modFluid.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalBlocker>
#include <exception>

#include "app/base/GridXml.h"
#include "app/services/ClockService.h"
#include "app/services/DialogService.h"
#include "app/services/MessageStyle.h"
#include "common/FileFault.h"
#include "common/OwnerOnly.h"
#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "widgets/FlexGrid.h"

namespace zeq {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kLoadFailed = QStringLiteral("Failed to load fluids");
const QString kStoreFailed = QStringLiteral("Error while loading fluids xml file.");
const QString kBlankFailed =
    QStringLiteral("Error while attempting to create blank fluids xml file.");
const QString kSeedFailed = QStringLiteral("Error while  loading base fluids xml file.");
const QString kBlankStore = QStringLiteral("<Fluids></Fluids>");

// A table's element in the store: the grid's tool tip with every blank turned into "_".
QString elementName(const FlexGrid& grid) {
    // An XML element name cannot hold a blank, so a tool tip "Gas Density" is looked up as
    // "Gas_Density". Changing a grid's tool tip therefore changes which element is read for it.
    return grid.ToolTipText().replace(u' ', u'_');
}

QString saveFailed(const QString& name) {
    return QStringLiteral("Failed to save fluid(") + name + u')';
}

}  // namespace

modFluid::modFluid(Setup setup) : m_setup(std::move(setup)) {}

QString modFluid::storePath() const {
    return QDir(m_setup.storeFolder).filePath(QStringLiteral("fluids.xml"));
}

QString modFluid::seedPath() const {
    return QDir(m_setup.dataFolder).filePath(QStringLiteral("basefluids.xml"));
}

QString modFluid::storeFault(const QString& why) const {
    return FileFault::named(QStringLiteral("Fluid store"), storePath(), why);
}

QString modFluid::unreadable(const FluidFile& store, FluidFile::Loaded loaded) {
    return loaded == FluidFile::Loaded::Failed
               ? QStringLiteral("not a fluid store (") + store.reason() + u')'
               : store.reason();
}

void modFluid::message(const QString& text) {
    m_setup.dialogs.MsgBox(text, MessageStyle::vbOKOnly, QString());
}

// Runs the operation at once, so the lambdas may capture locals by reference. Changes made before
// the exception stay, which is why callers test the result before going on.
bool modFluid::trapped(const char* where, const std::function<void()>& operation) {
    try {
        operation();
        return true;
    } catch (const std::exception& e) {
        m_setup.logError(QStringLiteral("Error in modFluid:") + QLatin1String(where) + kCrLf +
                         errorDescription(e));
        return false;
    }
}

// Reports its own failures, so a caller only has to return on Failed. The blank document for a
// missing store exists in memory alone; the file appears when the caller saves.
modFluid::Opened modFluid::open(FluidFile& store, const QString& failed,
                                const QString& loadFailure) {
    switch (const FluidFile::Loaded loaded = store.load(storePath())) {
        case FluidFile::Loaded::Ok:
            return Opened::Ok;
        case FluidFile::Loaded::Unread:
        case FluidFile::Loaded::Failed:
            message(failed + kCrLf + loadFailure + kCrLf + storeFault(unreadable(store, loaded)));
            return Opened::Failed;
        case FluidFile::Loaded::Missing:
            break;
    }
    if (store.parse(kBlankStore)) return Opened::Ok;
    message(failed + kCrLf + kBlankFailed);
    return Opened::Failed;
}

void modFluid::LoadCustomFluids(QComboBox& cmbFluid, const std::function<void()>& cmbFluidClick) {
    FluidFile store;
    const QString path = storePath();
    // Whatever stands at the store's path rules out the seed, so a store that fails to load is
    // reported and not replaced by the base fluids.
    if (FileFault::standsThere(path)) {
        if (const FluidFile::Loaded loaded = store.load(path); loaded != FluidFile::Loaded::Ok)
            return message(kLoadFailed + kCrLf + kStoreFailed + kCrLf +
                           storeFault(unreadable(store, loaded)));
    } else if (QFile::exists(seedPath())) {
        // The seed may be installed read-only; the store is the user's alone and writable.
        OwnerOnly::makeFolder(m_setup.storeFolder);
        QFile seed(seedPath());
        if (!seed.copy(path))
            return message(kLoadFailed + kCrLf + kSeedFailed + kCrLf +
                           storeFault(QStringLiteral("cannot be made: ") +
                                      FileFault::whyNotWritten(path, seed.errorString())));
        // QFile::copy carries the seed's permissions over to the copy, so they can be set only now
        // that the file exists.
        OwnerOnly::restrict(path);
        // The copy is what gets loaded, but a fault names the seed, because its content came from
        // there.
        if (const FluidFile::Loaded loaded = store.load(path); loaded != FluidFile::Loaded::Ok)
            return message(kLoadFailed + kCrLf + kSeedFailed + kCrLf +
                           FileFault::named(QStringLiteral("Base fluids"), seedPath(),
                                            unreadable(store, loaded)));
    } else if (!store.parse(kBlankStore)) {
        return message(kLoadFailed + kCrLf + kBlankFailed);
    }
    bool listed = false;
    {
        // Clearing, adding the first item and selecting it would each signal a change of selection
        // while the list is half built. The inner block ends the silence before the handler is
        // called once by hand.
        const QSignalBlocker quiet(cmbFluid);
        cmbFluid.clear();
        listed = trapped("LoadCustomFluids", [&] {
            for (const pugi::xml_node& fluid : store.fluids())
                cmbFluid.addItem(FluidFile::name(fluid));
        });
        if (cmbFluid.count() > 0) cmbFluid.setCurrentIndex(0);
    }
    // A listing that was cut short by an exception keeps the names added so far but does not load
    // one. An empty list does not call the handler either.
    if (listed && cmbFluid.count() > 0 && cmbFluidClick) cmbFluidClick();
}

void modFluid::fillTable(FlexGrid& grid, const std::vector<pugi::xml_node>& rows, int cells) {
    static const char* const kCells[] = {"c1", "c2", "c3", "c4"};
    // Row 0 survives the cut, and the rows added below start at row 1.
    grid.setRows(1);
    if (rows.empty()) return grid.AddItem(QStringLiteral("1"));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        QStringList row{QString::number(k + 1)};
        for (int c = 0; c < cells; ++c) row << FluidFile::attribute(rows[k], kCells[c]);
        grid.AddItem(QString());
        for (int c = 0; c <= cells; ++c) grid.setTextMatrix(grid.Rows() - 1, c, row[c]);
    }
}

void modFluid::fillVortex(FlexGrid& grid, const std::vector<pugi::xml_node>& rows) {
    // Cells are addressed by one flat index equal to the row's position, so rows[1] fills cell 1.
    // Clearing first leaves cells without a stored row empty.
    grid.Clear();
    // Row 0 is the fixed corner value, not shown: cell 0 stays empty.
    for (std::size_t k = 1; k < rows.size(); ++k)
        grid.setTextArray(int32_t(k), FluidFile::attribute(rows[k], "c1"));
}

void modFluid::loadFluidTable(FluidControls& editor) {
    FluidFile store;
    if (open(store, kLoadFailed, kStoreFailed) == Opened::Failed) return;
    trapped("loadFluidTable", [&] {
        // An unknown name gives a null node. pugixml answers child() on a null node with another
        // null node, so the gas constant then shows "0" without a separate test.
        const pugi::xml_node fluid = store.find(editor.cmbFluid.currentText());
        const pugi::xml_node constant = fluid.child("Universal_Gas_Constant");
        editor.txtUnivGasCon.setText(constant ? xmlNodeText(constant) : QStringLiteral("0"));
        const auto rows = [&](const FlexGrid& grid) {
            return FluidFile::tableRows(fluid, elementName(grid));
        };
        // The last argument counts the value columns, without the number column.
        fillTable(editor.grdVisc, rows(editor.grdVisc), 2);
        if (editor.vortex())
            fillVortex(editor.grdVor, rows(editor.grdVor));
        else
            fillTable(editor.grdDensity, rows(editor.grdDensity), 2);
        fillTable(editor.grdCompCon, rows(editor.grdCompCon), 4);
        fillTable(editor.grdViscCoEff, rows(editor.grdViscCoEff), 1);
    });
}

QString modFluid::FluidXML(FluidControls& editor, const QString& name) {
    // In this order: the compressibility writer may drop a blank last row, and reports to the log.
    const QString viscosity = modGridRoutines::GridXML(editor.grdVisc);
    const QString coefficients = modGridRoutines::GridXML(editor.grdViscCoEff);
    const QString constants = modGridRoutines::GridXMLCompCon(editor.grdCompCon, m_setup.logError);
    const QString density = editor.vortex() ? modGridRoutines::GridXMLVor(editor.grdVor)
                                            : modGridRoutines::GridXML(editor.grdDensity);
    // The builder is a member that keeps its text between saves, so without this the previous
    // fluid would stand in front of the new one.
    oFluidStringHandler.Clear();
    // The name sits between single quotes, so an unescaped apostrophe in it would end the
    // attribute early.
    oFluidStringHandler.Append(QStringLiteral("<Fluid name='") + xmlEscapeAttribute(name) +
                               QStringLiteral("'>") + kCrLf);
    // The quotes in the format keep the T literal: 5 March 2024, 14:07:09 is written as
    // 20240305T14:07:09.
    oFluidStringHandler.Append(QStringLiteral("\t<Date>") +
                               m_setup.clock.now().toString(QStringLiteral("yyyyMMdd'T'HH:mm:ss")) +
                               QStringLiteral("</Date>") + kCrLf);
    oFluidStringHandler.Append(QStringLiteral("\t<Universal_Gas_Constant>") +
                               FluidFile::textValue(editor.txtUnivGasCon.text()) +
                               QStringLiteral("</Universal_Gas_Constant>") + kCrLf);
    oFluidStringHandler.Append(viscosity);
    oFluidStringHandler.Append(density);
    oFluidStringHandler.Append(constants);
    oFluidStringHandler.Append(coefficients);
    oFluidStringHandler.Append(QStringLiteral("</Fluid>") + kCrLf);
    return oFluidStringHandler.Value();
}

bool modFluid::saveCustomFluid(FluidControls& editor) {
    const QString name = editor.cmbFluid.currentText();
    FluidFile element;
    bool built = false;
    // The new element is built and parsed before the store is opened, so a fluid that cannot be
    // expressed as XML ends the save with the store unread and unwritten. An exception here is
    // logged, while text that does not parse is shown to the user below.
    if (!trapped("saveCustomFluid", [&] { built = element.parse(FluidXML(editor, name)); }))
        return false;
    if (!built) {
        message(saveFailed(name) + kCrLf + QStringLiteral("Error while building xml document.") +
                kCrLf + element.reason());
        return false;
    }
    FluidFile store;
    if (open(store, saveFailed(name), kStoreFailed) == Opened::Failed) return false;
    const pugi::xml_node found = store.find(name);
    const bool written = trapped("saveCustomFluid", [&] {
        if (found) {
            // The copy goes in while the old node still marks the position, and only then is the
            // old one removed; the other order would lose the place in the document.
            found.parent().insert_copy_before(element.root(), found);
            found.parent().remove_child(found);
        } else {
            store.root().append_copy(element.root());
        }
        // Throws when the write fails, which makes written false and keeps a new name out of the
        // list.
        saveStore(store);
    });
    if (!written) return false;
    // After a replacement this handle refers to a removed node. Testing it is still valid, since
    // that only looks at the pointer, but it must not be read from here on.
    if (!found) {
        const QSignalBlocker quiet(editor.cmbFluid);
        editor.cmbFluid.addItem(name);
        if (editor.cmbFluid.isEditable()) editor.cmbFluid.setEditText(name);
    }
    m_setup.status(QStringLiteral("Save custom fluid: ") + name);
    return true;
}

bool modFluid::deleteCustomFluid(const QString& name) {
    FluidFile store;
    if (open(store, kLoadFailed, kStoreFailed) == Opened::Failed) return false;
    return trapped("deleteCustomFluid", [&] {
        const pugi::xml_node found = store.find(name);
        // Leaving the lambda normally counts as success, so deleting an absent name returns true.
        if (!found) return;
        found.parent().remove_child(found);
        saveStore(store);
    });
}

// Call this inside trapped(), as saving and deleting do, because failure leaves it as an
// exception.
void modFluid::saveStore(const FluidFile& store) const {
    QString error;
    if (!store.save(storePath(), &error)) throw VbError::service(storeFault(error));
    OwnerOnly::restrict(storePath());
}

}  // namespace zeq
