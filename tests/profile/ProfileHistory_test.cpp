/*
 * Saves and loads profiles with real SQLite files and checks both what comes back and what the
 * tables hold. The fixture gives a test its own new database and a recorder for messages, and its
 * helpers read the tables with plain SQL, so that these checks do not depend on the loading code.
 * A save gives a profile without a GUID a new one; saving it again adds a row under another GUID
 * if its state differs from the stored one, and changes nothing otherwise. Loads go by GUID, id or
 * serial number and keep the report style of the profile they fill, so a comparison needs the same
 * style on both sides.
 */
#include "profile/ProfileHistory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <memory>

#include "common/Notifier.h"
#include "common/SqlConnection.h"
#include "profile/AnalogOutputs.h"
#include "profile/FrequencyOutputs.h"
#include "profile/HistoryRow.h"
#include "profile/HistorySchema.h"
#include "profile/PCB_TemperatureInput.h"
#include "profile/Profile.h"
#include "profile/cls_AnalogInputs.h"
#include "tests/profile/SampleProfile.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

namespace {

// A profile with a value in every part the history keeps.
void fillRich(Profile& p, bool oldStyle) {
    sample::fillProfile(p, 2, 4);
    // Set before the report rows are filled further down, because the style decides which rows
    // there are and what an index such as 2 refers to.
    p.setOldReportStyle(oldStyle);
    p.setZEQModelNumber(QStringLiteral("ZEQ16"));
    p.setZEQSerialNumber(QStringLiteral("SN-100"));
    p.setCompanyName(QStringLiteral("Acme Flow"));
    p.setRTC(QStringLiteral("12:30:00"));
    // 2.5 and 0.125 are exact in binary, so a difference after loading cannot come from rounding
    // of the literals.
    p.setOutputAverage(2.5);
    p.setInputAverage(0.125);
    p.setPowerUpMode(PowerUpMode_Type{2});
    p.setCarrierFrequency(4000);
    p.setClockFrequency(-7);
    p.setRevision(QStringLiteral("3.1b"));
    p.setStandardTemperature(15.5);
    p.setStandardPressure(101.325);
    p.setLowFlowCutOff(1E-05);
    p.setPersistanceLow(3);
    p.setPersistanceHi(9);
    p.setInactivityTimeout(600);
    p.ReportItemSetEnabled(1, true);
    p.ReportItemSetValue(2, QStringLiteral("status text"));
    p.AnalogOutputs(2)->Add(1.5, 2.5);
    p.AnalogOutputs(4)->Add_Cal(4, 20);
    p.FrequencyOutputs(1)->Add(10, 100);
    p.FrequencyOutputs(2)->setSetAccumulation(true);
    p.AnalogInputs(3)->Add(0.5, 7);
    p.PCBTemperatureInput()->setEngineeringUnit(Temperature_EU(1));
    p.PCBTemperatureInput()->Add(25, 1.02);
    // The oscillation table takes its second value as text, unlike the numeric channel tables
    // above.
    p.PCBOscillation()->Add(3.5, QStringLiteral("0.75"));
}

// A file of that name that is no database.
QString notADatabase() {
    const QString path = QDir(test::freshFolder()).filePath(QStringLiteral("text.db"));
    QFile file(path);
    // The content matters: SQLite takes an empty file for a new, empty database, while 4096 bytes
    // of 'x' have no valid header and are refused when the file is read.
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(4096, 'x'));
    return path;
}

// Common ground for the history tests. googletest makes a new fixture object for a test, so the
// database and the recorded messages start empty and rows cannot carry over from one test to
// another.
class ProfileHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = QDir(test::freshFolder()).filePath(QStringLiteral("ZEQ15.db"));
        QString error;
        // A fatal failure here keeps the test body from running, so no test works on a database
        // that lacks its tables.
        ASSERT_TRUE(HistorySchema::createDatabase(m_path, &error)) << error.toStdString();
    }

    const QString& path() const { return m_path; }

    // Runs one statement on a connection of its own; the rows' values, joined.
    QStringList rowsOf(const QString& sql) {
        // Also serves for statements without a result, such as UPDATE, DELETE or DROP TRIGGER; the
        // list is then empty. A NULL column appears as the text "NULL", which tells it apart from
        // an empty text. The query is declared after the connection and so is destroyed before it.
        QString error;
        const auto connection = SqlConnection::open(m_path, &error);
        QSqlQuery query(connection->db());
        // EXPECT and not ASSERT, because the fatal macros return without a value and cannot be
        // used in a function that returns a list.
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
            rows << values.join(u'|');
        }
        return rows;
    }
    // The first row is enough for queries that match a single one. "no row" keeps a missing row
    // distinct from a row holding NULL or an empty text.
    QString valueOf(const QString& sql) {
        const QStringList rows = rowsOf(sql);
        return rows.isEmpty() ? QStringLiteral("no row") : rows.first();
    }
    int count(const QString& table) {
        return valueOf(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt();
    }
    // Every row of every table, to compare the whole database before and after.
    QStringList dump() {
        QStringList all;
        // The table names go into the list as well, so a row that turned up in another table would
        // show as a difference. Ordering by rowid makes two dumps of the same content equal.
        for (const QString& table : HistorySchema::tableNames())
            all << table << rowsOf(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        return all;
    }
    // Loads into a new profile. The style is set first because a load keeps the style of its
    // target; without this a profile saved in the new style would come back with the rows of the
    // old one and compare as different.
    Profile stored(const QString& guid, bool oldStyle) {
        Profile p;
        p.setOldReportStyle(oldStyle);
        EXPECT_TRUE(p.LoadProfileFromDb_GUID(m_path, guid));
        return p;
    }

    // Lives as long as the test. Tests that provoke several failures have to clear it between
    // them, or the earlier messages would be counted again.
    RecordingNotifier m_messages;

private:
    QString m_path;
};

// The parameter is the report style: true for the old one, false for the new one.
class ProfileHistoryStyleTest : public ProfileHistoryTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ProfileHistoryStyleTest, StoredProfileComesBackWhole) {
    Profile p;
    fillRich(p, GetParam());
    ASSERT_TRUE(p.SaveProfileToDb(path()));
    ASSERT_EQ(p.GUID().size(), 32);

