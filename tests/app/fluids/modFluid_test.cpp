/*
 * Tests the store of custom fluids, an XML file in the user's folder: filling the fluid list,
 * loading a fluid into the editor's tables, saving and deleting. A test puts a store, a seed or
 * nothing in place, makes a FluidEditor on the folder, fills its controls and calls the store on
 * them. Results are checked in the widgets and on the disk, often through a second editor on the
 * same folder, so that what is read back cannot come from the first one's controls. A store that
 * does not load is told in a prompt, while a write that fails goes to the editor's list of errors.
 */
#include "app/fluids/modFluid.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/fluids/FluidFile.h"
#include "common/XmlDocument.h"
#include "tests/app/editor/GridCells.h"
#include "tests/app/fluids/FluidEditor.h"
#include "tests/support/Deadline.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/NestedXml.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestPaths.h"

using namespace zeq;
using zeq::test::cells;
using zeq::test::FluidEditor;
using zeq::test::setCells;
using zeq::test::setData;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a before and after
// comparison says something only if the file had content.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT leaves only this helper, not the calling test. QFile::copy takes over the source's
// permissions and does not overwrite an existing target, so the copy is made writable here for
// tests that save.
void copyFixture(const char* name, const QString& to) {
    ASSERT_TRUE(
        QFile::copy(test::fixturePath(QStringLiteral("fluids/") + QLatin1String(name)), to));
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

// The names of the stored fluids, in file order.
QStringList storedNames(const QString& path) {
    FluidFile file;
    // The marker keeps a store that does not load apart from one that loads and holds no fluids.
    if (file.load(path) != FluidFile::Loaded::Ok) return {"(does not load)"};
    QStringList names;
    for (const pugi::xml_node& fluid : file.fluids()) names << FluidFile::name(fluid);
    return names;
}

QStringList listed(const QComboBox& combo) {
    QStringList out;
    for (int i = 0; i < combo.count(); ++i) out << combo.itemText(i);
    return out;
}

// Fills the editor with a small fluid under `name`.
void typeFluid(FluidEditor& e, const QString& name, const QString& viscosity) {
    // In the cell strings '|' parts cells and '/' parts rows, the heading row first. The density
    // heading "Pounds/Gal" holds a '/' itself, so that table is given by its data rows alone. The
    // viscosity goes into row 1, where tests use it to tell one fluid from another.
    e.cmbFluid.setEditText(name);
    e.txtUnivGasCon.setText(QStringLiteral("8.314"));
    setCells(e.grdVisc, "IDX|Fahrenheit|Viscosity/1|60|" + viscosity + "/2|100|0.7");
    setData(e.grdDensity, "1|60|8.34");
    setCells(e.grdCompCon, "IDX|A|B|C|D/1|1|2|3|4");
    setCells(e.grdViscCoEff, "IDX|V/1|0.5");
}

// Loads `name` into the editor as the combo box's click does.
void load(FluidEditor& e, const QString& name) {
    // loadFluidTable is given no name and takes it from the controls, so the text has to be set
    // first.
    e.cmbFluid.setEditText(name);
    e.store.loadFluidTable(e.controls);
}

// Both paths are made anew for a test, and no store exists until the test or the code under test
// writes one. folder must stay declared before storePath, whose initializer uses it.
class FluidStore : public ::testing::Test {
protected:
    QString folder = test::freshFolder();
    QString storePath = QDir(folder).filePath("fluids.xml");
};

}  // namespace

