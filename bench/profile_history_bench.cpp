// The history database: saving and loading a large profile (16 meters, every table filled to
// 200 points, the channel tables to 5, Kestrix rows, comments) beside a bare SQLite insert and
// select of the same rows; and look-ups in histories of 1,000 and 10,000 stored profiles of 40
// serial numbers. The run ends with the ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/SampleHistory.h"
#include "profile/HistorySchema.h"
#include "profile/Profile.h"
#include "tests/profile/SampleProfile.h"

using namespace zeq;

namespace {

using bench::History;
using bench::history;
using bench::kSerialNumbers;
using bench::newDatabase;

sqlite3* openRaw(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    return db;
}

// The rows of one table, every column but the row id, as SQLite holds them.
struct TableRows {
    std::string insert;
    std::string select;
    int columns = 0;
    std::vector<std::vector<sqlite3_value*>> rows;
};

std::vector<TableRows> readAllRows(const QString& path) {
    sqlite3* db = openRaw(path);
    std::vector<TableRows> tables;
    for (const QString& table : HistorySchema::tableNames()) {
        QStringList names;
        for (const HistorySchema::Column& c : HistorySchema::columns(table))
            if (c.name != QStringLiteral("id")) names << u'"' + c.name + u'"';
        TableRows t;
        t.columns = int(names.size());
        t.select =
            QStringLiteral("SELECT %1 FROM \"%2\"").arg(names.join(u','), table).toStdString();
        t.insert = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                       .arg(table, names.join(u','),
                            QStringList(names.size(), QStringLiteral("?")).join(u','))
                       .toStdString();
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, t.select.c_str(), -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            std::vector<sqlite3_value*> row;
            for (int i = 0; i < t.columns; ++i)
                row.push_back(sqlite3_value_dup(sqlite3_column_value(select, i)));
            t.rows.push_back(std::move(row));
        }
        sqlite3_finalize(select);
        tables.push_back(std::move(t));
    }
    sqlite3_close(db);
    return tables;
}

struct LargeProfile {
    QTemporaryDir dir;
    Profile profile;
    QString source;  // holds the profile stored once, under sourceGuid
    QString sourceGuid;
    QString saved;  // the saves and the bare inserts each grow their own database
    QString bare;
    std::vector<TableRows> rows;
    size_t rowCount = 0;

    LargeProfile() {
        sample::fillProfile(profile, 16, 200, 5);
        source = newDatabase(dir, QStringLiteral("source.db"));
        profile.SaveProfileToDb(source);
        sourceGuid = profile.GUID();
        rows = readAllRows(source);
        saved = newDatabase(dir, QStringLiteral("saved.db"));
        bare = newDatabase(dir, QStringLiteral("bare.db"));
        for (const TableRows& t : rows) rowCount += t.rows.size();
    }
};

LargeProfile& large() {
    static LargeProfile f;
    return f;
}

void SaveProfileToDb(benchmark::State& state) {
    LargeProfile& f = large();
    for (auto _ : state) {
        f.profile.setGUID(QString());  // a new GUID: stored, no stored copy to compare with
        if (!f.profile.SaveProfileToDb(f.saved)) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(int64_t(state.iterations() * f.rowCount));
}

// The same rows, inserted through prepared statements in one transaction on a connection of
// its own, as the save does.
void BareInsert(benchmark::State& state) {
    LargeProfile& f = large();
    for (auto _ : state) {
        sqlite3* db = openRaw(f.bare);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const TableRows& t : f.rows) {
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(db, t.insert.c_str(), -1, &insert, nullptr);
            for (const auto& row : t.rows) {
                for (int i = 0; i < t.columns; ++i)
                    sqlite3_bind_value(insert, i + 1, row[size_t(i)]);
                if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
        sqlite3_close(db);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * f.rowCount));
}

// An unchanged profile: the stored copy is loaded and compared, nothing is written.
void SaveUnchangedProfile(benchmark::State& state) {
    LargeProfile& f = large();
    Profile p;
    p.setOldReportStyle(false);
    if (!p.LoadProfileFromDb_GUID(f.source, f.sourceGuid)) state.SkipWithError("load failed");
    for (auto _ : state) {
        if (!p.SaveProfileToDb(f.source)) state.SkipWithError("save failed");
    }
}

void LoadProfileFromDb_GUID(benchmark::State& state) {
    LargeProfile& f = large();
    Profile target;
    target.setOldReportStyle(false);
    for (auto _ : state) {
        if (!target.LoadProfileFromDb_GUID(f.source, f.sourceGuid))
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(int64_t(state.iterations() * f.rowCount));
}

// Every row of the stored profile read back on a connection of its own.
void BareSelect(benchmark::State& state) {
    LargeProfile& f = large();
    for (auto _ : state) {
        sqlite3* db = openRaw(f.source);
        for (const TableRows& t : f.rows) {
            sqlite3_stmt* select = nullptr;
            sqlite3_prepare_v2(db, t.select.c_str(), -1, &select, nullptr);
            while (sqlite3_step(select) == SQLITE_ROW) {
                for (int i = 0; i < t.columns; ++i)
                    benchmark::DoNotOptimize(sqlite3_column_text(select, i));
            }
            sqlite3_finalize(select);
        }
        sqlite3_close(db);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * f.rowCount));
}

BENCHMARK(SaveProfileToDb)->Unit(benchmark::kMillisecond);
BENCHMARK(BareInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveUnchangedProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadProfileFromDb_GUID)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSelect)->Unit(benchmark::kMillisecond);

void HistoryLoadProfileFromDb_GUID(benchmark::State& state) {
    History& h = history(state.range(0));
    Profile target;
    for (auto _ : state) {
        if (!target.LoadProfileFromDb_GUID(h.path, h.middleGuid))
            state.SkipWithError("load failed");
    }
}

// Items: the profiles listed, so the time per profile shows beside the history's size.
void HistoryLoadProfilesFromDb_ZEQ15SN(benchmark::State& state) {
    History& h = history(state.range(0));
    Profile target;
    for (auto _ : state) {
        if (target.LoadProfilesFromDb_ZEQ15SN(h.path, QStringLiteral("SN-17")).isEmpty())
            state.SkipWithError("list failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) / kSerialNumbers);
}

BENCHMARK(HistoryLoadProfileFromDb_GUID)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryLoadProfilesFromDb_ZEQ15SN)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("large profile: %zu rows\n", large().rowCount);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("save / bare insert (goal 2)", "SaveProfileToDb", "BareInsert");
    reporter.ratio("load / bare select", "LoadProfileFromDb_GUID", "BareSelect");
    reporter.ratio("guid load, 10000 / 1000 profiles", "HistoryLoadProfileFromDb_GUID/10000",
                   "HistoryLoadProfileFromDb_GUID/1000");
    reporter.ratio("list per profile, 10000 / 1000 profiles",
                   "HistoryLoadProfilesFromDb_ZEQ15SN/10000",
                   "HistoryLoadProfilesFromDb_ZEQ15SN/1000", 0.1);
    benchmark::Shutdown();
    return 0;
}