    Profile loaded = stored(p.GUID(), GetParam());
    EXPECT_EQ(loaded.toString(), p.toString());
    // isSameAs() is needed besides the text comparison, because the technician and the second
    // meter's fluid, among others, do not enter the text.
    EXPECT_TRUE(loaded.isSameAs(&p));
    EXPECT_EQ(loaded.Revision(), QStringLiteral("3.1b"));
    EXPECT_EQ(loaded.TechName(), p.TechName());
    EXPECT_EQ(loaded.CompanyName(), QStringLiteral("Acme Flow"));
    EXPECT_EQ(loaded.ReportItem(2).Value, QStringLiteral("status text"));
    EXPECT_EQ(loaded.Meters()->Count(), 2);
    // The style has to reach the loaded meters too, not just the profile that owns them.
    for (const auto& meter : *loaded.Meters()) EXPECT_EQ(meter->OldReportStyle(), GetParam());
    EXPECT_TRUE(loaded.SavedDate().isValid());
    EXPECT_GT(loaded.SavedDate().date().year(), 2000);

    // The table holds a single row at this point, so the query needs no condition. The id is read
    // as 64 bits, as ids may exceed 32.
    const qint64 id = valueOf(QStringLiteral("SELECT id FROM profile")).toLongLong();
    Profile byId;
    byId.setOldReportStyle(GetParam());
    ASSERT_TRUE(byId.LoadProfileFromDb_ID(path(), id));
    EXPECT_EQ(byId.toString(), p.toString());
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.messages().join("\n").toStdString();
}

TEST_P(ProfileHistoryStyleTest, UnchangedProfileIsNotStoredAgain) {
    // The 2 just selects the filled profile, whose two meters come from fillRich(). With 0 the
    // profile stays empty, which checks that a stored profile without meters is also recognized as
    // unchanged.
    for (const int meters : {2, 0}) {
        Profile p;
        p.setOldReportStyle(GetParam());
        if (meters) fillRich(p, GetParam());
        ASSERT_TRUE(p.SaveProfileToDb(path()));
        const QString guid = p.GUID();
        // Taken between the two saves, so that equality proves the second one wrote nothing to any
        // table, not merely that the profile count stayed the same.
        const QStringList before = dump();
        ASSERT_TRUE(p.SaveProfileToDb(path()));
        EXPECT_EQ(p.GUID(), guid) << meters;
        EXPECT_EQ(dump(), before) << meters;
    }
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.messages().join("\n").toStdString();
}

// Bool() supplies false and true, so the tests of this suite run once for each style.
INSTANTIATE_TEST_SUITE_P(BothStyles, ProfileHistoryStyleTest, ::testing::Bool());

TEST_F(ProfileHistoryTest, ChangedProfileGetsNewGuidAndRow) {
    // One change for each kind of place a value can live: a shared name, a column of the profile,
    // a channel table, a text row, a later meter, the oscillation table and the number of meters.
    // A comparison that skipped one of them would lose that change on saving.
    const std::vector<std::pair<const char*, std::function<void(Profile&)>>> changes = {
        {"technician", [](Profile& p) { p.setTechName(QStringLiteral("Someone Else")); }},
        {"company", [](Profile& p) { p.setCompanyName(QStringLiteral("Other Co")); }},
        {"serial number", [](Profile& p) { p.setZEQSerialNumber(QStringLiteral("SN-101")); }},
        {"channel point", [](Profile& p) { p.AnalogOutputs(2)->Add(9, 9); }},
        {"Kestrix row", [](Profile& p) { p.KestrixReport_Set(QStringLiteral("more")); }},
        {"second meter's fluid", [](Profile& p) { p.Meters()->Item(2)->Fluid()->setThroatDiameter(9); }},
        {"oscillation point", [](Profile& p) { p.PCBOscillation()->Add(8); }},
        {"meter removed", [](Profile& p) { p.Meters()->Remove(2); }},
    };
    for (const auto& [name, change] : changes) {
        Profile p;
        fillRich(p, false);
        ASSERT_TRUE(p.SaveProfileToDb(path()));
        const QString first = p.GUID();
        // Counted inside the loop because the database is shared by the cases and keeps growing;
        // the check below is relative to this number.
        const int rows = count(QStringLiteral("profile"));
        change(p);
        ASSERT_TRUE(p.SaveProfileToDb(path())) << name;
        EXPECT_NE(p.GUID(), first) << name;
        EXPECT_EQ(count(QStringLiteral("profile")), rows + 1) << name;
        // The earlier row must still be there: the history adds the new state beside the old one
        // and does not overwrite it.
        EXPECT_EQ(valueOf(QStringLiteral("SELECT COUNT(*) FROM profile WHERE guid = '%1'").arg(first)),
                  QStringLiteral("1")) << name;
        EXPECT_TRUE(stored(p.GUID(), false).isSameAs(&p)) << name;
    }
}