TEST_F(FluidStore, FirstStartCopiesTheSeedAndLoadsItsFirstFluid) {
    const QString data = test::freshFolder();
    copyFixture("store.xml", QDir(data).filePath("basefluids.xml"));
    QFile::setPermissions(QDir(data).filePath("basefluids.xml"), QFile::ReadOwner);  // installed
    FluidEditor e(folder, data);
    // An entry that is in neither file shows that the list is cleared before it is filled.
    e.cmbFluid.addItem("left over");
    int clicks = 0;
    // The callback stands for the click on the combo box. It runs once, for the first fluid,
    // although two are listed, and by then the name is already in the box for loadFluidTable to
    // use.
    e.store.LoadCustomFluids(e.cmbFluid, [&] {
        ++clicks;
        e.store.loadFluidTable(e.controls);
    });
    // Compared as bytes before the save below, which writes the file anew.
    EXPECT_EQ(readAll(storePath), readAll(QDir(data).filePath("basefluids.xml")));
    EXPECT_EQ(listed(e.cmbFluid), QStringList({"Glycol 50%", "Bare"}));
    EXPECT_EQ(e.cmbFluid.currentText(), "Glycol 50%");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(e.txtUnivGasCon.text(), "8.314");
    // The copy stays writable although the seed is not.
    EXPECT_TRUE(e.store.saveCustomFluid(e.controls));
    // Saving over the stored "Glycol 50%" does not ask for confirmation.
    EXPECT_TRUE(e.services.dialogs.questions().isEmpty());
    EXPECT_TRUE(e.errors.isEmpty()) << e.errors.join('\n').toStdString();
}

TEST_F(FluidStore, WithoutStoreOrSeedNothingIsWrittenUntilTheFirstSave) {
    // The second folder is empty, so there is no seed to copy either.
    FluidEditor e(folder, test::freshFolder());
    e.cmbFluid.addItem("left over");
    int clicks = 0;
    e.store.LoadCustomFluids(e.cmbFluid, [&] { ++clicks; });
    EXPECT_EQ(e.cmbFluid.count(), 0);
    // With no first fluid there is nothing to click, so the callback is not run.
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(QFile::exists(storePath));

    typeFluid(e, "Water", "1.1");
    EXPECT_TRUE(e.store.saveCustomFluid(e.controls));
    EXPECT_EQ(storedNames(storePath), QStringList({"Water"}));
    EXPECT_EQ(listed(e.cmbFluid), QStringList({"Water"}));
    EXPECT_EQ(e.statuses, QStringList({"Save custom fluid: Water"}));
    // The store's form: the root first, then the element as the editor's tables give it.
    const QByteArray text = readAll(storePath);
    // Fixes the exact bytes: no XML declaration, attributes in single quotes, one tab per level
    // and CRLF line ends. The date can be compared only because the test editor's clock stands
    // still.
    EXPECT_TRUE(
        text.startsWith("<Fluids>\r\n\t<Fluid name='Water'>\r\n"
                        "\t\t<Date>20070302T09:05:07</Date>\r\n"
                        "\t\t<Universal_Gas_Constant>8.314</Universal_Gas_Constant>\r\n"
                        "\t\t<Viscosity>\r\n"))
        << text.toStdString();
}

TEST_F(FluidStore, LoadsTheTablesByMeterType) {
    copyFixture("store.xml", storePath);
    FluidEditor e(folder);
    setCells(e.grdVor, "a|b/c|d");  // marks that the steam table is left alone
    const QString vortexBefore = e.vortexCells();

    load(e, "Glycol 50%");
    EXPECT_EQ(e.txtUnivGasCon.text(), "8.314");
    // Numbered from 1 whatever the index attributes say.
    EXPECT_EQ(cells(e.grdVisc), "IDX|Fahrenheit|Viscosity/1|32|19.9/2|100|3.9/3|212|1.1");
    EXPECT_EQ(cells(e.grdDensity), "IDX|Fahrenheit|Pounds/Gal/1|60|8.99/2|200|8.6");
    EXPECT_EQ(cells(e.grdCompCon), "IDX|A|B|C|D/1|1|2|3|4");
    EXPECT_EQ(cells(e.grdViscCoEff), "IDX|V/1|0.5/2|0.25");
    EXPECT_EQ(e.vortexCells(), vortexBefore);

    // At the vortex meter type the steam table is filled (cell 0 stays empty) and the density
    // table keeps its rows.
    FluidEditor v(folder);
    // The meter type decides which tables a load fills, so it has to be set before the load.
    v.setMeterType(FluidControls::VortexMeterType);
    setData(v.grdDensity, "1|1|2");
    load(v, "Glycol 50%");
    EXPECT_TRUE(v.vortexCells().startsWith("|600|14.7||")) << v.vortexCells().toStdString();
    // 120 separators part 121 cells, numbered 0 to 120.
    EXPECT_EQ(v.vortexCells().count('|'), 120);
    EXPECT_EQ(cells(v.grdDensity), "IDX|Fahrenheit|Pounds/Gal/1|1|2");

    // What a fluid lacks: gas constant "0", tables one empty row "1".
    load(e, "Bare");
    EXPECT_EQ(e.txtUnivGasCon.text(), "0");
    // "Bare" does store a viscosity row, so only its other tables show the fallback.
    EXPECT_EQ(cells(e.grdVisc), "IDX|Fahrenheit|Viscosity/1|60|1");
    EXPECT_EQ(cells(e.grdDensity), "IDX|Fahrenheit|Pounds/Gal/1||");
    EXPECT_EQ(cells(e.grdCompCon), "IDX|A|B|C|D/1||||");
    EXPECT_EQ(cells(e.grdViscCoEff), "IDX|V/1|");

    // A name not stored; names differ by case.
    load(v, "glycol 50%");
    EXPECT_EQ(v.txtUnivGasCon.text(), "0");
    EXPECT_EQ(cells(v.grdVisc), "IDX|Fahrenheit|Viscosity/1||");
    // 121 empty cells: a name that is not stored clears the steam values left by the load before,
    // and the next check shows that this does not count as an error.
    EXPECT_EQ(v.vortexCells(), QString(120, '|'));
    EXPECT_TRUE(e.errors.isEmpty() && v.errors.isEmpty());
}