// What the history keeps only in a form of its own is the same state in either form: stored
// again, the profile keeps its GUID and adds no row; a change of the value itself still does.
TEST_F(ProfileHistoryTest, ValuesKeptInAFormOfTheHistorysOwnAreTheSameState) {
    // Writes all four comment lines of the second meter. value(i) gives an empty text where the
    // list is shorter, so no line keeps what the sample profile had put there.
    const auto lines = [](Profile& p, QStringList texts) {
        for (int16_t i = 0; i < 4; ++i) p.Meters()->Item(2)->setComment(i, texts.value(i));
    };
    const struct {
        const char* name;
        std::function<void(Profile&)> held;     // the form the history gives back otherwise
        std::function<void(Profile&)> changed;  // a real change of the same value
    } cases[] = {
        {"comment lines shorter than a line",
         [&](Profile& p) {
             lines(p, {"Calibrated with water & glycol at 68 F", "Customer: Hydra Test Lab", "",
                       "Line 3 end"});
         },
         [&](Profile& p) {
             // Differs from the text above by two letters in the last line, so the tolerance for
             // the stored form must not hide a small edit.
             lines(p, {"Calibrated with water & glycol at 68 F", "Customer: Hydra Test Lab", "",
                       "Line 3 ended"});
         }},
        {"a bus id in lower case", [](Profile& p) { p.setBusID("0a"); },
         [](Profile& p) { p.setBusID("0b"); }},
        {"averages the history keeps as none",
         [](Profile& p) {
             // Neither average is kept: 660000 and -3 are both stored as NULL and load as 0. The
             // profile still holds the original numbers at the second save, which must
             // nevertheless count them as unchanged.
             p.setOutputAverage(660000);
             p.setInputAverage(-3);
         },
         [](Profile& p) { p.setOutputAverage(5); }},
    };
    for (const auto& c : cases) {
        Profile p;
        fillRich(p, false);
        // Applied before the first save, so the row is written from the form that the history will
        // give back differently.
        c.held(p);
        ASSERT_TRUE(p.SaveProfileToDb(path())) << c.name;
        const QString guid = p.GUID();
        const QStringList before = dump();
        ASSERT_TRUE(p.SaveProfileToDb(path())) << c.name;
        EXPECT_EQ(p.GUID(), guid) << c.name;
        EXPECT_EQ(dump(), before) << c.name;

        // A profile loaded from that row is the same state too, and the stored one unchanged.
        Profile reloaded = stored(guid, false);
        // The reloaded profile holds the history's form, for example "0A" where "0a" was saved.
        // Both mean 10, so this save must find the same state, keep the GUID and write nothing.
        ASSERT_TRUE(reloaded.SaveProfileToDb(path())) << c.name;
        EXPECT_EQ(reloaded.GUID(), guid) << c.name;
        EXPECT_EQ(dump(), before) << c.name;

        // Now the value itself changes: "0b" is 11 where the row has 10, so the save has to make a
        // new GUID.
        c.changed(p);
        ASSERT_TRUE(p.SaveProfileToDb(path())) << c.name;
        EXPECT_NE(p.GUID(), guid) << c.name;
    }
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.messages().join("\n").toStdString();
}

TEST_F(ProfileHistoryTest, StoredCopyWithoutMetersIsComparedToo) {
    Profile p;
    ASSERT_TRUE(p.SaveProfileToDb(path()));
    const QString first = p.GUID();
    // Without meters the clock text is the sole difference, so the comparison has to look at the
    // profile's own columns even when there is no meter to go through.
    p.setRTC(QStringLiteral("changed"));
    ASSERT_TRUE(p.SaveProfileToDb(path()));
    EXPECT_NE(p.GUID(), first);
    EXPECT_EQ(count(QStringLiteral("profile")), 2);
}

TEST_F(ProfileHistoryTest, GuidIsKeptOrMade) {
    Profile fresh;
    ASSERT_TRUE(fresh.SaveProfileToDb(path()));
    // A made GUID is 32 hexadecimal digits in upper case, without dashes or braces. Code that
    // looks up or compares GUIDs as text depends on this form.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(fresh.GUID()).hasMatch())
        << fresh.GUID().toStdString();

    Profile known;
    // A GUID that the database does not know yet is kept. A new one is made for an empty GUID, or
    // when the row under the present GUID holds another state.
    known.setGUID(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    ASSERT_TRUE(known.SaveProfileToDb(path()));
    EXPECT_EQ(known.GUID(), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    // Two rows although the profiles differ in nothing but the GUID: equal content under another
    // GUID is not merged.
    EXPECT_EQ(count(QStringLiteral("profile")), 2);
}

TEST_F(ProfileHistoryTest, NamesAreSharedWithoutRegardToCase) {
    // The second person repeats the first in other letter case, and the third has no company.
    const QList<std::pair<QString, QString>> people = {
        {QStringLiteral("Jo Smith"), QStringLiteral("Acme")},
        {QStringLiteral("JO SMITH"), QStringLiteral("aCME")},
        {QStringLiteral("Ann"), QString()},
    };
    for (const auto& [tech, company] : people) {
        Profile p;
        p.setTechName(tech);
        p.setCompanyName(company);
        ASSERT_TRUE(p.SaveProfileToDb(path()));
    }
    // Three saves leave two technicians, and the spelling saved first stays. "JO SMITH" is matched
    // to the row "Jo Smith" and does not rename it.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT name FROM technician ORDER BY id")),
              QStringList({QStringLiteral("Jo Smith"), QStringLiteral("Ann")}));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT name FROM company")), QStringList{QStringLiteral("Acme")});
    // The join shows that the first two profiles point at the same technician row. Ann's company
    // id is 0, which stands for no company; an empty name makes no row of its own.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT t.name, companyID FROM profile JOIN technician t "
                                    "ON t.id = techID ORDER BY profile.id")),
              QStringList({QStringLiteral("Jo Smith|1"), QStringLiteral("Jo Smith|1"),
                           QStringLiteral("Ann|0")}));

    // With neither name both ids are 0. They are read directly, since the inner join used above
    // would drop a profile whose techID matches no technician.
    Profile nobody;
    ASSERT_TRUE(nobody.SaveProfileToDb(path()));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT techID, companyID FROM profile WHERE guid = '%1'")
                          .arg(nobody.GUID())),
              QStringLiteral("0|0"));
}

TEST_F(ProfileHistoryTest, BusIdAndAveragesAreStoredByTheirRules) {
    struct Case {
        QString busId;
        double average;
        QString storedBusId;
        QString storedAverage;
        QString loadedBusId;
        double loadedAverage;
    };
    // The bus id is read as hexadecimal and stored as a number: "1F" is 1 * 16 + 15 = 31 and "123"
    // is 256 + 32 + 3 = 291. Loading writes it back in upper case with at least two digits, so "5"
    // returns as "05". An average of 0, below 0 or from 660000 up is stored as NULL and loads as
    // 0; 0.25 and 659999.5 mark the kept side.
    const QList<Case> cases = {
        {"0A", 1, "10", "1", "0A", 1},
        {"0a", 659999.5, "10", "659999.5", "0A", 659999.5},
        {"1F", 0, "31", "NULL", "1F", 0},
        {"5", 660000, "5", "NULL", "05", 0},
        {"", -3, "NULL", "NULL", "", 0},
        {"123", 0.25, "291", "0.25", "123", 0.25},
    };
    for (const Case& c : cases) {
        Profile p;
        p.setBusID(c.busId);
        p.setOutputAverage(c.average);
        p.setInputAverage(c.average);
        ASSERT_TRUE(p.SaveProfileToDb(path())) << c.busId.toStdString();
        EXPECT_EQ(valueOf(QStringLiteral("SELECT BusID, OutputAverage, InputAverage FROM profile "
                                         "WHERE guid = '%1'").arg(p.GUID())),
                  c.storedBusId + u'|' + c.storedAverage + u'|' + c.storedAverage)
            << c.busId.toStdString();
        Profile loaded;
        // A value planted to show that a NULL column sets the average to 0; if the load skipped
        // such a column, 77 would remain.
        loaded.setOutputAverage(77);
        ASSERT_TRUE(loaded.LoadProfileFromDb_GUID(path(), p.GUID()));
        EXPECT_EQ(loaded.BusID(), c.loadedBusId) << c.busId.toStdString();
        EXPECT_EQ(loaded.OutputAverage(), c.loadedAverage) << c.busId.toStdString();
    }
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.messages().join("\n").toStdString();
}