TEST_F(FluidStore, SavingANewNameAppendsAndAnOldNameReplacesInPlace) {
    copyFixture("store.xml", storePath);
    FluidEditor e(folder);
    // An empty callback is accepted, and the list is filled all the same.
    e.store.LoadCustomFluids(e.cmbFluid, {});

    typeFluid(e, "Water", "1.1");
    EXPECT_TRUE(e.store.saveCustomFluid(e.controls));
    EXPECT_EQ(storedNames(storePath), QStringList({"Glycol 50%", "Bare", "Water"}));
    EXPECT_EQ(listed(e.cmbFluid), QStringList({"Glycol 50%", "Bare", "Water"}));
    EXPECT_EQ(e.cmbFluid.currentText(), "Water");

    // The name is already stored first, and it stays first in both the file and the list after the
    // save.
    typeFluid(e, "Glycol 50%", "25");
    EXPECT_TRUE(e.store.saveCustomFluid(e.controls));
    EXPECT_EQ(storedNames(storePath), QStringList({"Glycol 50%", "Bare", "Water"}));
    EXPECT_EQ(listed(e.cmbFluid), QStringList({"Glycol 50%", "Bare", "Water"}));
    // The source comment of the file survives the rewrite.
    EXPECT_TRUE(readAll(storePath).contains("<!-- Two fluids of the store's own form"));

    // A new editor has empty controls, so these values can only come from the file.
    FluidEditor reader(folder);
    load(reader, "Glycol 50%");
    EXPECT_EQ(cells(reader.grdVisc), "IDX|Fahrenheit|Viscosity/1|60|25/2|100|0.7");
    // The fixture had two density rows, 8.99 at 60 and 8.6 at 200. Only the new row is left, so a
    // save replaces the whole fluid and does not merge its tables.
    EXPECT_EQ(cells(reader.grdDensity), "IDX|Fahrenheit|Pounds/Gal/1|60|8.34");
    EXPECT_EQ(cells(reader.grdViscCoEff), "IDX|V/1|0.5");
    load(reader, "Water");
    EXPECT_EQ(cells(reader.grdVisc), "IDX|Fahrenheit|Viscosity/1|60|1.1/2|100|0.7");
}