TEST_F(ProfileHistoryTest, ReportColumnsFollowTheStyle) {
    for (const bool oldStyle : {true, false}) {
        Profile p;
        p.setOldReportStyle(oldStyle);
        // ReportItemCount() is the highest index and not the number of rows, hence <=. With < the
        // last row would stay unset and its column would fail the check below.
        for (int16_t i = 0; i <= p.ReportItemCount(); ++i) {
            p.ReportItemSetEnabledOnly(i, true);
            // The value carries its index, so that after loading one can tell which row of the
            // saved profile it came from.
            p.ReportItemSetValue(i, QStringLiteral("v%1").arg(i));
        }
        ASSERT_TRUE(p.SaveProfileToDb(path()));
        const QString where = QStringLiteral(" FROM profile WHERE guid = '%1'").arg(p.GUID());
        // Goes through all report columns of the table, so columns that the style does not use are
        // checked to stay at 0 and NULL. The query yields "1|0" for a column that was enabled and
        // has a status, and "0|1" for an untouched one.
        for (const QString& name : HistorySchema::profileReportNames()) {
            const bool written = !oldStyle || QStringList{"FO1", "FO2", "AO1", "AO2",
                                                          "PCBTemperature", "ClockFreq"}.contains(name);
            EXPECT_EQ(valueOf(QStringLiteral("SELECT Report%1, Status%1 IS NULL").arg(name) + where),
                      written ? QStringLiteral("1|0") : QStringLiteral("0|1"))
                << name.toStdString() << oldStyle;
        }
        Profile loaded;  // old style: six rows, whatever the row was stored in
        ASSERT_TRUE(loaded.LoadProfileFromDb_GUID(path(), p.GUID()));
        ASSERT_EQ(loaded.ReportItemCount(), 5);
        EXPECT_EQ(loaded.ReportItem(4).XMLBaseName, QStringLiteral("PCBTemperature"));
        // Columns are matched by name and not by index. PCBTemperature is row 4 in the old style
        // but row 6 in the new one, so a profile saved in the new style brings "v6" into row 4
        // here.
        EXPECT_EQ(loaded.ReportItem(4).Value, oldStyle ? QStringLiteral("v4") : QStringLiteral("v6"));
        EXPECT_TRUE(loaded.ReportItem(4).Enabled);
    }
}

TEST_F(ProfileHistoryTest, FailedSaveLeavesTheDatabaseAsItWas) {
    Profile earlier;
    fillRich(earlier, false);
    // Gives the tables rows beforehand, so the dumps can also reveal an earlier profile being
    // altered or removed.
    ASSERT_TRUE(earlier.SaveProfileToDb(path()));
    // A trigger makes the insert into one table fail, at points all through the save.
    const QStringList failingTables = {"technician", "profile", "AnalOut4_Cal", "PCBOscillation",
                                       "KestrixReport", "meter", "CompConD"};
    for (const QString& table : failingTables) {
        {
            QString error;
            const auto connection = SqlConnection::open(path(), &error);
            // The block closes this connection before the save starts. The trigger is part of the
            // database itself, so it also acts on the connection that the save opens.
            QSqlQuery(connection->db()).exec(
                QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON \"%1\" BEGIN "
                               "SELECT RAISE(ABORT, 'injected'); END").arg(table));
        }
        const QStringList before = dump();
        Profile p;
        fillRich(p, false);
        // Must be a name the database lacks: a known technician is reused without an insert, and
        // the trigger on that table would not fire. As the failed saves leave nothing behind, the
        // name is still new in the next round.
        p.setTechName(QStringLiteral("A new technician"));
        // A GUID not in the database, so the whole profile has to be inserted. It also has to
        // survive the failure, as the check below shows.
        p.setGUID(QStringLiteral("FEEDFEEDFEEDFEEDFEEDFEEDFEEDFEED"));
        m_messages.clear();
        EXPECT_FALSE(p.SaveProfileToDb(path())) << table.toStdString();
        EXPECT_EQ(dump(), before) << table.toStdString();
        EXPECT_EQ(p.GUID(), QStringLiteral("FEEDFEEDFEEDFEEDFEEDFEEDFEEDFEED"));
        // One failure gives one message, however deep in the save it occurred. ASSERT protects the
        // call of first() that follows.
        ASSERT_EQ(m_messages.messages().size(), 1) << table.toStdString();
        EXPECT_TRUE(m_messages.messages().first().contains(QStringLiteral("injected")))
            << m_messages.messages().first().toStdString();
        // Without this the next CREATE TRIGGER would fail on the name already in use, and the
        // previous table would go on blocking the saves.
        rowsOf(QStringLiteral("DROP TRIGGER fail"));
    }
}

TEST_F(ProfileHistoryTest, SaveFailuresAreReported) {
    struct Case {
        QString location;
        QString busId;
        QString message;
    };
    const QString text = notADatabase();
    // A null location stands for the fixture's own database, while "" is passed on as it is. "ZZ"
    // is no hexadecimal number, so that save fails while converting a value and not while opening
    // the file.
    const QList<Case> cases = {
        {"", "01", "Error in profile:SaveProfileToDb\r\nEmpty connection string"},
        {text, "01",
         "Error in profile:SaveProfileToDb\r\nHistory database " + text + ": not a database"},
        {QString(), "ZZ", "Error in Profile:SaveToDb\r\nType mismatch"},
    };
    for (const Case& c : cases) {
        Profile p;
        p.setBusID(c.busId);
        m_messages.clear();
        // isNull() and not isEmpty(): QString("") is empty but not null, and the first case
        // depends on reaching the save with its empty location.
        EXPECT_FALSE(p.SaveProfileToDb(c.location.isNull() ? path() : c.location));
        EXPECT_EQ(m_messages.messages(), QStringList{c.message});
        // A failed first save must not leave a made GUID behind, since the profile would then name
        // a row that does not exist.
        EXPECT_TRUE(p.GUID().isEmpty());
    }
    EXPECT_EQ(count(QStringLiteral("profile")), 0);
}