TEST_F(FluidStore, VortexAndEmptyTablesRoundTrip) {
    FluidEditor e(folder);
    e.setMeterType(FluidControls::VortexMeterType);
    typeFluid(e, "Steam", "0.01");
    setCells(e.grdViscCoEff, "IDX|V/1|");  // saved empty: left out
    // Cell k holds the number k, so a shifted or lost cell shows up when the table is read back.
    for (int k = 0; k < 121; ++k) e.grdVor.setTextArray(k, QString::number(k));
    ASSERT_TRUE(e.store.saveCustomFluid(e.controls));
    const QByteArray text = readAll(storePath);
    // typeFluid filled the density table too, but at the vortex meter type the steam table is
    // written in its place.
    EXPECT_TRUE(text.contains("<Vortex_Shedder>"));
    EXPECT_FALSE(text.contains("<Density>"));
    EXPECT_FALSE(text.contains("<Viscosity_CoEfficient>"));

    FluidEditor other(folder);
    // A mark in the steam table, to show that a load at the usual meter type leaves that table
    // alone even when the fluid has steam values.
    setCells(other.grdVor, "x");
    const QString vortexBefore = other.vortexCells();
    load(other, "Steam");
    EXPECT_EQ(cells(other.grdDensity), "IDX|Fahrenheit|Pounds/Gal/1||");
    EXPECT_EQ(cells(other.grdViscCoEff), "IDX|V/1|");
    EXPECT_EQ(other.vortexCells(), vortexBefore);

    FluidEditor vortex(folder);
    vortex.setMeterType(FluidControls::VortexMeterType);
    load(vortex, "Steam");
    // Cell 0 held "0" when the fluid was saved and comes back empty, while cells 1 and 120 keep
    // their values.
    EXPECT_EQ(vortex.grdVor.TextArray(0), "");
    EXPECT_EQ(vortex.grdVor.TextArray(1), "1");
    EXPECT_EQ(vortex.grdVor.TextArray(120), "120");
}

TEST_F(FluidStore, NamesAreValuesWhateverTheyHold) {
    FluidEditor e(folder);
    // Quotes and markup characters must be escaped in the attribute. The third name would end a
    // quoted string in an XPath query and match another fluid if it were pasted into one. A raw
    // tab in an XML attribute is read back as a space, so it must be written as a character
    // reference. The empty name and the pair differing by case are names of their own.
    const QStringList names = {
        "O'Brien's \"mix\"", "A&B <5%>", "']|//Fluid[@name='x", "", "CASE", "case", "Tab\there"};
    for (const QString& name : names) {
        // The viscosity is the name's position plus one, so "A&B <5%>" gets 2 and "case" gets 6.
        // Loading a wrong neighbour would show another number.
        typeFluid(e, name, QString::number(names.indexOf(name) + 1));
        ASSERT_TRUE(e.store.saveCustomFluid(e.controls)) << name.toStdString();
    }
    EXPECT_EQ(storedNames(storePath), names);
    for (const QString& name : names) {
        FluidEditor reader(folder);
        load(reader, name);
        EXPECT_EQ(reader.grdVisc.TextMatrix(1, 2), QString::number(names.indexOf(name) + 1))
            << name.toStdString();
    }
    EXPECT_TRUE(e.store.deleteCustomFluid("A&B <5%>"));
    // Only the exact name goes: "CASE" stays, and deleting the empty name below removes just the
    // nameless fluid.
    EXPECT_TRUE(e.store.deleteCustomFluid("case"));
    EXPECT_TRUE(e.store.deleteCustomFluid(""));
    EXPECT_EQ(storedNames(storePath),
              QStringList({"O'Brien's \"mix\"", "']|//Fluid[@name='x", "CASE", "Tab\there"}));
    EXPECT_TRUE(e.errors.isEmpty());
}

TEST_F(FluidStore, DeletingANameNotStoredWritesNothing) {
    copyFixture("store.xml", storePath);
    const QByteArray before = readAll(storePath);
    FluidEditor e(folder);
    // Deleting a name that is not stored succeeds, and the file keeps its bytes, though a rewrite
    // could have changed its form.
    EXPECT_TRUE(e.store.deleteCustomFluid("Water"));
    EXPECT_EQ(readAll(storePath), before);
    EXPECT_TRUE(e.store.deleteCustomFluid("Bare"));
    EXPECT_EQ(storedNames(storePath), QStringList({"Glycol 50%"}));
}

TEST_F(FluidStore, AStoreThatDoesNotLoadIsToldAndKept) {
    // Not well-formed, nested too deep (behind a declaration too), and UTF-16; each with the
    // store's reason.
    const QString wide = QStringLiteral("<Fluids><Fluid name='x'/></Fluids>");
    const QString deep = xmlTooDeepReason() + QStringLiteral(" (line 1)");
    // The last case is built from a little-endian byte order mark and the UTF-16 units of the
    // text, two bytes a unit.
    const struct {
        QByteArray text;
        QString reason;
    } cases[] = {
        {"<Fluids><Fluid name='x'>", "Start-end tags mismatch (line 1)"},
        {"<Fluids><Fluid name='x'>" + test::nestedElements(100000) + "</Fluid></Fluids>", deep},
        {test::kDoctypeLine + "<Fluids><Fluid name='x'>" + test::nestedElements(1000000) +
             "</Fluid></Fluids>",
         deep},
        {"\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2),
         "it is UTF-16 text; a fluid file is ANSI text (code page 1252)"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(reason.toStdString());
        QFile file(storePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        const QByteArray before = readAll(storePath);
        FluidEditor e(folder);
        // If the store does not load, the list is left as it was and not cleared, so this entry
        // must still be there at the end.
        e.cmbFluid.addItem("kept");
        e.store.LoadCustomFluids(e.cmbFluid, {});
        EXPECT_EQ(listed(e.cmbFluid), QStringList({"kept"}));
        // The name "x" does occur in the text, but nothing is taken from a store that fails to
        // load.
        load(e, "x");
        typeFluid(e, "Water", "1");
        EXPECT_FALSE(e.store.saveCustomFluid(e.controls));
        EXPECT_FALSE(e.store.deleteCustomFluid("x"));
        // Each message names the store and why it did not load.
        const QString why = "\r\nFluid store " + storePath + ": not a fluid store (";
        // Four prompts, one for a call and in call order: list, load, save, delete. Only the save
        // has a heading of its own, and the delete reports with the same words as a load.
        const QStringList prompts = e.services.dialogs.prompts();
        const QStringList heads = {"Failed to load fluids\r\nError while loading fluids xml file.",
                                   "Failed to load fluids\r\nError while loading fluids xml file.",
                                   "Failed to save fluid(Water)\r\nError while loading fluids xml file.",
                                   "Failed to load fluids\r\nError while loading fluids xml file."};
        // Stops here if the counts differ, since the loop reads prompts by the index of heads.
        ASSERT_EQ(prompts.size(), heads.size());
        for (qsizetype i = 0; i < heads.size(); ++i)
            EXPECT_TRUE(prompts[i].startsWith(heads[i] + why + reason + u')'))
                << prompts[i].toStdString();
        // The refused save and delete must not write, or a store that could still be repaired by
        // hand would be lost.
        EXPECT_EQ(readAll(storePath), before);
        EXPECT_EQ(listed(e.cmbFluid), QStringList({"kept"}));
    }
}

// Without the one opening a named pipe in the store's place held the program at its start.
TEST_F(FluidStore, WhatIsNoFileInTheStoresPlaceIsToldByName) {
    // Lives for the whole loop, because opening a named pipe for reading waits until something
    // opens it for writing.
    const test::Deadline deadline;
    for (const test::SpecialFile& special : test::specialFilesAndBrokenLinks()) {
        SCOPED_TRACE(special.name);
        // The first call removes a file, link or pipe left by the previous round, the second a
        // directory, so makeSpecial finds the place empty.
        QFile::remove(storePath);
        QDir(storePath).removeRecursively();
        ASSERT_TRUE(test::makeSpecial(special.kind, storePath));
        FluidEditor e(folder);
        e.cmbFluid.addItem("kept");
        e.store.LoadCustomFluids(e.cmbFluid, {});
        EXPECT_EQ(listed(e.cmbFluid), QStringList({"kept"}));
        ASSERT_EQ(e.services.dialogs.prompts().size(), 1);
        const QString prompt = e.services.dialogs.prompts()[0];
        EXPECT_TRUE(prompt.startsWith("Failed to load fluids\r\nError while loading fluids xml "
                                      "file.\r\nFluid store " + storePath + ": "))
            << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(QString::fromUtf8(special.why))) << prompt.toStdString();
    }
}

// A store that declares UTF-8 is read so, and written back as ANSI text like every store.
TEST_F(FluidStore, AStoreDeclaredUtf8IsReadAsUtf8) {
    QFile file(storePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // In UTF-8 the bytes C2 B0 are the degree sign, C2 B5 the micro sign and C3 A9 the accented e.
    file.write("<?xml version='1.0' encoding='UTF-8'?>\r\n<Fluids><Fluid name='Ann \xC2\xB0 "
               "\xC2\xB5 \xC3\xA9'/></Fluids>");
    file.close();
    FluidEditor e(folder);
    e.store.LoadCustomFluids(e.cmbFluid, {});
    EXPECT_EQ(listed(e.cmbFluid), QStringList({QStringLiteral("Ann ° µ é")}));
    typeFluid(e, "Water", "1");
    ASSERT_TRUE(e.store.saveCustomFluid(e.controls));
    // The same three characters are now the single bytes B0, B5 and E9 of code page 1252. The
    // UTF-8 declaration must be gone as well, or the next load would misread them.
    EXPECT_TRUE(readAll(storePath).startsWith("<Fluids>\r\n\t<Fluid name='Ann \xB0 \xB5 \xE9'"))
        << readAll(storePath).left(80).toStdString();
    EXPECT_EQ(storedNames(storePath), QStringList({QStringLiteral("Ann ° µ é"), "Water"}));
    EXPECT_TRUE(e.services.dialogs.prompts().isEmpty());
}

TEST_F(FluidStore, AFailedSaveLeavesTheOldFile) {
    copyFixture("store.xml", storePath);
    const QByteArray before = readAll(storePath);
    FluidEditor e(folder);
    e.store.LoadCustomFluids(e.cmbFluid, {});
    typeFluid(e, "Water", "1");
    {
        // The limit holds only within this block, so the checks after it run without it. Both
        // writes need more than 64 bytes and fail.
        const test::FileSizeLimit limit(64);
        EXPECT_FALSE(e.store.saveCustomFluid(e.controls));
        EXPECT_FALSE(e.store.deleteCustomFluid("Bare"));
    }
    EXPECT_EQ(readAll(storePath), before);
    // Not listed either: the list shows stored fluids only.
    EXPECT_EQ(listed(e.cmbFluid), QStringList({"Glycol 50%", "Bare"}));
    // One error for each of the two failed calls. The ASSERT guards the indexing below.
    ASSERT_EQ(e.errors.size(), 2);
    EXPECT_TRUE(e.errors[0].startsWith("Error in modFluid:saveCustomFluid\r\n"));
    EXPECT_TRUE(e.errors[1].startsWith("Error in modFluid:deleteCustomFluid\r\n"));
    EXPECT_TRUE(e.statuses.isEmpty());
    // No partly written or temporary file may stay beside the store after a failed write.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files) == QStringList({"fluids.xml"}));
}

TEST_F(FluidStore, TheShippedSeedHoldsFourFluidsWithTheirTables) {
    FluidEditor e(folder, QStringLiteral(ZEQ_SOURCE_DIR "/data"));
    e.store.LoadCustomFluids(e.cmbFluid, {});
    ASSERT_EQ(listed(e.cmbFluid), QStringList({"Water", "Light Oil (ISO VG 32)", "Air",
                                               "Natural Gas (Methane)"}));
    for (const QString& name : listed(e.cmbFluid)) {
        load(e, name);
        // Rows() counts the heading row, so 5 means at least four data rows.
        EXPECT_GE(e.grdVisc.Rows(), 5) << name.toStdString();
        // Both tables list the same number of temperatures, so neither has fallen back to its
        // single empty row.
        EXPECT_EQ(e.grdDensity.Rows(), e.grdVisc.Rows()) << name.toStdString();
        EXPECT_FALSE(e.grdVisc.TextMatrix(1, 2).isEmpty()) << name.toStdString();
    }
    // Water at 68 F: about 1 cSt and 8.33 pounds per gallon.
    load(e, "Water");
    // Row 0 is the heading, so row 3 is the third temperature, with the temperature in column 1
    // and the value in column 2.
    EXPECT_EQ(e.grdVisc.TextMatrix(3, 1), "68");
    EXPECT_NEAR(e.grdVisc.TextMatrix(3, 2).toDouble(), 1.0, 0.01);
    EXPECT_NEAR(e.grdDensity.TextMatrix(3, 2).toDouble(), 8.33, 0.01);
    EXPECT_TRUE(e.services.dialogs.questions().isEmpty());
    EXPECT_TRUE(e.errors.isEmpty());
}