TEST_F(ProfileHistoryTest, TheFirstSaveMakesTheDatabaseAndItsFolder) {
    // Neither the file nor its folder "database" exists yet; the save has to create both, and the
    // tables, without a message.
    const QString made = QDir(test::freshFolder()).filePath(QStringLiteral("database/ZEQ15.db"));
    Profile p;
    fillRich(p, false);
    ASSERT_TRUE(p.SaveProfileToDb(made));
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.messages().join("\n").toStdString();
    Profile loaded;
    loaded.setOldReportStyle(false);
    ASSERT_TRUE(loaded.LoadProfileFromDb_GUID(made, p.GUID()));
    EXPECT_TRUE(loaded.isSameAs(&p));
}

TEST_F(ProfileHistoryTest, LoadReplacesKestrixRowsAndKeepsWhatIsNotStored) {
    Profile withRows;
    withRows.KestrixDisplay_Set(QStringLiteral("stored display"));
    ASSERT_TRUE(withRows.SaveProfileToDb(path()));
    Profile withoutRows;
    ASSERT_TRUE(withoutRows.SaveProfileToDb(path()));
    EXPECT_EQ(count(QStringLiteral("KestrixReport")), 0);
    // Text is stored at its full width: "stored display" has 14 characters and gets 66 blanks to
    // make 80.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT length(DisplayText) FROM KestrixDisplay")),
              QStringLiteral("80"));

    Profile target;
    // Three rows against one stored row: a load that appended would leave four, and one that
    // overwrote by position would leave three.
    for (int i = 0; i < 3; ++i) target.KestrixDisplay_Set(QStringLiteral("old %1").arg(i));
    target.KestrixReport_Set(QStringLiteral("old report"));
    // The stored checksum and the calibration records have no place in the history, so a load has
    // to leave them as they are. Clearing them would lose data that the database cannot give back.
    target.setCheckSumOfAllValues(QStringLiteral("ABCD"));
    udtCalData record;
    record.FieldTags.Report = QStringLiteral("kept");
    target.CalDataSet(7, record);
    ASSERT_TRUE(target.LoadProfileFromDb_GUID(path(), withRows.GUID()));
    EXPECT_EQ(target.KestrixDisplay_Count(), 1);
    EXPECT_EQ(target.KestrixDisplay_Get(0), QStringLiteral("stored display").leftJustified(80));
    // The stored profile has no report rows, so the old one has to go. Finding no rows means an
    // empty list, not that the list is left alone.
    EXPECT_EQ(target.KestrixReport_Count(), 0);
    EXPECT_EQ(target.CheckSumOfAllValues(), QStringLiteral("ABCD"));
    EXPECT_EQ(target.CalData(7).FieldTags.Report, QStringLiteral("kept"));

    ASSERT_TRUE(target.LoadProfileFromDb_GUID(path(), withoutRows.GUID()));
    EXPECT_EQ(target.KestrixDisplay_Count(), 0);
}

// A load into the load target of a profile gives what a load into that profile in place gives,
// and leaves the profile itself as it was.
TEST_F(ProfileHistoryTest, ALoadIntoTheLoadTargetOfAProfileIsALoadIntoIt) {
    Profile stored;
    fillRich(stored, true);
    ASSERT_TRUE(stored.SaveProfileToDb(path()));
    const QString document = stored.ProfileToXml();
    // Makes equal starting profiles, one for the load in place and one for the load target. Any
    // difference between the results then comes from the way of loading. The checksums and the
    // calibration record are set to show what is carried over.
    const auto current = [] {
        auto p = std::make_shared<Profile>();
        fillRich(*p, true);
        p->setFirmwareProgramChecksum(QStringLiteral("1A2B"));
        p->setFirmwareTableChecksum(QStringLiteral("3C4D"));
        p->setCheckSumOfAllValues(QStringLiteral("BEEF"));
        udtCalData record;
        record.FieldTags.Report = QStringLiteral("kept");
        p->CalDataSet(7, record);
        return p;
    };
    // The same rule is tested for both sources, the database row and the XML document of the same
    // profile.
    const std::function<bool(Profile&)> loads[] = {
        [&](Profile& p) { return p.LoadProfileFromDb_GUID(path(), stored.GUID()); },
        [&](Profile& p) { return p.LoadProfileFromXML(document); },
    };
    for (const auto& load : loads) {
        const std::shared_ptr<Profile> inPlace = current();
        ASSERT_TRUE(load(*inPlace));
        const std::shared_ptr<Profile> kept = current();
        // The loads bring the GUID of the stored profile, so a mark of its own reveals a load that
        // wrote through to the kept profile. It is set before the text is taken because the GUID
        // is part of that text.
        kept->setGUID(QStringLiteral("KEPT"));
        const QString before = kept->toString();
        const std::shared_ptr<Profile> target = Profile::LoadTargetFor(*kept);
        ASSERT_TRUE(load(*target));
        EXPECT_EQ(target->toString(), inPlace->toString());
        EXPECT_EQ(target->OldReportStyle(), inPlace->OldReportStyle());
        EXPECT_EQ(target->FirmwareProgramChecksum(), QStringLiteral("1A2B"));
        EXPECT_EQ(target->FirmwareTableChecksum(), QStringLiteral("3C4D"));
        // Compared with the load in place and not with "BEEF", as the requirement here is that
        // both ways agree.
        EXPECT_EQ(target->CheckSumOfAllValues(), inPlace->CheckSumOfAllValues());
        EXPECT_EQ(target->CalData(7).FieldTags.Report, QStringLiteral("kept"));
        // Checked after the load into the target: sharing a channel or meter object that the load
        // changes would show up in this text.
        EXPECT_EQ(kept->toString(), before);
        EXPECT_EQ(kept->GUID(), QStringLiteral("KEPT"));
    }
}

TEST_F(ProfileHistoryTest, FailedLoadLeavesTheTargetUnchanged) {
    Profile target;
    fillRich(target, false);
    const QString before = target.toString();
    const QString noRow = QStringLiteral(
        "\r\nEither BOF or EOF is True, or the current record has been deleted. Requested "
        "operation requires a current record.");

    // The database is still empty, so there is no row 42. The failure is reported twice, first by
    // the inner step that reads the record and then by the one that called it.
    EXPECT_FALSE(target.LoadProfileFromDb_ID(path(), 42));
    EXPECT_EQ(m_messages.messages(),
              QStringList({"Error in Profile:dbLoadProfile" + noRow, "Error in Profile:LoadRecordset" + noRow}));
    m_messages.clear();
    EXPECT_FALSE(target.LoadProfileFromDb_GUID(QString(), QStringLiteral("X")));
    EXPECT_EQ(m_messages.messages(),
              QStringList{"Error in profile:LoadProfileFromDb_GUID\r\nEmpty connection string"});
    // One check covers both failures: neither may have overwritten part of the filled profile.
    EXPECT_EQ(target.toString(), before);
}

TEST_F(ProfileHistoryTest, DeletedTechnicianLoadsAsEmptyName) {
    Profile p;
    p.setTechName(QStringLiteral("Gone"));
    p.setCompanyName(QStringLiteral("Stays"));
    ASSERT_TRUE(p.SaveProfileToDb(path()));
    // The profile row keeps its techID, which now points at nothing.
    rowsOf(QStringLiteral("DELETE FROM technician"));
    Profile loaded;
    // A name left from before, to show that the missing technician clears it. Keeping it would
    // credit the profile to the wrong person.
    loaded.setTechName(QStringLiteral("previous"));
    ASSERT_TRUE(loaded.LoadProfileFromDb_GUID(path(), p.GUID()));
    EXPECT_EQ(loaded.TechName(), QString());
    EXPECT_EQ(loaded.CompanyName(), QStringLiteral("Stays"));
}

TEST_F(ProfileHistoryTest, IdsGoPastSixteenBits) {
    // The planted ids put the next ones beyond a narrow integer: 40000 and 70000 exceed the 32767
    // of a signed 16-bit number, and 5000000000 also exceeds 32 bits.
    rowsOf(QStringLiteral("INSERT INTO technician (id, name) VALUES (40000, 'x')"));
    rowsOf(QStringLiteral("INSERT INTO company (id, name) VALUES (70000, 'y')"));
    rowsOf(QStringLiteral("INSERT INTO profile (id, guid, ZEQModelNumber, ZEQSerialNumber, "
                          "PowerUpMode, CarrierFrequency, ClockFrequency) "
                          "VALUES (5000000000, 'old', '', '', 0, 0, 0)"));
    rowsOf(QStringLiteral("INSERT INTO meter (id, profileID) VALUES (33000, 5000000000)"));
    Profile p;
    p.setTechName(QStringLiteral("Tech"));
    p.setCompanyName(QStringLiteral("Co"));
    p.Meters()->AddMeter(std::make_shared<MeterInfo>());
    ASSERT_TRUE(p.SaveProfileToDb(path()));
    // New ids follow the highest one present, so they are 5000000001, 40001 and 70001. A narrowing
    // anywhere on the way would show as a wrong or negative number.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT id, techID, companyID FROM profile WHERE guid = '%1'")
                          .arg(p.GUID())),
              QStringLiteral("5000000001|40001|70001"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT id FROM meter WHERE profileID = 5000000001")),
              QStringLiteral("33001"));
    // The save writes the new row's id back into the meter object, and that has to hold numbers
    // above 32767 as well.
    EXPECT_EQ(p.Meters()->Item(1)->iD(), 33001);
    Profile loaded;
    // The id is passed as a 64-bit number; cut to 32 bits it would become 705032705 and find no
    // row.
    ASSERT_TRUE(loaded.LoadProfileFromDb_ID(path(), 5000000001));
    EXPECT_EQ(loaded.TechName(), QStringLiteral("Tech"));
    EXPECT_EQ(loaded.CompanyName(), QStringLiteral("Co"));
    EXPECT_EQ(loaded.Meters()->Count(), 1);
}

TEST_F(ProfileHistoryTest, FindTechandCompany) {
    Profile p;
    p.setTechName(QStringLiteral("Jo"));
    ASSERT_TRUE(p.SaveProfileToDb(path()));
    const QString missing = QDir(test::freshFolder()).filePath(QStringLiteral("none.db"));
    const QString text = notADatabase();
    struct Case {
        QString guid;
        QString location;
        QString tech;
        QString company;
        QStringList messages;
    };
    // The lookup goes by the target's own GUID. The saved profile has a technician but no company,
    // so the first case replaces one name and leaves the other. In the remaining cases nothing is
    // found and both names stay, with a message when the location is empty or the file is no
    // database.
    const QList<Case> cases = {
        {p.GUID(), path(), "Jo", "company before", {}},
        {"", missing, "tech before", "company before", {}},
        {"unknown", path(), "tech before", "company before", {}},
        {p.GUID(), missing, "tech before", "company before", {}},  // made, nothing found
        {p.GUID(),
         text,
         "tech before",
         "company before",
         {"History database " + text + ": not a database"}},
        {p.GUID(),
         "",
         "tech before",
         "company before",
         {"Error in Profile:FindTechandCompany\r\nEmpty connection string"}},
    };
    for (const Case& c : cases) {
        Profile target;
        target.setGUID(c.guid);
        // Both names are filled beforehand, so a name that was left alone can be told from one
        // that was cleared.
        target.setTechName(QStringLiteral("tech before"));
        target.setCompanyName(QStringLiteral("company before"));
        m_messages.clear();
        target.FindTechandCompany(c.location);
        EXPECT_EQ(target.TechName(), c.tech) << c.guid.toStdString();
        EXPECT_EQ(target.CompanyName(), c.company) << c.guid.toStdString();
        EXPECT_EQ(m_messages.messages(), c.messages) << c.guid.toStdString();
    }
}

TEST_F(ProfileHistoryTest, ProfilesOfOneSerialNumber) {
    QStringList guids;
    // Two saves under one serial number with different clock texts, so the two documents can be
    // told apart in the list.
    for (const QString& rtc : {QStringLiteral("first clock"), QStringLiteral("second clock")}) {
        Profile p;
        p.setZEQSerialNumber(QStringLiteral("SN-7"));
        p.setRTC(rtc);
        ASSERT_TRUE(p.SaveProfileToDb(path()));
        guids << p.GUID();
    }
    // Another serial number, whose document must not appear in the list.
    Profile other;
    other.setZEQSerialNumber(QStringLiteral("SN-8"));
    ASSERT_TRUE(other.SaveProfileToDb(path()));
    // A column the second row leaves empty must not carry the first row's value.
    rowsOf(QStringLiteral("UPDATE profile SET RTC = NULL WHERE guid = '%1'").arg(guids[1]));

    // Each document carries the time it was written; the list and the expectation may straddle
    // a second, so the dates are compared apart from the rest.
    const QRegularExpression date(QStringLiteral("date='\\d{8}T\\d\\d:\\d\\d:\\d\\d'"));
    // Empties the date in both texts before they are compared. The count of dates below makes sure
    // that the real list had one in each of its two documents.
    const auto undated = [&](QString text) { return text.replace(date, QStringLiteral("date=''")); };
    QString expected;
    // Built from separate loads in the order of saving. Each goes into a new profile, so nothing
    // can pass from one document to the next; the list must match although it loads both into one
    // target.
    for (const QString& guid : guids) expected += stored(guid, true).ProfileToXml();
    Profile target;
    const QString list = target.LoadProfilesFromDb_ZEQ15SN(path(), QStringLiteral("SN-7"));
    EXPECT_EQ(list.count(date), 2);
    EXPECT_EQ(undated(list), undated("<Profiles>\r\n" + expected + "\r\n</Profiles>"));
    EXPECT_EQ(list.count(QStringLiteral("first clock")), 1);
    // The target is used for the loading itself and ends up holding the last profile of the list,
    // so callers lose what it held before.
    EXPECT_EQ(target.GUID(), guids[1]);
    EXPECT_EQ(target.RTC(), QString());

    // No match is not an error: the wrapper comes back with nothing between its line breaks.
    EXPECT_EQ(target.LoadProfilesFromDb_ZEQ15SN(path(), QStringLiteral("none")),
              QStringLiteral("<Profiles>\r\n\r\n</Profiles>"));
    // An unreadable file gives an empty text without the wrapper, which is how a caller can tell
    // it from an empty list. As the last check shows, no message is sent either, unlike in
    // FindTechandCompany().
    EXPECT_EQ(target.LoadProfilesFromDb_ZEQ15SN(notADatabase(), QStringLiteral("SN-7")), QString());
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.messages().join("\n").toStdString();
}

}  // namespace
